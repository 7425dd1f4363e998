/*
 * Prepares a line's mesh renderer, width curve and gradient, then leaves the building of the chain
 * to the subclass. Creation runs SetupMeshBackend before Initialize, because a subclass reads the
 * materials, curve and gradient while it builds. A width or colour setter changes the stored
 * curve, multiplier or gradient first and then calls UpdateWidth or UpdateColors, the hooks in
 * which a subclass rewrites its chain. Those hooks raise m_MeshNeedsRefreshing, and OnAfterFrame
 * turns however many writes a frame made into a single RefreshMesh.
 */
#include "line_rendering/MeshChainRenderer.h"

#include "platform/core/Log.h"
#include "platform/engine/SceneObject.h"

namespace LineRendering {

using Engine::AnimationCurve;
using Engine::Color;
using Engine::Gradient;
using Engine::GradientAlphaKey;
using Engine::GradientColorKey;
using Engine::Material;

// The second value of each key is its time. Equal keys at 0 and 1 make the gradient constant in
// between.
const GradientColorKey MeshChainRenderer::k_DefaultStartColor{Color(1, 1, 1, 1), 0.0f};
const GradientColorKey MeshChainRenderer::k_DefaultEndColor{Color(1, 1, 1, 1), 1.0f};
const GradientAlphaKey MeshChainRenderer::k_DefaultStartAlpha{1.0f, 0.0f};
const GradientAlphaKey MeshChainRenderer::k_DefaultEndAlpha{1.0f, 1.0f};

Gradient MeshChainRenderer::DefaultGradient() {
    return Gradient({k_DefaultStartColor, k_DefaultEndColor},
                    {k_DefaultStartAlpha, k_DefaultEndAlpha}, Engine::GradientMode::Blend);
}

AnimationCurve MeshChainRenderer::OneKeyCurve() {
    return AnimationCurve::Constant(1.0f);
}

MeshChainRenderer::MeshChainRenderer() = default;
MeshChainRenderer::~MeshChainRenderer() = default;

// Looks for another renderer that was not itself refused, so a component already on its way out
// does not block a new one. The check comes before the setup, so a refused component touches
// neither the mesh renderer nor the materials of the one that stays.
void MeshChainRenderer::OnCreate() {
    for (MeshChainRenderer* other : sceneObject()->GetComponents<MeshChainRenderer>()) {
        if (other != this && !other->refused_) {
            Engine::Log::Warning("An object carries one mesh-chain renderer at most; '" +
                                     objectName() + "' already has one",
                                 this);
            // The flag outlives this call: it keeps OnFirstFrame from building a line, and other
            // components' checks from counting this one.
            refused_ = true;
            Engine::Destroy(this);
            return;
        }
    }
    SetupMeshBackend();
    Initialize();
}

// Rebuilds once more, so that changes made since creation without a setter, such as a key edited
// in place, are in the line from the first frame.
void MeshChainRenderer::OnFirstFrame() {
    if (refused_) return;
    Initialize();
}

void MeshChainRenderer::OnAfterFrame() {
    // Without a chain the flag stays raised, so the request is still pending once one exists.
    if (m_MeshNeedsRefreshing && m_XRMeshData) {
        m_XRMeshData->RefreshMesh();
        m_MeshNeedsRefreshing = false;
    }
}

void MeshChainRenderer::OnEnable() {
    // A refused component never got a renderer, so it cannot switch the surviving line on or off
    // here.
    if (m_MeshRenderer) m_MeshRenderer->SetEnabled(true);
}

void MeshChainRenderer::OnDisable() {
    if (m_MeshRenderer) m_MeshRenderer->SetEnabled(false);
}

void MeshChainRenderer::SetupMeshBackend() {
    Engine::SceneObject& owner = *sceneObject();
    auto* renderer = owner.GetComponent<Engine::MeshRenderer>();
    if (!renderer) renderer = owner.AddComponent<Engine::MeshRenderer>();
    if (!owner.GetComponent<Engine::MeshFilter>()) owner.AddComponent<Engine::MeshFilter>();
    m_MeshRenderer.Reset(renderer);

    // Materials from the scene data win over the renderer's own. Only an empty list adopts what
    // the renderer already has, so that the next line does not wipe it.
    if (m_Materials.empty()) m_Materials = renderer->sharedMaterials();
    renderer->SetSharedMaterials(m_Materials);

    // Scene data may list keys in any order; a curve evaluates on sorted keys.
    m_WidthCurve.SetKeys(m_WidthCurve.keys());
    if (m_WidthCurve.keys().empty()) m_WidthCurve = OneKeyCurve();
    // A gradient needs both kinds of key. If either list is empty the whole default replaces it,
    // otherwise the keys are set again for the same reason as the curve's.
    if (m_Color.colorKeys().empty() || m_Color.alphaKeys().empty())
        m_Color = DefaultGradient();
    else
        m_Color.SetKeys(m_Color.colorKeys(), m_Color.alphaKeys());
}

// --- materials ----------------------------------------------------------------------------

Material& MeshChainRenderer::material() {
    return m_MeshRenderer->material();
}
// Replaces slot 0 and keeps the other slots; an empty list first gets one slot to write to. Like
// the other material methods it needs the renderer found by SetupMeshBackend.
void MeshChainRenderer::SetMaterial(std::shared_ptr<Material> value) {
    auto all = m_MeshRenderer->materials();
    if (all.empty()) all.resize(1);
    all[0] = std::move(value);
    m_MeshRenderer->SetMaterials(std::move(all));
}
std::vector<std::shared_ptr<Material>> MeshChainRenderer::materials() {
    return m_MeshRenderer->materials();
}
void MeshChainRenderer::SetMaterials(std::vector<std::shared_ptr<Material>> value) {
    m_MeshRenderer->SetMaterials(std::move(value));
}
const std::shared_ptr<Material>& MeshChainRenderer::sharedMaterial() const {
    return m_MeshRenderer->sharedMaterial();
}
void MeshChainRenderer::SetSharedMaterial(std::shared_ptr<Material> value) {
    m_MeshRenderer->SetSharedMaterial(std::move(value));
}
const std::vector<std::shared_ptr<Material>>& MeshChainRenderer::SharedMaterials() const {
    return m_MeshRenderer->sharedMaterials();
}
void MeshChainRenderer::SetSharedMaterials(std::vector<std::shared_ptr<Material>> value) {
    m_MeshRenderer->SetSharedMaterials(std::move(value));
}

// --- width --------------------------------------------------------------------------------

float MeshChainRenderer::widthStart() const {
    return WidthAt(0.0f);
}
float MeshChainRenderer::widthEnd() const {
    return WidthAt(1.0f);
}

// With a single key, first and last are the same key, so this sets the width of the whole line. On
// the one-key curve, writing start 0.5 and then end 0.25 leaves one key of 0.25.
void MeshChainRenderer::SetWidthStart(float value) {
    std::vector<Engine::Keyframe> keys = m_WidthCurve.keys();
    if (keys.empty()) keys.emplace_back(0.0f, 1.0f);
    // Kept as the line has always behaved: the key takes the value itself, so the width
    // read back is value x m_Width.
    keys.front().value = value;
    m_WidthCurve.SetKeys(std::move(keys));
    UpdateWidth();
}

void MeshChainRenderer::SetWidthEnd(float value) {
    std::vector<Engine::Keyframe> keys = m_WidthCurve.keys();
    if (keys.empty()) keys.emplace_back(0.0f, 1.0f);
    // As in SetWidthStart: the last key takes the value itself, not value / m_Width.
    keys.back().value = value;
    m_WidthCurve.SetKeys(std::move(keys));
    UpdateWidth();
}

void MeshChainRenderer::SetWidthMultiplier(float value) {
    m_Width = value;
    UpdateWidth();
}

// Handing back the held curve skips the copy but still runs UpdateWidth, so keys edited through
// widthCurve() reach the line. The gradient setter returns early in that case.
void MeshChainRenderer::SetWidthCurve(const AnimationCurve* value) {
    if (!value || value->keys().empty())
        m_WidthCurve = OneKeyCurve();
    else if (value != &m_WidthCurve)
        m_WidthCurve = *value;
    UpdateWidth();
}

void MeshChainRenderer::SetTotalWidth(float newWidth) {
    m_Width = newWidth;
    m_WidthCurve = OneKeyCurve();
    UpdateWidth();
}

// --- colour -------------------------------------------------------------------------------

void MeshChainRenderer::SetColorGradient(const Gradient* value) {
    // Kept as the line has always behaved: the gradient already held counts as no change,
    // so edits made to it in place reach the line only with the next colour write.
    if (value == &m_Color) return;
    if (!value || value->colorKeys().empty() || value->alphaKeys().empty())
        m_Color = DefaultGradient();
    else
        m_Color = *value;
    UpdateColors();
}

Color MeshChainRenderer::colorStart() const {
    return ColorAt(0.0f);
}
Color MeshChainRenderer::colorEnd() const {
    return ColorAt(1.0f);
}

// Colour and alpha live in separate key lists, so the colour key is stored opaque and the
// transparency goes to the alpha key alone. The lists are edited as copies and handed back
// together through SetKeys.
void MeshChainRenderer::SetColorStart(const Color& value) {
    auto colors = m_Color.colorKeys();
    auto alphas = m_Color.alphaKeys();
    if (!colors.empty()) colors.front().color = Color(value.r, value.g, value.b, 1.0f);
    if (!alphas.empty()) alphas.front().alpha = value.a;
    m_Color.SetKeys(std::move(colors), std::move(alphas));
    UpdateColors();
}

void MeshChainRenderer::SetColorEnd(const Color& value) {
    auto colors = m_Color.colorKeys();
    auto alphas = m_Color.alphaKeys();
    if (!colors.empty()) colors.back().color = Color(value.r, value.g, value.b, 1.0f);
    if (!alphas.empty()) alphas.back().alpha = value.a;
    m_Color.SetKeys(std::move(colors), std::move(alphas));
    UpdateColors();
}

void MeshChainRenderer::SetTotalColor(const Color& newColor) {
    Color opaque(newColor.r, newColor.g, newColor.b, 1.0f);
    m_Color = Gradient({{opaque, 0.0f}, {opaque, 1.0f}}, {{newColor.a, 0.0f}, {newColor.a, 1.0f}},
                       Engine::GradientMode::Blend);
    UpdateColors();
}

}  // namespace LineRendering

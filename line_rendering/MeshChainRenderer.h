#pragma once
// The base of the mesh-chain line renderers (XRLineRenderer, XRTrailRenderer): a line drawn
// as a chain of quads (XRMeshChain) whose vertices carry what the line shader needs to
// widen them. The base owns the materials (kept on the object's mesh renderer), the width
// (a multiplier times a curve over the line parameter t, 0 at the line's start and 1 at
// its end), the colour gradient over t, the mesh back end and the deferred upload:
// subclasses change chain data, mark the changed channels on the chain and raise
// m_MeshNeedsRefreshing; once after the frame the changed channels go up.
//
// The object needs a MeshRenderer and a MeshFilter (the creation step adds whichever is
// missing) and carries at most one mesh-chain renderer (a second one is refused with a
// warning and removed). There is no scene-editing tool in this engine, so the editor-only
// steps (reset, validation) do not exist here.
#include <memory>
#include <vector>

#include "line_rendering/XRMeshChain.h"
#include "platform/engine/Component.h"
#include "platform/engine/SceneData.h"
#include "platform/math/AnimationCurve.h"
#include "platform/math/Gradient.h"
#include "platform/render/Material.h"
#include "platform/render/Renderer.h"

namespace LineRendering {

class MeshChainRenderer : public Engine::Component {
public:
    static const Engine::GradientColorKey k_DefaultStartColor;
    static const Engine::GradientColorKey k_DefaultEndColor;
    static const Engine::GradientAlphaKey k_DefaultStartAlpha;
    static const Engine::GradientAlphaKey k_DefaultEndAlpha;

    // White from start to end, opaque, blending between keys.
    static Engine::Gradient DefaultGradient();
    // A single key of value 1 at time 0: width factor 1 along the whole line.
    static Engine::AnimationCurve OneKeyCurve();

    static void DeclareFields(Engine::FieldSet<MeshChainRenderer>& f) {
        f("m_Materials", &MeshChainRenderer::m_Materials)("m_Width", &MeshChainRenderer::m_Width);
        f("m_WidthCurve", &MeshChainRenderer::m_WidthCurve);
        f("m_Color", &MeshChainRenderer::m_Color);
    }

    ~MeshChainRenderer() override;

    // Materials, forwarded to the object's mesh renderer.
    virtual Engine::Material& material();
    virtual void SetMaterial(std::shared_ptr<Engine::Material> value);
    virtual std::vector<std::shared_ptr<Engine::Material>> materials();
    virtual void SetMaterials(std::vector<std::shared_ptr<Engine::Material>> value);
    virtual const std::shared_ptr<Engine::Material>& sharedMaterial() const;
    virtual void SetSharedMaterial(std::shared_ptr<Engine::Material> value);
    virtual const std::vector<std::shared_ptr<Engine::Material>>& SharedMaterials() const;
    virtual void SetSharedMaterials(std::vector<std::shared_ptr<Engine::Material>> value);

    // Width and colour. Every write ends in UpdateWidth() or UpdateColors().
    float widthStart() const;
    // Writes the given value into the curve's first key as it is, not divided by the
    // multiplier: with m_Width 2, writing 0.5 reads back as 1.
    void SetWidthStart(float value);
    float widthEnd() const;
    // The same on the curve's last key (the value is not divided by the multiplier either).
    void SetWidthEnd(float value);
    float widthMultiplier() const { return m_Width; }
    void SetWidthMultiplier(float value);
    // The curve itself: key edits made through it reach the line at the next width write.
    Engine::AnimationCurve& widthCurve() { return m_WidthCurve; }
    // None or a curve without keys installs the one-key curve.
    void SetWidthCurve(const Engine::AnimationCurve* value);
    void SetWidthCurve(const Engine::AnimationCurve& value) { SetWidthCurve(&value); }
    // The gradient itself, editable in place.
    Engine::Gradient& colorGradient() { return m_Color; }
    // Handing back the gradient already held does nothing (not even when its keys were
    // edited in place meanwhile); none, or a gradient without colour or alpha keys,
    // installs the default gradient.
    void SetColorGradient(const Engine::Gradient* value);
    void SetColorGradient(const Engine::Gradient& value) { SetColorGradient(&value); }
    Engine::Color colorStart() const;
    // First colour key becomes (r, g, b) opaque, first alpha key takes a; key times stay.
    void SetColorStart(const Engine::Color& value);
    Engine::Color colorEnd() const;
    void SetColorEnd(const Engine::Color& value);

    // A constant width: m_Width = newWidth and the one-key curve.
    void SetTotalWidth(float newWidth);
    // A constant colour: opaque colour keys of (r, g, b) at 0 and 1, alpha keys a at 0 and 1.
    void SetTotalColor(const Engine::Color& newColor);

    // Stands wherever a renderer is expected.
    operator Engine::MeshRenderer*() const { return m_MeshRenderer.get(); }
    Engine::MeshRenderer* meshRenderer() const { return m_MeshRenderer.get(); }

    // The chain (none before Initialize) and whether an upload is pending.
    const XRMeshChain* meshChain() const { return m_XRMeshData.get(); }
    bool meshNeedsRefreshing() const { return m_MeshNeedsRefreshing; }
    float stepSize() const { return m_StepSize; }

    // Rebuilds the line (runs at creation and before the first frame).
    virtual void Initialize() {}
    virtual bool NeedsReinitialize() { return true; }

protected:
    MeshChainRenderer();

    void OnCreate() override;
    void OnFirstFrame() override;
    void OnAfterFrame() override;
    void OnEnable() override;
    void OnDisable() override;

    virtual void UpdateColors() {}
    virtual void UpdateWidth() {}

    // w(t) and c(t).
    float WidthAt(float t) const { return m_WidthCurve.Evaluate(t) * m_Width; }
    Engine::Color ColorAt(float t) const { return m_Color.Evaluate(t); }

    std::vector<std::shared_ptr<Engine::Material>> m_Materials;
    float m_Width = 1.0f;
    Engine::AnimationCurve m_WidthCurve;
    Engine::Gradient m_Color;
    Engine::Ref<Engine::MeshRenderer> m_MeshRenderer;
    std::unique_ptr<XRMeshChain> m_XRMeshData;
    bool m_MeshNeedsRefreshing = false;
    float m_StepSize = 1.0f;

private:
    void SetupMeshBackend();
    bool refused_ = false;
};

}  // namespace LineRendering

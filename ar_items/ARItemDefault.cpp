/*
 * Switches an item between its preview look and its full look. OnCreate fills three parallel
 * lists, one entry per renderer: the renderer, its own materials and its preview materials;
 * changing the look means writing one of the two material lists back. OnFirstFrame builds the
 * indicator sequence that takes the place of the base one, and InitAndHide sets the values it
 * grows from. ShowFullObject runs a separate sequence whose callbacks restore the own look and
 * switch the marker off. Those sequences stay in _fullShowTweens so that InitAndHide and the
 * destructor can stop them.
 */
#include "ar_items/ARItemDefault.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Transform.h"
#include "platform/tween/TransformTweens.h"

namespace AugmentedReality::Items {

// The callbacks of a running full show capture this, so the sequences must be killed while the
// members still exist.
ARItemDefault::~ARItemDefault() {
    EndFullShow();
}

namespace {

// The canvas group's alpha. The engine stops every tween of a component that is
// destroyed, so the raw pointer never outlives the group; unlike a weak reference it
// keeps the getter and setter in std::function's small buffer (no allocation per show).
Tween::Handle FadeGroup(Engine::CanvasGroup& group, float alpha, float duration) {
    Engine::CanvasGroup* g = &group;
    return Tween::Manager::Current().To<float>(
        [g] { return g->alpha; }, [g](const float& v) { g->alpha = v; }, alpha, duration, g);
}

}  // namespace

void ARItemDefault::DeclareFields(Engine::FieldSet<ARItemDefault>& f) {
    f("itemAnchor", &ARItemDefault::itemAnchor)("indicatorAnchor", &ARItemDefault::indicatorAnchor);
    f("itemTransparentMaterial", &ARItemDefault::itemTransparentMaterial);
    f("itemTransparentSkinnedMaterial", &ARItemDefault::itemTransparentSkinnedMaterial);
}

// Missing parts are only reported here. The later steps test each reference again and leave out
// what is absent, so an item without a marker or floor still works.
void ARItemDefault::OnCreate() {
    if (!itemTransparentMaterial || !itemTransparentSkinnedMaterial) {
        Engine::Log::Warning(
            "ARItemDefault: a preview material is missing; those renderers keep their own look",
            this);
    }
    if (Engine::Transform* anchor = indicatorAnchor.get()) {
        _indicatorCanvasGroup.Reset(
            anchor->sceneObject()->GetComponentInChildren<Engine::CanvasGroup>());
    }
    if (!_indicatorCanvasGroup) {
        Engine::Log::Warning(
            "ARItemDefault: no canvas group on the indicator; its fading is skipped", this);
    }
    if (!itemAnchor) Engine::Log::Warning("ARItemDefault: no item anchor is set", this);
    if (!indicatorAnchor) Engine::Log::Warning("ARItemDefault: no indicator anchor is set", this);

    _shadowProjectorControllers.clear();
    for (ShadowProjectorController* c : GetComponentsInChildren<ShadowProjectorController>())
        _shadowProjectorControllers.emplace_back(c);

    const std::vector<Engine::Renderer*> renderers = GetComponentsInChildren<Engine::Renderer>();
    // Index i must mean the same renderer in all three lists, so they are cleared and filled
    // together.
    _itemRenderers.clear();
    _itemOriginalMaterials.clear();
    _itemTransparentMaterials.clear();
    _itemRenderers.reserve(renderers.size());
    _itemOriginalMaterials.reserve(renderers.size());
    _itemTransparentMaterials.reserve(renderers.size());
    for (Engine::Renderer* r : renderers) {
        AddRenderer(r);
        auto* mesh = dynamic_cast<Engine::MeshRenderer*>(r);
        if (mesh != nullptr && r->sceneObject()->layer() == floorLayerMask)
            _itemFloorRenderer.Reset(mesh);
    }
    if (!_itemFloorRenderer) {
        Engine::Log::Warning("ARItemDefault: no mesh renderer on layer 9; the item has no floor",
                             this);
    }
}

void ARItemDefault::OnFirstFrame() {
    ARItem::OnFirstFrame();

    Tween::Manager& tweens = Tween::Manager::Current();
    Tween::Sequence sequence = tweens.CreateSequence();
    // Without auto-kill the sequence outlives its end and can be played again; until something
    // plays it, it waits paused.
    sequence.SetAutoKill(false);
    sequence.Pause();
    constexpr float d = showHideAnimationDuration;
    // Everything is inserted at 0, so fade, growth and lift run side by side; a missing target
    // just leaves its tween out.
    if (Engine::CanvasGroup* group = _indicatorCanvasGroup.get())
        sequence.Insert(0.0f, FadeGroup(*group, 1.0f, d).SetEase(Tween::Ease::InCubic));
    if (Engine::Transform* anchor = indicatorAnchor.get())
        sequence.Insert(0.0f, Tween::Scale(*anchor, 1.0f, d).SetEase(Tween::Ease::InCubic));
    if (Engine::Transform* anchor = itemAnchor.get()) {
        sequence.Insert(0.0f, Tween::Scale(*anchor, 1.0f, d).SetEase(Tween::Ease::InCubic));
        sequence.Insert(0.0f, Tween::LocalMoveY(*anchor, 0.1f, d).SetEase(Tween::Ease::InCubic));
    }
    // The empty sequence of the base step sits paused; it is not needed any more.
    _showHideIndicatorTween.Kill();
    _showHideIndicatorTween = sequence;
}

void ARItemDefault::InitAndHide() {
    // A full show still running would put the own look back over the preview.
    EndFullShow();
    if (Engine::Transform* anchor = indicatorAnchor.get()) {
        // The end of an earlier full show switched this object off, so it has to come back on
        // before the marker can fade in again.
        anchor->sceneObject()->SetActive(true);
        anchor->SetLocalScale(Engine::Vector3(0.0f));
    }
    if (Engine::CanvasGroup* group = _indicatorCanvasGroup.get()) group->alpha = 0.0f;
    // The indicator sequence takes the content from these zeros to scale 1 and height 0.1.
    if (Engine::Transform* anchor = itemAnchor.get()) {
        anchor->SetLocalScale(Engine::Vector3(0.0f));
        anchor->SetLocalPosition(Engine::Vector3(0.0f));
    }
    SetMaterialsOnRenderers(_itemTransparentMaterials, _itemRenderers);
    ToggleShadowProjectors(false);
    if (Engine::MeshRenderer* floor = _itemFloorRenderer.get()) floor->SetEnabled(false);
    ARItem::InitAndHide();
}

// Tweens still acting on the content, the marker or its canvas group would compete with the new
// ones for height, scale and alpha, so they are killed before the sequence is built.
void ARItemDefault::ShowFullObject() {
    ARItem::ShowFullObject();
    Tween::Manager& tweens = Tween::Manager::Current();
    Engine::Transform* item = itemAnchor.get();
    Engine::Transform* indicator = indicatorAnchor.get();
    Engine::CanvasGroup* group = _indicatorCanvasGroup.get();
    if (item != nullptr) tweens.Kill(item);
    if (group != nullptr) tweens.Kill(group);
    if (indicator != nullptr) tweens.Kill(indicator);

    constexpr float half = showFullAnimationDuration * 0.5f;
    Tween::Sequence sequence = tweens.CreateSequence();
    if (item != nullptr)
        sequence.Insert(0.0f, Tween::LocalMoveY(*item, 0.0f, half).SetEase(Tween::Ease::InCubic));
    if (group != nullptr)
        sequence.Insert(half, FadeGroup(*group, 0.0f, half).SetEase(Tween::Ease::InCubic));
    if (indicator != nullptr)
        sequence.Insert(half, Tween::Scale(*indicator, 0.0f, half).SetEase(Tween::Ease::InCubic));
    // ShowOwnLook is virtual, so a derived kind's additions run at this moment too.
    sequence.InsertCallback(half, [this] { ShowOwnLook(); });
    // The anchor is looked up again when the callback fires, because it may have been destroyed in
    // the meantime.
    sequence.InsertCallback(showFullAnimationDuration, [this] {
        if (Engine::Transform* anchor = indicatorAnchor.get())
            anchor->sceneObject()->SetActive(false);
    });
    // Not stopped by a later full show; kept only so that InitAndHide and the item's
    // end can stop it, and let go as soon as it ends (so the package can reuse it).
    sequence.OnKill([this] { DropEndedFullShows(); });
    DropEndedFullShows();
    _fullShowTweens.push_back(sequence);
}

// EndFullShow kills handles while looping over _fullShowTweens, and each kill fires the OnKill
// callback that leads here. Erasing at that point would invalidate the loop, so the flag turns the
// call into a no-op and EndFullShow empties the list itself.
void ARItemDefault::DropEndedFullShows() {
    if (_endingFullShows) return;
    std::erase_if(_fullShowTweens, [](const Tween::Handle& h) { return !h.IsActive(); });
}

void ARItemDefault::ShowOwnLook() {
    SetMaterialsOnRenderers(_itemOriginalMaterials, _itemRenderers);
    if (Engine::MeshRenderer* floor = _itemFloorRenderer.get()) floor->SetEnabled(true);
    ToggleShadowProjectors(true);
    // The content has grown and sunk since the shadows were last drawn (the first drawing
    // may even predate the first frame's hiding): they are drawn anew as it stands now.
    SetShadowProjectorsDirty();
}

// Killing skips the callbacks still to come: a show stopped at 0.2 s neither restores the own look
// nor switches the marker off.
void ARItemDefault::EndFullShow() {
    _endingFullShows = true;
    for (Tween::Handle& h : _fullShowTweens) h.Kill();
    _fullShowTweens.clear();
    _endingFullShows = false;
}

// Scales the item's root rather than itemAnchor, whose scale belongs to the show sequences. With
// the anchor below the root the two multiply, and the local lift of 0.1 becomes 0.2 at scale 2.
void ARItemDefault::UpdateScale(float scale) {
    transform().SetLocalScale(Engine::Vector3(scale));
}

// Only records the renderer; the materials it wears stay on until the next
// SetMaterialsOnRenderers. Duplicates are refused because a second pass during the preview would
// store the preview material as the renderer's own.
void ARItemDefault::AddRenderer(Engine::Renderer* r) {
    if (r == nullptr) return;
    if (std::any_of(_itemRenderers.begin(), _itemRenderers.end(),
                    [r](const Engine::Ref<Engine::Renderer>& e) { return e.get() == r; }))
        return;
    _itemRenderers.emplace_back(r);
    MaterialArray own;
    GetSharedMaterials(*r, own);
    const std::shared_ptr<Engine::Material>& preview =
        IsSkinned(*r) ? itemTransparentSkinnedMaterial : itemTransparentMaterial;
    // The preview list needs as many entries as the renderer has slots: three own materials give
    // three pointers to the same preview material.
    if (preview) {
        _itemTransparentMaterials.emplace_back(own.size(), preview);
    } else {
        _itemTransparentMaterials.push_back(own);
    }
    // Moved from last, since the branches above still need its size or a copy of it.
    _itemOriginalMaterials.push_back(std::move(own));
}

// Takes the same index out of all three lists to keep them aligned, and can stop at the first
// match because AddRenderer admits a renderer only once. The renderer keeps whatever materials it
// wears at that moment.
void ARItemDefault::RemoveRenderer(Engine::Renderer* r) {
    if (r == nullptr) return;
    for (std::size_t i = 0; i < _itemRenderers.size(); ++i) {
        if (_itemRenderers[i].get() != r) continue;
        const auto at = static_cast<std::ptrdiff_t>(i);
        _itemRenderers.erase(_itemRenderers.begin() + at);
        _itemOriginalMaterials.erase(_itemOriginalMaterials.begin() + at);
        _itemTransparentMaterials.erase(_itemTransparentMaterials.begin() + at);
        return;
    }
}

void ARItemDefault::AddRenderer(Engine::Transform* t) {
    if (t == nullptr) return;
    for (Engine::Renderer* r : t->sceneObject()->GetComponentsInChildren<Engine::Renderer>())
        AddRenderer(r);
}

// Searches the hierarchy as it is now, so a renderer already detached from t, or on an object
// switched off, stays in the lists.
void ARItemDefault::RemoveRenderer(Engine::Transform* t) {
    if (t == nullptr) return;
    for (Engine::Renderer* r : t->sceneObject()->GetComponentsInChildren<Engine::Renderer>())
        RemoveRenderer(r);
}

void ARItemDefault::SetMaterialsOnRenderers(
    const std::vector<MaterialArray>& materials,
    const std::vector<Engine::Ref<Engine::Renderer>>& renderers) {
    const std::size_t count = std::min(materials.size(), renderers.size());
    // Entries whose renderer has been destroyed are skipped but keep their place, so the indices
    // still match.
    for (std::size_t i = 0; i < count; ++i) {
        if (Engine::Renderer* r = renderers[i].get()) SetSharedMaterials(*r, materials[i]);
    }
}

// Switches the projector's whole object, so other components on that object go on and off with it.
void ARItemDefault::ToggleShadowProjectors(bool active) {
    for (const Engine::Ref<ShadowProjectorController>& c : _shadowProjectorControllers) {
        if (ShadowProjectorController* controller = c.get())
            controller->sceneObject()->SetActive(active);
    }
}

void ARItemDefault::SetShadowProjectorsDirty() {
    for (const Engine::Ref<ShadowProjectorController>& c : _shadowProjectorControllers) {
        if (ShadowProjectorController* controller = c.get()) controller->SetDirty();
    }
}

}  // namespace AugmentedReality::Items

#pragma once
// The concrete base of every content kind: the preview and full looks over the item's
// renderers, its floor (the last mesh renderer on layer 9) and its drop shadows.
//
// Preview: every renderer wears the preview material (the skinned one for skinned
// meshes) in all its slots, the floor and the shadows are off, and the indicator
// sequence grows the content (to scale 1, lifted to height 0.1) and the indicator
// marker in over 0.25 s. Full show: the content sinks to height 0 (0.3 s); at 0.3 s the
// renderers get their own materials back and floor and shadows come on, the shadows
// redrawn (ShowOwnLook, which kinds extend), while the
// marker fades and shrinks; at 0.6 s the marker's object goes off. InitAndHide ends a
// full show that is still running without completing it.
#include <memory>
#include <vector>

#include "ar_items/ARItem.h"
#include "ar_items/RendererMaterials.h"
#include "ar_session/ShadowProjectorController.h"
#include "platform/engine/SceneData.h"
#include "platform/render/Material.h"
#include "platform/render/Renderer.h"
#include "platform/ui/CanvasGroup.h"

namespace AugmentedReality::Items {

class ARItemDefault : public ARItem {
public:
    static constexpr int floorLayerMask = 9;  // a layer number, not a bit mask
    static constexpr float showHideAnimationDuration = 0.25f;
    static constexpr float showFullAnimationDuration = 0.6f;

    Engine::TransformRef itemAnchor;
    Engine::TransformRef indicatorAnchor;
    // The preview materials; a missing one leaves those renderers in their own look.
    std::shared_ptr<Engine::Material> itemTransparentMaterial;
    std::shared_ptr<Engine::Material> itemTransparentSkinnedMaterial;

    static void DeclareFields(Engine::FieldSet<ARItemDefault>& f);

    ~ARItemDefault() override;

    void InitAndHide() override;
    void ShowFullObject() override;

    // Read access for panels, tools and tests.
    const std::vector<Engine::Ref<Engine::Renderer>>& ItemRenderers() const {
        return _itemRenderers;
    }
    const std::vector<MaterialArray>& ItemOriginalMaterials() const {
        return _itemOriginalMaterials;
    }
    const std::vector<MaterialArray>& ItemTransparentMaterials() const {
        return _itemTransparentMaterials;
    }
    Engine::MeshRenderer* ItemFloorRenderer() const { return _itemFloorRenderer.get(); }
    Engine::CanvasGroup* IndicatorCanvasGroup() const { return _indicatorCanvasGroup.get(); }
    const std::vector<Engine::Ref<ShadowProjectorController>>& ShadowProjectorControllers() const {
        return _shadowProjectorControllers;
    }

protected:
    void OnCreate() override;
    void OnFirstFrame() override;
    void UpdateScale(float scale) override;

    // Every renderer on active objects at or below `t` joins (or leaves) the lists.
    void AddRenderer(Engine::Transform* t);
    void RemoveRenderer(Engine::Transform* t);
    // Every shadow projector redraws in its next frame.
    void SetShadowProjectorsDirty();
    // The full show's step at 0.3 s: every renderer gets its own materials back (those it
    // had when the item was made), the floor and the shadows come on. Kinds that change
    // materials after the item was made put their changes back on top.
    virtual void ShowOwnLook();

private:
    void AddRenderer(Engine::Renderer* r);
    void RemoveRenderer(Engine::Renderer* r);
    void ToggleShadowProjectors(bool active);
    static void SetMaterialsOnRenderers(
        const std::vector<MaterialArray>& materials,
        const std::vector<Engine::Ref<Engine::Renderer>>& renderers);
    void EndFullShow();
    void DropEndedFullShows();

    std::vector<Engine::Ref<Engine::Renderer>> _itemRenderers;
    std::vector<MaterialArray> _itemOriginalMaterials;
    std::vector<MaterialArray> _itemTransparentMaterials;
    Engine::Ref<Engine::CanvasGroup> _indicatorCanvasGroup;
    std::vector<Engine::Ref<ShadowProjectorController>> _shadowProjectorControllers;
    Engine::Ref<Engine::MeshRenderer> _itemFloorRenderer;
    std::vector<Tween::Handle> _fullShowTweens;  // full shows that may still run
    bool _endingFullShows = false;
};

}  // namespace AugmentedReality::Items

#pragma once
// A runtime on a stepped clock (0.05 s a frame) with the tween manager, the render,
// physics, UI, AR session and item types, and a builder for a default item.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "ar_items/ARItemDefault.h"
#include "ar_items/ArItemTypes.h"
#include "ar_session/ArSessionTypes.h"
#include "ar_session/ShadowProjectorController.h"
#include "platform/core/Log.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"
#include "platform/physics/Collider.h"
#include "platform/render/Renderer.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "platform/tween/EngineTweens.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/UiTypes.h"
#include "tests/support/TestFolder.h"

namespace ItemTest {

inline constexpr double kFrame = 0.05;

class ItemFixture : public ::testing::Test {
protected:
    ItemFixture()
        : runtime(std::make_unique<Engine::SteppedClock>(kFrame)),
          tweens(Tween::AttachToRuntime(runtime)) {
        Engine::RegisterRenderTypes(runtime.types());
        Engine::RegisterPhysicsTypes(runtime.types());
        Engine::RegisterUiTypes(runtime.types());
        RegisterArSessionTypes(runtime.types());
        RegisterArItemTypes(runtime.types());
        runtime.layers().SetLayerName(4, "Water");
        runtime.layers().SetLayerName(8, "POI");
        runtime.layers().SetLayerName(9, "ItemFloor");
        runtime.layers().SetLayerName(10, "ShadowCaster");
        Engine::Scene* s = runtime.scenes().CreateScene("Main");
        runtime.scenes().SetActiveScene(s);
    }
    ~ItemFixture() override {
        runtime.scenes().UnloadAll();
        if (!folder.empty()) std::filesystem::remove_all(folder);
    }

    // Writes a scene file into this test's scratch folder and loads it in place of the
    // loaded scenes.
    Engine::Scene* LoadScene(const std::string& name, const std::string& json) {
        if (folder.empty()) {
            folder = TestSupport::FreshTestFolder("vospera-items");
            runtime.scenes().SetSceneFolder(folder);
        }
        std::ofstream(folder / (name + ".json")) << json;
        Engine::Scene* scene = runtime.scenes().LoadScene(name);
        if (scene != nullptr) runtime.scenes().SetActiveScene(scene);
        return scene;
    }

    // Runs frames for `seconds` of stepped time.
    void Seconds(double seconds) { runtime.StepFrames(static_cast<int>(seconds / kFrame + 0.5)); }

    static Engine::MeshRenderer* AddMesh(const std::string& name, Engine::Transform* parent,
                                         int layer = 0) {
        Engine::SceneObject* o = Engine::SceneObject::Create(name, parent);
        o->SetLayer(layer);
        auto* r = o->AddComponent<Engine::MeshRenderer>();
        r->materialData.name = name + "-Own";
        return r;
    }

    // Runs the creation and enable steps of every component at or below `object`, as a
    // scene load does once all of its objects exist; build the objects under a
    // Engine::Runtime::BuildGuard first.
    void Create(Engine::SceneObject* object) {
        runtime.RunCreation(object->GetComponentsInChildren<Engine::Component>(true));
    }

    // Item
    //   ItemAnchor: Body (mesh), Floor (mesh, layer 9), Shadow (shadow projector)
    //   Indicator: Marker (canvas group)
    // The returned item has had its creation step; Start() runs its first frame.
    // `configure(item)` runs before the creation step, with the hierarchy built (add
    // content under `anchor`, set the kind's fields).
    template <class T = AugmentedReality::Items::ARItemDefault>
    T* BuildItem(bool withCanvas = true, bool withFloor = true,
                 const std::function<void(T*)>& configure = {}) {
        T* item = nullptr;
        {
            Engine::Runtime::BuildGuard building(runtime);
            root = Engine::SceneObject::Create("Item");
            anchor = &Engine::SceneObject::Create("ItemAnchor", &root->transform())->transform();
            body = AddMesh("Body", anchor);
            if (withFloor) floor = AddMesh("Floor", anchor, 9);
            Engine::SceneObject* shadow = Engine::SceneObject::Create("Shadow", anchor);
            shadowController = shadow->AddComponent<AugmentedReality::ShadowProjectorController>();
            indicator = &Engine::SceneObject::Create("Indicator", &root->transform())->transform();
            Engine::SceneObject* marker = Engine::SceneObject::Create("Marker", indicator);
            if (withCanvas) canvas = marker->AddComponent<Engine::CanvasGroup>();
            item = root->AddComponent<T>();
            item->itemAnchor = anchor;
            item->indicatorAnchor = indicator;
            item->itemTransparentMaterial = std::make_shared<Engine::Material>("Preview");
            item->itemTransparentSkinnedMaterial =
                std::make_shared<Engine::Material>("PreviewSkinned");
            if (configure) configure(item);
        }
        Create(root);
        return item;
    }
    void Start() { runtime.Step(); }

    Engine::Runtime runtime;
    Tween::Manager& tweens;
    std::filesystem::path folder;
    Engine::SceneObject* root = nullptr;
    Engine::Transform* anchor = nullptr;
    Engine::Transform* indicator = nullptr;
    Engine::MeshRenderer* body = nullptr;
    Engine::MeshRenderer* floor = nullptr;
    Engine::CanvasGroup* canvas = nullptr;
    AugmentedReality::ShadowProjectorController* shadowController = nullptr;
};

inline void ExpectVec(const Engine::Vector3& a, const Engine::Vector3& b, float tol = 1e-4f) {
    EXPECT_LT(glm::length(a - b), tol) << "(" << a.x << ", " << a.y << ", " << a.z << ") vs ("
                                       << b.x << ", " << b.y << ", " << b.z << ")";
}

}  // namespace ItemTest

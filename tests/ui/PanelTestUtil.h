/*
 * Builds the small engine world that panel tests run in: a runtime, a tween manager attached to
 * it, one active scene holding a canvas, and a data folder of its own. The helper methods create
 * objects under that canvas, and those that build a component with references fill these in while
 * the object is inactive, then activate it. A test derives from the fixture, builds its panel with
 * the helpers and moves time on by stepping the runtime. The session controller at the end answers
 * from a settable field and logs its commands, so a test can check what a panel asked of it.
 */
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ar_session/IARSessionController.h"
#include "platform/core/Application.h"
#include "platform/device/Screen.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneObject.h"
#include "platform/tween/EngineTweens.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiTypes.h"
#include "tests/support/TestFolder.h"
#include "ui/GenericPanel.h"
#include "ui/PanelTypes.h"
#include "ui/RoundButton.h"

namespace PanelTest {

// A runtime on a stepped clock (1/50 s frames) with the user-interface and panel types,
// a tween manager, an active empty scene with a canvas, and fresh device state.
class PanelFixture : public ::testing::Test {
protected:
    PanelFixture()
        : runtime(std::make_unique<Engine::SteppedClock>(0.02)),
          tweens(Tween::AttachToRuntime(runtime)) {
        Engine::RegisterUiTypes(runtime.types());
        Engine::RegisterUiEventTypes(runtime.types());
        RegisterUiPanelTypes(runtime.types());
        // The data path points at this folder before any panel exists, so files that a panel
        // writes, such as cached panoramas, land where the test can look and where the destructor
        // removes them.
        folder = TestSupport::FreshTestFolder("vospera-ui-panels");
        Engine::Application::SetPersistentDataPath(folder.string());
        runtime.scenes().SetSceneFolder(folder);
        runtime.scenes().SetActiveScene(runtime.scenes().CreateScene("Main"));
        Engine::SceneObject* c = Engine::SceneObject::Create("Canvas");
        canvas = c->AddComponent<Engine::RectTransform>();
        c->AddComponent<Engine::Canvas>();
    }
    // Members of a derived fixture are already gone when this body runs, while the runtime and the
    // tween manager are still alive. Objects go first, then the tweens that are left, and the
    // folder last.
    ~PanelFixture() override {
        runtime.scenes().UnloadAll();
        tweens.KillAll();
        std::filesystem::remove_all(folder);
    }

    Engine::RectTransform* MakeRect(const std::string& name,
                                    Engine::RectTransform* parent = nullptr) {
        // A null parent means the canvas, so an object made without a parent still sits inside the
        // user interface.
        Engine::SceneObject* o =
            Engine::SceneObject::Create(name, parent ? &parent->transform() : &canvas->transform());
        return o->AddComponent<Engine::RectTransform>();
    }
    Engine::Button* MakeButton(const std::string& name, Engine::RectTransform* parent) {
        Engine::RectTransform* r = MakeRect(name, parent);
        r->sceneObject()->AddComponent<Engine::Image>();
        return r->sceneObject()->AddComponent<Engine::Button>();
    }
    // A round button with its shadow as a sibling under `parent`.
    UI::RoundButton* MakeRoundButton(const std::string& name, Engine::RectTransform* parent) {
        Engine::Button* b = MakeButton(name, parent);
        Engine::RectTransform* shadow = MakeRect(name + "Shadow", parent);
        auto* image = shadow->sceneObject()->AddComponent<Engine::Image>();
        // Fields are set before the creation step runs: build inactive, then activate.
        b->sceneObject()->SetActive(false);
        auto* round = b->sceneObject()->AddComponent<UI::RoundButton>();
        round->button.Reset(b);
        round->shadow.Reset(image);
        b->sceneObject()->SetActive(true);
        return round;
    }
    // A panel object (inactive while its fields are set, so the creation step sees them)
    // with a canvas group; `setup` fills the fields.
    template <class P, class F>
    P* MakePanel(const std::string& name, F&& setup, bool withGroup = true) {
        Engine::RectTransform* r = MakeRect(name);
        r->sceneObject()->SetActive(false);
        if (withGroup) r->sceneObject()->AddComponent<Engine::CanvasGroup>();
        P* panel = r->sceneObject()->template AddComponent<P>();
        // The callback also gets the panel's rect, so it can create children under it. They are
        // made while the panel is still inactive.
        setup(*panel, r);
        r->sceneObject()->SetActive(true);
        return panel;
    }

    // Must stay declared before the tween manager reference: members are initialised in
    // declaration order, and the manager is obtained from a runtime that has to exist by then.
    Engine::Runtime runtime;
    Tween::Manager& tweens;
    std::filesystem::path folder;
    Engine::RectTransform* canvas = nullptr;
};

// A session controller whose state the test sets; it records the calls it gets.
class FakeSession : public AugmentedReality::IARSessionController {
public:
    AugmentedReality::ARSystemState state = AugmentedReality::ARSystemState::SessionInitializing;
    // One entry per command in the order of arrival, repeats included. The queries for camera,
    // state, plane insight and plane hit leave no entry.
    std::vector<std::string> calls;

    // There is no camera behind this session, so code under test has to cope with null here.
    Engine::Camera* ARCamera() const override { return nullptr; }
    AugmentedReality::ARSystemState GetARSystemState() override { return state; }
    bool HasDetectedPlaneInsight() override { return false; }
    void ShowPointCloud() override { calls.push_back("ShowPointCloud"); }
    void HidePointCloud() override { calls.push_back("HidePointCloud"); }
    void ShowPlanes() override { calls.push_back("ShowPlanes"); }
    void HidePlanes() override { calls.push_back("HidePlanes"); }
    // Reports a miss and also clears the caller's pointer, so a hit left from an earlier query
    // cannot be taken for a new one.
    bool TryGetArPlaneHit(std::shared_ptr<AugmentedReality::IARPlaneHit>& hit) override {
        hit.reset();
        return false;
    }
    // Only the name of the call is kept. The transform stays where it was, so a test cannot check
    // placement through this class.
    void AttachToReferencePoint(const std::shared_ptr<AugmentedReality::IARPlaneHit>&,
                                Engine::Transform&) override {
        calls.push_back("Attach");
    }
    void DetachFromReferencePoint() override { calls.push_back("Detach"); }
    void MoveTransformToPose(Engine::Transform&,
                             const std::shared_ptr<AugmentedReality::IARPlaneHit>&, bool) override {
        calls.push_back("Move");
    }
};

}  // namespace PanelTest

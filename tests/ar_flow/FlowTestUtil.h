#pragma once
// The app's root scene and its AR test scene ("AR_Test" and the AR flow it instances, from the
// source tree's scenes/, with the debug camera turned to look up, so the flow waits in
// scanning until a test turns it down), every component type the app registers, and helpers
// to drive the flow.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <fstream>
#include <string>

#include "ar_flow/ArDirector.h"
#include "ar_items/ARItem.h"
#include "ar_items/ArItemTypes.h"
#include "ar_session/ARControllerStackLoader.h"
#include "ar_session/ArSessionTypes.h"
#include "localization/LocalizeText.h"
#include "platform/ar/ArSystem.h"
#include "platform/core/Application.h"
#include "platform/core/Log.h"
#include "platform/engine/Lookup.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransform.h"
#include "shell/MainController.h"
#include "tests/shell/ShellTestFixture.h"
#include "ui/PanelTypes.h"

namespace FlowTest {

inline std::filesystem::path SourceScenes() {
    const char* dir = std::getenv("VOSPERA_SOURCE_DIR");
    return std::filesystem::path(dir ? dir : VOSPERA_TEST_SOURCE_DIR) / "scenes";
}

class FlowFixture : public ShellTest::ShellFixture {
protected:
    FlowFixture() {
        Engine::TypeRegistry& types = runtime.types();
        Engine::RegisterRenderTypes(types);
        Engine::RegisterPhysicsTypes(types);
        RegisterLocalizationUiTypes(types);
        RegisterArSessionTypes(types);
        RegisterArItemTypes(types);
        Engine::RegisterUiEventTypes(types);
        RegisterUiPanelTypes(types);
        RegisterArFlowTypes(types);
        runtime.LoadProjectSettings(SourceScenes() / "project.json");
        std::ifstream flowFile(SourceScenes() / "ArFlow.json");
        nlohmann::json flow = nlohmann::json::parse(flowFile);
        for (auto& child : flow["templates"]["ARDebugStack"]["children"]) {
            if (child["name"] == "DebugCamera") child["rotation"] = {-30, 0, 0};
        }
        WriteScene("ArFlow", flow.dump());
        std::ifstream sceneFile(SourceScenes() / "AR_Test.json");
        WriteScene("AR_Test", nlohmann::json::parse(sceneFile).dump());
    }

    // Boots to the idle root, launches AR_Test and runs until the director has started.
    void Launch() {
        BootToIdle();
        Send("launchArScene%20AR_Test");
        ASSERT_TRUE(StepUntil(
            [this] {
                ArDirector* d = Engine::FindObjectOfType<ArDirector>();
                return d && d->CurrentStateId() != ArDirector::kNoState;
            },
            5.0));
    }

    ArDirector& Director() { return *Engine::FindObjectOfType<ArDirector>(); }
    int State() { return Director().CurrentStateId(); }
    Engine::Camera& ArCamera() { return *AugmentedReality::ARControllerStackLoader::GetArCamera(); }
    AugmentedReality::Items::ARItem& Item() {
        return *Engine::FindObjectOfType<AugmentedReality::Items::ARItem>();
    }
    // Turns the editor stack's camera (pitch > 0 looks down).
    void Look(float yaw, float pitch) {
        ArCamera().transform().SetRotation(Engine::Math::Euler(pitch, yaw, 0.0f));
    }
    // The named object when it is active, or none.
    Engine::SceneObject* Active(const std::string& name) {
        Engine::SceneObject* found = nullptr;
        Engine::ForEachSceneObject(false, [&](Engine::SceneObject& o) {
            if (o.name() == name) found = &o;
            return found == nullptr;
        });
        return found;
    }
    bool IsShown(const std::string& panel) { return Active(panel) != nullptr; }
    // A quick tap at a pixel, fed before the next frame (which sees it begin).
    void QueueTap(Engine::Vector2 pixel) {
        const int finger = nextFinger++;
        runtime.input().BeginTouch(finger, pixel);
        runtime.input().EndTouch(finger, pixel);
    }
    // A tap where no control is.
    void TapBlank() {
        QueueTap({20, 300});
        runtime.StepFrames(2);
    }
    // A tap on the centre of the named user-interface object of the (shown) panel.
    void Press(const std::string& panel, const std::string& button) {
        Engine::SceneObject* p = Active(panel);
        ASSERT_NE(p, nullptr) << panel << " is not shown";
        Engine::RectTransform* rect = nullptr;
        for (auto* r : p->GetComponentsInChildren<Engine::RectTransform>())
            if (r->objectName() == button) rect = r;
        ASSERT_NE(rect, nullptr) << "no " << button << " on " << panel;
        QueueTap(Engine::ScreenRectOf(*rect)->center());
        runtime.StepFrames(2);
    }

    int nextFinger = 10;
};

}  // namespace FlowTest

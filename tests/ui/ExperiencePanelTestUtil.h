#pragma once
// The panel fixture with the render, physics, AR session and item types, the scene
// layers the items use, and a loader for a scene of item data next to the panel's scene.
#include <fstream>
#include <string>

#include "PanelTestUtil.h"
#include "ar_items/ArItemTypes.h"
#include "platform/core/Log.h"
#include "platform/physics/Collider.h"
#include "platform/render/Renderer.h"
#include "platform/render/ScreenCapture.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

namespace PanelTest {

class ExperiencePanelFixture : public PanelFixture {
protected:
    ExperiencePanelFixture() {
        Engine::RegisterRenderTypes(runtime.types());
        Engine::RegisterPhysicsTypes(runtime.types());
        RegisterArItemTypes(runtime.types());
        runtime.layers().SetLayerName(4, "Water");
        runtime.layers().SetLayerName(8, "POI");
        runtime.layers().SetLayerName(9, "ItemFloor");
        runtime.layers().SetLayerName(10, "ShadowCaster");
    }
    ~ExperiencePanelFixture() override {
        Engine::ScreenCapture::FailPending();
        Engine::ScreenCapture::WaitForWrites();
    }

    // Writes the scene and loads it next to the panel's scene; its objects are created
    // before the panel that the test makes afterwards.
    Engine::Scene* LoadItemScene(const std::string& name, const std::string& json) {
        std::ofstream(folder / (name + ".json")) << json;
        return runtime.scenes().LoadSceneAdditive(name);
    }

    Engine::Text* MakeText(const std::string& name, Engine::RectTransform* parent) {
        return MakeRect(name, parent)->sceneObject()->AddComponent<Engine::Text>();
    }

    // The base showing panel's three buttons.
    template <class P>
    void AddShowingButtons(P& p, Engine::RectTransform* r) {
        p.closeButton.Reset(MakeButton("CloseButton", r));
        p.resetButton.Reset(MakeButton("ResetButton", r));
        p.photoButton.Reset(MakeButton("PhotoButton", r));
    }
    template <class P>
    static bool ShowingButtonsActive(const P& p) {
        return p.closeButton->sceneObject()->activeSelf() &&
               p.resetButton->sceneObject()->activeSelf() &&
               p.photoButton->sceneObject()->activeSelf();
    }

    // Serves screenshot captures after each frame is drawn, as the renderer would.
    void ServeCaptures() {
        serving = std::make_unique<Engine::ScreenCapture::ServerRegistration>();
        runtime.AddHook(Engine::FramePhase::Render, [] {
            Engine::ScreenCapture::ServePending(
                2, 2, [] { return std::vector<std::uint8_t>(2 * 2 * 4, 255); });
        });
    }

    // Runs whole frames (1/50 s) for `seconds` of stepped time.
    void Seconds(double seconds) { runtime.StepFrames(static_cast<int>(seconds / 0.02 + 0.5)); }

    std::unique_ptr<Engine::ScreenCapture::ServerRegistration> serving;

    static float ScaleOf(const Engine::Component* c) { return c->transform().LocalScale().x; }
    static bool Active(const Engine::Component* c) { return c->sceneObject()->activeSelf(); }
};

}  // namespace PanelTest

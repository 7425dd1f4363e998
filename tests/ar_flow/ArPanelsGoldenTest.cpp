// Pictures of the AR panels as a visitor sees them, at the window's 405 x 720 and a phone's
// 1080 x 1920, compared with golden/ar_panel_*.png: the brick builder's showing panel as it
// comes in (place mode), and the building stages' panel with its longest title (which
// must wrap or shrink clear of the close button). Only the canvas is drawn, over a plain
// camera picture, so that changes to the scenes' 3D content leave these pictures alone.
#include <string>

#include "ar_items/StoryTypes.h"
#include "platform/render/Camera.h"
#include "platform/ui/CanvasDrawer.h"
#include "platform/ui/Text.h"
#include "tests/ar_flow/FlowTestUtil.h"
#include "tests/platform/render/HeadlessFixture.h"
#include "trail/TrailTypes.h"
#include "ui/ShowingPanel.h"

namespace {

class ArPanelsGoldenTest : public FlowTest::FlowFixture {
protected:
    ArPanelsGoldenTest() {
        RegisterStoryTypes(runtime.types());
        Experiences::E0_TalvenmarkWeg::RegisterTrailTypes(runtime.types());
        runtime.scenes().SetSceneFolder(FlowTest::SourceScenes());
    }
    void SetUp() override {
        if (!renderer.ok()) GTEST_SKIP() << renderer.error();
        renderer.frame().SetOverlay(&drawer);
    }
    // Loads the scene with only its canvas left active, over a camera of its own, and
    // shows the showing panel as the experience shows it when it comes in.
    UI::ShowingPanel* ShowPanel(const char* scene, int width, int height) {
        Engine::Screen::SetSize(width, height);
        if (runtime.scenes().LoadScene(scene) == nullptr) return nullptr;
        runtime.StepFrames(2);
        for (Engine::SceneObject* r : runtime.scenes().GetActiveScene()->GetRootObjects())
            r->SetActive(r->name() == "Canvas");
        Engine::SceneObject* cam = Engine::SceneObject::Create("PictureCamera");
        auto* camera = cam->AddComponent<Engine::Camera>();
        camera->clearFlags = Engine::CameraClearFlags::SolidColor;
        camera->backgroundColor = Engine::Color(0.45f, 0.55f, 0.5f, 1);
        auto* panel = Engine::FindObjectOfType<UI::ShowingPanel>(true);
        if (panel == nullptr) return nullptr;
        panel->sceneObject()->SetActive(true);
        panel->Show();
        runtime.StepFrames(20);
        return panel;
    }
    TestSupport::HeadlessRenderer renderer;
    Engine::CanvasDrawer drawer;
};

TEST_F(ArPanelsGoldenTest, ShowingPanelsAtBothSizes) {
    struct Size {
        int width, height;
    };
    for (const Size size : {Size{405, 720}, Size{1080, 1920}}) {
        const std::string suffix = std::to_string(size.width) + "x" + std::to_string(size.height);
        SCOPED_TRACE(suffix);
        ASSERT_NE(ShowPanel("AR_Builder", size.width, size.height), nullptr);
        EXPECT_TRUE(TestSupport::MatchesGolden(renderer.Draw(size.width, size.height),
                                               "ar_panel_builder_" + suffix));
        runtime.scenes().UnloadAll();

        UI::ShowingPanel* panel = ShowPanel("AR_Rurodur", size.width, size.height);
        ASSERT_NE(panel, nullptr);
        for (auto* t : panel->GetComponentsInChildren<Engine::Text>(true)) {
            if (t->objectName() != "TimeSliderInfoTitle") continue;
            t->text = "Erster m\xC3\xB6glicher Kirchenbau";
            t->color.a = 1.0f;
        }
        EXPECT_TRUE(TestSupport::MatchesGolden(renderer.Draw(size.width, size.height),
                                               "ar_panel_stages_" + suffix));
        runtime.scenes().UnloadAll();
    }
}

}  // namespace

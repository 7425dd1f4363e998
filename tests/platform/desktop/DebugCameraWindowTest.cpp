// The editor AR stack's debug camera in the desktop window, steered by a person: key and
// mouse events from the window system (made in this process) reach the camera through the
// engine's input. Needs a display; run under `xvfb-run -a`.
#include <gtk/gtk.h>

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "ar_session/ARDebugSessionController.h"
#include "platform/core/SimulatedAttitude.h"
#include "platform/engine/Transform.h"
#include "platform/render/Camera.h"
#include "tests/platform/desktop/DesktopTestUtil.h"

namespace DesktopTest {
namespace {

using Engine::Key;

class DebugCameraWindowTest : public WindowFixture {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        if (IsSkipped()) return;
        Engine::SceneObject* stack = Engine::SceneObject::Create("ARDebugStack");
        auto* controller = stack->AddComponent<AugmentedReality::ARDebugSessionController>();
        camera = Engine::SceneObject::Create("DebugCamera", &stack->transform())
                     ->AddComponent<Engine::Camera>();
        controller->debugCamera.Reset(camera);
        // The scene's start: 1.4 m up, half a metre back, looking 35 degrees down along +z.
        camera->transform().SetPositionAndRotation({0, 1.4f, -0.5f}, Engine::Math::Euler(35, 0, 0));
    }
    bool StartShown() {
        window->Start();
        return PumpUntil([&] {
            GtkWidget* area = window->EngineView();
            return gtk_widget_get_mapped(area) && gtk_widget_get_allocated_height(area) > 1;
        });
    }
    // Presses `keyval`, waits until the engine has seen it held for a while, releases it and
    // waits for the release; returns the seconds of the frames in which it was held.
    float Hold(guint keyval, Key key) {
        const std::size_t mark = frames.size();
        PutKey(window->Widget(), GDK_KEY_PRESS, keyval);
        PumpUntil([&] { return HeldSeconds(mark, key) > 0.3f; }, 5s);
        PutKey(window->Widget(), GDK_KEY_RELEASE, keyval);
        PumpUntil([&] { return !frames.empty() && frames.back().Up(key); }, 5s);
        PumpFor(100ms);
        return HeldSeconds(mark, key);
    }
    float HeldSeconds(std::size_t mark, Key key) const {
        float seconds = 0.0f;
        for (std::size_t i = mark; i < frames.size(); ++i) {
            if (frames[i].Held(key)) {
                seconds +=
                    std::min(frames[i].unscaledDeltaTime, Engine::HandControls::kMaxFrameSeconds);
            }
        }
        return seconds;
    }
    Engine::Vector3 Euler() const {
        return Engine::Math::EulerAngles(camera->transform().Rotation());
    }

    Engine::Camera* camera = nullptr;
};

TEST_F(DebugCameraWindowTest, KeysAndTheRightDragSteerTheCamera) {
    ASSERT_TRUE(StartShown());
    Engine::Transform& eye = camera->transform();
    const float speed = Engine::HandControls::kMetresPerSecond;

    // W: forward along the heading (+z), level although the camera looks down.
    float held = Hold(GDK_KEY_w, Key::W);
    ASSERT_GT(held, 0.3f);
    EXPECT_NEAR(eye.Position().z, -0.5f + speed * held, 1e-3f);
    EXPECT_NEAR(eye.Position().x, 0.0f, 1e-4f);
    EXPECT_NEAR(eye.Position().y, 1.4f, 1e-4f);
    const Engine::Vector3 afterW = eye.Position();

    // D: to the right (+x).
    held = Hold(GDK_KEY_d, Key::D);
    EXPECT_NEAR(eye.Position().x, speed * held, 1e-3f);
    EXPECT_NEAR(eye.Position().z, afterW.z, 1e-4f);

    // The right arrow turns the heading right; the position stays.
    const Engine::Vector3 beforeTurn = eye.Position();
    held = Hold(GDK_KEY_Right, Key::RightArrow);
    EXPECT_NEAR(Euler().y, Engine::HandControls::kKeyDegreesPerSecond * held, 0.05f);
    EXPECT_NEAR(Euler().x, 35.0f, 0.05f);
    EXPECT_LT(Engine::Math::Distance(eye.Position(), beforeTurn), 1e-5f);

    // A drag with the right button: 40 logical pixels up looks 10 (device) pixels' worth up.
    const float scale = static_cast<float>(gtk_widget_get_scale_factor(window->EngineView()));
    const float yaw = Euler().y;
    PutButton(window->EngineView(), GDK_BUTTON_PRESS, 3, 100, 200);
    PutMotion(window->EngineView(), 100, 160, GDK_BUTTON3_MASK);
    EXPECT_TRUE(
        PumpUntil([&] { return std::abs(Euler().x - (35.0f - 10.0f * scale)) < 0.05f; }, 5s))
        << "pitch " << Euler().x;
    PutButton(window->EngineView(), GDK_BUTTON_RELEASE, 3, 100, 160);
    PumpFor(100ms);
    EXPECT_NEAR(Euler().y, yaw, 0.05f);
}

}  // namespace
}  // namespace DesktopTest

/*
 * Reads mouse and touch input each frame and turns an accepted press into a ball that is parented
 * to the shooter, placed at the camera, coloured and pushed forward. The shooter's child list
 * doubles as the record of live balls, so trimming needs no list of its own.
 */
#include "ar_session/BallShooter.h"

#include <vector>

#include "platform/core/Application.h"
#include "platform/core/Log.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Transform.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Renderer.h"

void BallShooter::OnEnable() {
    Engine::Physics::AddFixedStepListener(*this);
}

void BallShooter::OnDisable() {
    Engine::Physics::RemoveFixedStepListener(*this);
}

void BallShooter::OnFrame() {
    const Engine::InputState& input = Engine::Input::State();
    bool asked = false;
    Engine::Vector3 point(0.0f);
    if (input.GetMouseButtonDown(0)) {
        asked = true;
        point = input.MousePosition();
    }
    // Both tests set the same flag, so a press reported as mouse and touch in one frame throws one
    // ball, not two.
    if (input.TouchCount() > 0 && input.GetTouch(0).phase == Engine::TouchPhase::Began) {
        asked = true;
        point = Engine::Vector3(input.GetTouch(0).position, 0.0f);
    }
    if (!asked) return;
    Engine::Camera* camera = shootingCamera.get();
    if (camera == nullptr) return;
    if (camera->ScreenToViewportPoint(point).y <= kMinViewportHeight) return;
    Shoot();
}

void BallShooter::Shoot() {
    Engine::Camera* camera = shootingCamera.get();
    // Checked here as well as in OnFrame because Shoot is public and can be called without a tap.
    if (camera == nullptr || !BallPrefab) {
        Engine::Log::Warning("BallShooter: no shooting camera or ball template; nothing thrown",
                             this);
        return;
    }
    Engine::SceneObject* ball = Engine::Instantiate(BallPrefab, &transform());
    if (ball == nullptr) return;
    ball->transform().SetPositionAndRotation(camera->transform().Position(),
                                             Engine::Math::Identity());
    // The renderer may sit on a child of the ball, but the body is looked for on the ball's own
    // object. A ball lacking either is still spawned.
    if (auto* renderer = ball->GetComponentInChildren<Engine::Renderer>())
        renderer->material().SetColor(_colorGenerator.GetNext());
    if (auto* body = ball->GetComponent<Engine::Rigidbody>())
        body->AddForce(camera->transform().Forward() * BallSpeed);
    // The oldest balls go; one already on its way out (destroyed at the end of the frame)
    // no longer counts.
    std::vector<Engine::SceneObject*> balls;
    // Every child counts as a ball, so nothing else should be parented to the shooter. Taking the
    // front as the oldest relies on new children being appended at the end.
    for (Engine::Transform* child : transform().Children()) {
        if (!child->sceneObject()->IsDestroyPending()) balls.push_back(child->sceneObject());
    }
    // Adding on the left avoids an unsigned wrap when there are fewer than 10 balls. With 12
    // balls, indices 0 and 1 are destroyed; with 7, the loop ends at once.
    for (std::size_t i = 0; i + kMaxBalls < balls.size(); ++i) Engine::Destroy(balls[i]);
}

void BallShooter::OnFixedStep() {
    if (Engine::Application::Platform() == Engine::RuntimePlatform::Android &&
        Engine::Input::State().GetBackKey())
        Engine::Application::Quit();
}

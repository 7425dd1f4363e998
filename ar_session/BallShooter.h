#pragma once
// A test tool: a tap (or a click) throws a coloured physics ball from the camera into the
// scene; the shooter keeps its balls as children and at most 10 of them, the oldest going
// first. On Android, holding the back key quits the app (checked in every physics step).
//
// A throw is asked for when the primary mouse button went down in this frame, or when the
// first touch has just begun (the touch's position wins when both happen in one frame); taps
// on the lowest tenth of the screen (viewport height 0.1 or less) throw nothing.
#include <cstddef>

#include "ar_session/ColorGenerator.h"
#include "platform/engine/Component.h"
#include "platform/engine/SceneData.h"
#include "platform/physics/TriggerListener.h"
#include "platform/render/Camera.h"

class BallShooter : public Engine::Component, public Engine::FixedStepListener {
public:
    static constexpr std::size_t kMaxBalls = 10;
    static constexpr float kMinViewportHeight = 0.1f;

    Engine::Ref<Engine::Camera> shootingCamera;
    // A ball with a renderer and a rigid body.
    Engine::Template BallPrefab;
    // The force that pushes a ball, along the camera's forward direction.
    float BallSpeed = 300.0f;

    static void DeclareFields(Engine::FieldSet<BallShooter>& f) {
        f("shootingCamera", &BallShooter::shootingCamera)("BallPrefab", &BallShooter::BallPrefab);
        f("BallSpeed", &BallShooter::BallSpeed);
    }

    // Throws one ball now (the per-frame step calls it for a tap).
    void Shoot();

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnFrame() override;

private:
    void OnFixedStep() override;

    ColorGenerator _colorGenerator;
};

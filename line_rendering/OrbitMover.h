#pragma once
// Moves its object around a horizontal circle, bobbing up and down on the way: the moving
// object of the trail renderer's sample scene.
#include "platform/engine/Component.h"
#include "platform/engine/SceneData.h"
#include "platform/math/Math.h"

namespace LineRendering {

class OrbitMover final : public Engine::Component {
public:
    Engine::Vector3 center{0.0f};
    float radius = 1.0f;
    float degreesPerSecond = 90.0f;
    float bobHeight = 0.0f;  // half the height difference of the bobbing
    float bobsPerTurn = 1.0f;

    static void DeclareFields(Engine::FieldSet<OrbitMover>& f) {
        f("center", &OrbitMover::center)("radius", &OrbitMover::radius);
        f("degreesPerSecond", &OrbitMover::degreesPerSecond)("bobHeight", &OrbitMover::bobHeight);
        f("bobsPerTurn", &OrbitMover::bobsPerTurn);
    }

    float angle() const { return angle_; }

protected:
    void OnFrame() override;

private:
    float angle_ = 0.0f;  // degrees
};

}  // namespace LineRendering

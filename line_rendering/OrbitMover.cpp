/*
 * Advances an angle by the elapsed time on each frame and places the object on a circle around
 * center, its height following a sine of the same angle.
 */
#include "line_rendering/OrbitMover.h"

#include <cmath>

#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"

namespace LineRendering {

void OrbitMover::OnFrame() {
    // At 90 degrees a second, a frame of 0.5 s takes 340 to 385, which wraps to 25.
    angle_ = Engine::Math::Repeat(angle_ + degreesPerSecond * Engine::Time::DeltaTime(), 360.0f);
    float a = angle_ * Engine::Math::Deg2Rad;
    transform().SetPosition(center + Engine::Vector3(std::cos(a) * radius,
                                                     std::sin(a * bobsPerTurn) * bobHeight,
                                                     std::sin(a) * radius));
}

}  // namespace LineRendering

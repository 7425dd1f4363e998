#pragma once
// A manager of its own per test, set as the current one, and small helpers.
#include <gtest/gtest.h>

#include "platform/tween/Tween.h"

namespace Tween {

class TweenFixture : public ::testing::Test {
protected:
    TweenFixture() { Manager::SetCurrent(&manager); }

    // `count` frames of `dt` seconds, scaled and unscaled alike.
    void Step(float dt, int count = 1) {
        for (int i = 0; i < count; ++i) manager.Update(dt, dt);
    }

    // A tween of `x` to `to`, reading x when it starts.
    Handle Track(float& x, float to = 10.0f, float duration = 1.0f, const void* target = nullptr) {
        return manager.To<float>([&x] { return x; }, [&x](const float& v) { x = v; }, to, duration,
                                 target);
    }

    Manager manager;
};

}  // namespace Tween

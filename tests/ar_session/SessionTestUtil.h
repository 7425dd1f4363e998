/*
 * Gives the AR session tests a common fixture and a vector comparison with a tolerance. The
 * fixture's runtime uses a stepped clock, so a test moves time on itself by stepping frames.
 * Component types are registered in the constructor, before a derived fixture loads a scene that
 * names them. A test either writes a JSON scene and loads it by name or starts from an empty
 * active scene.
 */
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "ar_session/ArSessionTypes.h"
#include "bridge/ArAvailabilityChecker.h"
#include "platform/ar/ArSystem.h"
#include "platform/core/Application.h"
#include "platform/core/Log.h"
#include "platform/engine/Lookup.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"
#include "platform/physics/Collider.h"
#include "platform/render/Renderer.h"
#include "platform/tween/EngineTweens.h"
#include "tests/support/TestFolder.h"

namespace SessionTest {

// A runtime with every type of the AR session layer, a tween manager advanced in the
// Animation phase, a quick simulated device and a scratch scene folder.
class SessionFixture : public ::testing::Test {
protected:
    explicit SessionFixture(double step = 0.02)
        : runtime(std::make_unique<Engine::SteppedClock>(step)),
          tweens(Tween::AttachToRuntime(runtime)) {
        Engine::AR::DeviceSettings d;
        d.availabilityCheckFrames = 2;
        d.installFrames = 3;
        d.framesToTracking = 3;
        Engine::AR::Device::SetSettings(d);
        Engine::RegisterRenderTypes(runtime.types());
        Engine::RegisterPhysicsTypes(runtime.types());
        RegisterBridgeArTypes(runtime.types());
        RegisterArSessionTypes(runtime.types());
        folder = TestSupport::FreshTestFolder("vospera-ar-session");
        runtime.scenes().SetSceneFolder(folder);
    }
    ~SessionFixture() override {
        // Runs while the runtime and its tweens still exist, as members are destroyed after this
        // body.
        runtime.scenes().UnloadAll();
        std::filesystem::remove_all(folder);
    }

    void WriteScene(const std::string& name, const std::string& json) {
        // The temporary stream closes at the end of the statement, so the file is complete before
        // a load reads it.
        std::ofstream(folder / (name + ".json")) << json;
    }
    Engine::Scene& EmptyScene(const std::string& name = "Main") {
        Engine::Scene* s = runtime.scenes().CreateScene(name);
        runtime.scenes().SetActiveScene(s);
        return *s;
    }

    // Must stay declared before tweens, which is initialised from it.
    Engine::Runtime runtime;
    Tween::Manager& tweens;
    std::filesystem::path folder;
};

inline void ExpectNear(const Engine::Vector3& a, const Engine::Vector3& b,
                       float tolerance = 1e-4f) {
    // A NaN in either vector fails too, because NaN is not less than the tolerance.
    EXPECT_LT(glm::length(a - b), tolerance) << "(" << a.x << ", " << a.y << ", " << a.z << ") vs ("
                                             << b.x << ", " << b.y << ", " << b.z << ")";
}

}  // namespace SessionTest

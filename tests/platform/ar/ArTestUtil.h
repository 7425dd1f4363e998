#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/ar/ArSystem.h"
#include "platform/ar/CameraComponents.h"
#include "platform/ar/Planes.h"
#include "platform/ar/PointCloud.h"
#include "platform/ar/ReferencePoints.h"
#include "platform/ar/Session.h"
#include "platform/device/Device.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/SceneObject.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"

namespace ArTest {

// A runtime with the AR types, a scene, and a device that answers quickly.
class ArFixture : public ::testing::Test {
protected:
    ArFixture() {
        Engine::AR::DeviceSettings d;
        d.availabilityCheckFrames = 2;
        d.installFrames = 3;
        d.framesToTracking = 4;
        Engine::AR::Device::SetSettings(d);
        Engine::RegisterRenderTypes(runtime.types());
        Engine::AR::RegisterArTypes(runtime.types());
        Engine::Scene* scene = runtime.scenes().CreateScene("Main");
        runtime.scenes().SetActiveScene(scene);
    }

    // Every state change with the framework step in which it happened.
    void RecordStates() {
        stateListener = Engine::AR::Framework().StateChanged().AddListener(
            [this](const Engine::AR::SystemState& s) {
                changes.emplace_back(s, Engine::AR::Simulation::StepCount());
            });
    }
    std::vector<Engine::AR::SystemState> States() const {
        std::vector<Engine::AR::SystemState> out;
        for (auto& c : changes) out.push_back(c.first);
        return out;
    }

    Engine::AR::Session* StartSession() {
        Engine::SceneObject* o = Engine::SceneObject::Create("Session");
        return o->AddComponent<Engine::AR::Session>();
    }
    // Runs a session until it tracks.
    void StartTracking() {
        StartSession();
        ASSERT_TRUE(runtime.StepUntil(
            [] {
                return Engine::AR::Framework().State() == Engine::AR::SystemState::SessionTracking;
            },
            50));
    }

    // An origin with a camera (at the origin, looking along +z), a plane manager and a
    // reference point manager.
    void MakeOrigin() {
        Engine::SceneObject* o = Engine::SceneObject::Create("Origin");
        origin = o->AddComponent<Engine::AR::SessionOrigin>();
        planes = o->AddComponent<Engine::AR::PlaneManager>();
        anchors = o->AddComponent<Engine::AR::ReferencePointManager>();
        Engine::SceneObject* c = Engine::SceneObject::Create("ARCamera", &o->transform());
        camera = c->AddComponent<Engine::Camera>();
        origin->camera.Reset(camera);
    }

    // A floor plane: horizontal, `size` square, at `position`.
    Engine::AR::TrackableId AddFloor(const Engine::Vector3& position, float size = 1.0f) {
        Engine::AR::PlaneSpec spec;
        spec.pose.position = position;
        const float h = size * 0.5f;
        spec.boundary = {{-h, -h}, {h, -h}, {h, h}, {-h, h}};
        return Engine::AR::Simulation::AddPlane(*planes, spec);
    }

    // Declared before the runtime: listeners still write to it while the runtime goes.
    std::vector<std::pair<Engine::AR::SystemState, std::uint64_t>> changes;
    Engine::Connection stateListener;
    Engine::Runtime runtime{std::make_unique<Engine::SteppedClock>(1.0 / 60.0)};
    Engine::AR::SessionOrigin* origin = nullptr;
    Engine::AR::PlaneManager* planes = nullptr;
    Engine::AR::ReferencePointManager* anchors = nullptr;
    Engine::Camera* camera = nullptr;
};

inline std::filesystem::path ScratchFolder(const std::string& name) {
    auto folder = std::filesystem::temp_directory_path() /
                  ("vospera-ar-" + std::to_string(::getpid()) + "-" + name);
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}

}  // namespace ArTest

#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "platform/engine/Runtime.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"
#include "platform/tween/EngineTweens.h"
#include "platform/tween/Tween.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiTypes.h"
#include "tests/support/TestFolder.h"

namespace UiTest {

// A runtime on a stepped clock with the user-interface types, an empty active scene, a
// scratch scene folder, fresh device state and a tween manager advanced in the
// animation phase.
class UiFixture : public ::testing::Test {
protected:
    explicit UiFixture(double step = 1.0 / 64.0)
        : runtime(std::make_unique<Engine::SteppedClock>(step)),
          tweens(Tween::AttachToRuntime(runtime)) {
        Engine::RegisterUiTypes(runtime.types());
        folder = TestSupport::FreshTestFolder("vospera-ui");
        runtime.scenes().SetSceneFolder(folder);
        runtime.scenes().SetActiveScene(runtime.scenes().CreateScene("Main"));
    }
    ~UiFixture() override {
        tweens.KillAll();
        std::filesystem::remove_all(folder);
    }

    void WriteScene(const std::string& name, const std::string& json) {
        std::ofstream(folder / (name + ".json")) << json;
    }

    // An object with a RectTransform under `parent` (a root when none).
    Engine::RectTransform* MakeRect(const std::string& name,
                                    Engine::RectTransform* parent = nullptr) {
        Engine::SceneObject* o =
            Engine::SceneObject::Create(name, parent ? &parent->transform() : nullptr);
        return o->AddComponent<Engine::RectTransform>();
    }

    Engine::Runtime runtime;
    Tween::Manager& tweens;
    std::filesystem::path folder;
};

}  // namespace UiTest

/*
 * Builds an engine runtime for each story test, tears it down afterwards, and helps to load scenes
 * from JSON text and to look up objects by name. Load writes the text into the scratch folder that
 * the runtime reads its scenes from, and Get builds on Find, so a test loads first and asks for
 * components afterwards. The language flag is global and is therefore set at both ends.
 */
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "ar_items/StoryTypes.h"
#include "ar_session/ArSessionTypes.h"
#include "localization/Localization.h"
#include "platform/ar/ArSystem.h"
#include "platform/engine/Lookup.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/SceneObject.h"
#include "platform/physics/Collider.h"
#include "platform/render/Renderer.h"
#include "platform/tween/EngineTweens.h"
#include "platform/ui/UiTypes.h"
#include "tests/support/TestFolder.h"

namespace StoryTest {

// A runtime on a stepped clock with the story, user-interface, render, physics and AR
// session types, a tween manager, and a scratch scene folder. German texts unless a test says.
class StoryFixture : public ::testing::Test {
protected:
    explicit StoryFixture(double step = 0.1)
        : runtime(std::make_unique<Engine::SteppedClock>(step)),
          tweens(Tween::AttachToRuntime(runtime)) {
        Engine::RegisterRenderTypes(runtime.types());
        Engine::RegisterPhysicsTypes(runtime.types());
        Engine::RegisterUiTypes(runtime.types());
        Engine::AR::RegisterArTypes(runtime.types());
        RegisterArSessionTypes(runtime.types());
        RegisterStoryTypes(runtime.types());
        runtime.layers().AddTag("Character");
        folder = TestSupport::FreshTestFolder("vospera-story");
        runtime.scenes().SetSceneFolder(folder);
        Localization::IsGerman = true;
    }
    ~StoryFixture() override {
        // Unloaded first, while the runtime and the folder still exist. The members of a derived
        // fixture are already gone by now.
        runtime.scenes().UnloadAll();
        Localization::IsGerman = true;
        std::filesystem::remove_all(folder);
    }

    void WriteScene(const std::string& name, const std::string& json) {
        // The unnamed stream is closed at the end of this statement, so the file is complete
        // before Load reads it. An earlier scene of that name is overwritten.
        std::ofstream(folder / (name + ".json")) << json;
    }
    Engine::Scene* Load(const std::string& name, const std::string& json) {
        WriteScene(name, json);
        return runtime.scenes().LoadScene(name);
    }
    Engine::SceneObject* Find(const std::string& path) {
        Engine::SceneObject* found = nullptr;
        Engine::ForEachSceneObject(true, [&](Engine::SceneObject& o) {
            // Matches the object's own name, so Line1 is found by that and not by Lines/Line1.
            // Where several objects share a name, the first one met wins.
            if (o.name() == path) found = &o;
            return found == nullptr;
        });
        return found;
    }
    template <class T>
    T* Get(const std::string& objectName) {
        Engine::SceneObject* o = Find(objectName);
        return o ? o->GetComponent<T>() : nullptr;
    }

    // Has to stay above tweens, which is initialised from it.
    Engine::Runtime runtime;
    Tween::Manager& tweens;
    std::filesystem::path folder;
};

}  // namespace StoryTest

/*
 * Gives the engine tests a runtime whose clock advances by a fixed step, and a component that
 * writes down its lifecycle steps. The fixture points the component's static journal at its own
 * vector; tests drive the runtime, then use Take to read and empty the list.
 */
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/SceneData.h"
#include "platform/engine/SceneObject.h"
#include "tests/support/TestFolder.h"

namespace EngineTest {

// Records its lifecycle steps as "<object>.<Step>" into a shared journal.
class Probe : public Engine::Component {
public:
    // Null while no fixture is alive; steps are then dropped.
    static inline std::vector<std::string>* journal = nullptr;
    std::string label;
    static void DeclareFields(Engine::FieldSet<Probe>& f) { f.Field("label", &Probe::label); }

protected:
    // A label, when set, replaces the object's name in the entry.
    void Note(const char* step) {
        if (journal) journal->push_back((label.empty() ? objectName() : label) + "." + step);
    }
    void OnCreate() override { Note("Create"); }
    void OnEnable() override { Note("Enable"); }
    void OnDisable() override { Note("Disable"); }
    void OnFirstFrame() override { Note("FirstFrame"); }
    void OnFrame() override { Note("Frame"); }
    void OnAfterFrame() override { Note("AfterFrame"); }
    void OnDestroy() override { Note("Destroy"); }
};

// A runtime on a stepped clock with a scratch scene folder.
class EngineFixture : public ::testing::Test {
protected:
    explicit EngineFixture(double step = 0.1)
        : runtime(std::make_unique<Engine::SteppedClock>(step)) {
        folder = TestSupport::FreshTestFolder("vospera-engine");
        runtime.scenes().SetSceneFolder(folder);
        runtime.types().Register<Probe>("Probe");
        Probe::journal = &journal;
    }
    ~EngineFixture() override {
        // Must be cleared here: journal is declared after runtime and so is destroyed before it,
        // and a Probe getting its last steps while the runtime goes down would write into a dead
        // vector.
        Probe::journal = nullptr;
        std::filesystem::remove_all(folder);
    }

    void WriteScene(const std::string& name, const std::string& json) {
        std::ofstream(folder / (name + ".json")) << json;
    }
    Engine::Scene& EmptyScene(const std::string& name = "Main") {
        Engine::Scene* s = runtime.scenes().CreateScene(name);
        runtime.scenes().SetActiveScene(s);
        return *s;
    }
    std::vector<std::string> Take() {
        auto out = journal;
        journal.clear();
        return out;
    }

    Engine::Runtime runtime;
    std::filesystem::path folder;
    std::vector<std::string> journal;
};

}  // namespace EngineTest

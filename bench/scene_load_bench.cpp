// Cost of loading a scene built from another file's template, against the same scene
// written out in full.
//   BM_SceneLoadInstances/N   N instances of a panel template of another file (a root with
//                             three children, each with a component), each instance with
//                             two field overrides, an added child and a removed one
//   BM_SceneLoadWrittenOut/N  the scene the instances build, written out object by object
// Both report the time per object built; loading instances stays linear in the objects.
#include <benchmark/benchmark.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/engine/Runtime.h"
#include "platform/engine/SceneData.h"

namespace {

class Dial : public Engine::Component {
public:
    float value = 0.0f;
    std::string label;
    Engine::Ref<Engine::SceneObject> target;
    static void DeclareFields(Engine::FieldSet<Dial>& f) {
        f("value", &Dial::value)("label", &Dial::label)("target", &Dial::target);
    }
};

// A child whose reference names the panel's lamp (resolved from the instance's or the
// panel's root by name: the written-out scene finds the root among the scene's roots).
std::string Child(const std::string& name, const std::string& owner, int value) {
    return R"({"name": ")" + name + R"(", "components": [{"type": "Dial", "value": )" +
           std::to_string(value) + R"(, "label": ")" + name + R"(", "target": ")" + owner +
           R"(/Lamp"}]})";
}

class Folder {
public:
    Folder()
        : path_(std::filesystem::temp_directory_path() /
                ("vospera-bench-scene-" + std::to_string(getpid()))) {
        std::filesystem::create_directories(path_);
        Write("Parts",
              R"({"templates": {"Panel": {"components": [{"type": "Dial"}], "children": [)" +
                  Child("Knob", "Panel", 1) + ", " + Child("Lamp", "Panel", 2) + ", " +
                  Child("Slot", "Panel", 3) + "]}}}");
    }
    ~Folder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    void Write(const std::string& name, const std::string& text) const {
        std::ofstream(path_ / (name + ".json")) << text;
    }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

std::string Instances(int n) {
    std::string s = R"({"objects": [)";
    for (int i = 0; i < n; ++i) {
        const std::string name = "P" + std::to_string(i);
        s += std::string(i ? ", " : "") + R"({"template": "Parts#Panel", "name": ")" + name +
             R"(", "overrides": {"Knob#Dial": {"value": 7}, "#Dial": {"label": ")" + name +
             R"("}}, "add": [{"objects": [)" + Child("Extra", name, 4) +
             R"(]}], "remove": ["Slot"]})";
    }
    return s + "]}";
}

std::string WrittenOut(int n) {
    std::string s = R"({"objects": [)";
    for (int i = 0; i < n; ++i) {
        const std::string name = "P" + std::to_string(i);
        s += std::string(i ? ", " : "") + R"({"name": ")" + name +
             R"(", "components": [{"type": "Dial", "label": ")" + name + R"("}], "children": [)" +
             Child("Knob", name, 7) + ", " + Child("Lamp", name, 2) + ", " +
             Child("Extra", name, 4) + "]}";
    }
    return s + "]}";
}

void TimeLoad(benchmark::State& state, const std::string& text) {
    Folder folder;
    folder.Write("Bench", text);
    Engine::Runtime runtime(std::make_unique<Engine::SteppedClock>(1.0 / 60.0));
    runtime.types().Register<Dial>("Dial");
    runtime.scenes().SetSceneFolder(folder.path());
    for (auto _ : state) {
        if (!runtime.scenes().LoadScene("Bench")) state.SkipWithError("the scene did not load");
        state.PauseTiming();
        runtime.scenes().UnloadAll();
        state.ResumeTiming();
    }
    const int objects = 4 * static_cast<int>(state.range(0));
    state.SetItemsProcessed(state.iterations() * objects);
    state.SetComplexityN(objects);
}

void BM_SceneLoadInstances(benchmark::State& state) {
    TimeLoad(state, Instances(static_cast<int>(state.range(0))));
}
BENCHMARK(BM_SceneLoadInstances)
    ->RangeMultiplier(4)
    ->Range(64, 16384)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);

void BM_SceneLoadWrittenOut(benchmark::State& state) {
    TimeLoad(state, WrittenOut(static_cast<int>(state.range(0))));
}
BENCHMARK(BM_SceneLoadWrittenOut)
    ->RangeMultiplier(4)
    ->Range(64, 16384)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

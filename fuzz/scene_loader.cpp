// Loads a scene of arbitrary bytes whose instances may name templates of other files: the
// load must end with a scene or a clear error, never a crash, a hang or unbounded memory.
// The input is the scene file Fuzz.json, and after a NUL byte the file Other.json; the
// folder also holds Lib.json, a fixed file of templates (a panel with references, a frame
// that instances it) that both may instance.
#include <unistd.h>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Log.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/SceneData.h"
#include "platform/engine/SceneObject.h"

namespace {

struct Step {
    std::string key;
    float year = 0;
    static void DeclareFields(Engine::FieldSet<Step>& f) {
        f("key", &Step::key)("year", &Step::year);
    }
};

class Knob : public Engine::Component {
public:
    float speed = 1.0f;
    int count = 0;
    bool flag = false;
    std::string text;
    Engine::Vector3 offset{0.0f};
    Engine::Color tint = Engine::Color::White();
    Engine::LayerMask mask;
    std::vector<Step> steps;
    Engine::Ref<Engine::SceneObject> other;
    Engine::Ref<Knob> knob;
    Engine::TransformRef pivot;
    Engine::Template brick;
    Engine::Event<> onClick;
    Engine::Event<std::string> onText;
    void Click() {}
    void SetText(const std::string&) {}
    static void DeclareFields(Engine::FieldSet<Knob>& f) {
        f("speed", &Knob::speed)("count", &Knob::count)("flag", &Knob::flag)("text", &Knob::text);
        f("offset", &Knob::offset)("tint", &Knob::tint)("mask", &Knob::mask)("steps", &Knob::steps);
        f("other", &Knob::other)("knob", &Knob::knob)("pivot", &Knob::pivot)("brick", &Knob::brick);
        f("onClick", &Knob::onClick)("onText", &Knob::onText);
        f.Method("Click", &Knob::Click).Method("SetText", &Knob::SetText);
    }
};

const char* kLib = R"({
  "templates": {
    "Panel": {"components": [{"type": "Knob", "other": "Panel/Title", "knob": "Panel/Title",
                              "onClick": [{"target": "Panel/Title#Knob", "method": "Click"}]}],
              "children": [{"name": "Title", "components": [{"type": "Knob", "text": "title"}]},
                           {"name": "Icon"}]},
    "Frame": {"children": [{"template": "Panel"}, {"name": "Rim"}]}
  },
  "objects": [{"name": "Box", "components": [{"type": "Knob", "brick": "Frame"}]}]
})";

struct World {
    std::filesystem::path folder;
    Engine::Runtime runtime{std::make_unique<Engine::SteppedClock>(0.1)};
    World() {
        folder = std::filesystem::temp_directory_path() /
                 ("vospera-fuzz-scene-" + std::to_string(getpid()));
        std::filesystem::create_directories(folder);
        std::ofstream(folder / "Lib.json") << kLib;
        runtime.scenes().SetSceneFolder(folder);
        runtime.types().Register<Knob>("Knob");
    }
    ~World() {
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static World* world = new World();
    std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t nul = input.find('\0');
    std::ofstream(world->folder / "Fuzz.json", std::ios::binary | std::ios::trunc)
        << input.substr(0, nul);
    std::ofstream(world->folder / "Other.json", std::ios::binary | std::ios::trunc)
        << (nul == std::string_view::npos ? std::string_view() : input.substr(nul + 1));
    Engine::Log::ScopedCapture quiet;
    Engine::Runtime& runtime = world->runtime;
    if (Engine::Scene* scene = runtime.scenes().LoadScene("Fuzz")) {
        // Templates that code instantiates from a loaded scene build as well.
        for (Engine::SceneObject* root : scene->GetRootObjects()) {
            if (Knob* k = root->GetComponent<Knob>(); k && k->brick)
                Engine::Instantiate(k->brick, &root->transform());
        }
        runtime.Step();
    }
    runtime.scenes().UnloadAll();
    return 0;
}

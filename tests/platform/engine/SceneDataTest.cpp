#include "EngineTestUtil.h"
#include "platform/engine/Lookup.h"
#include "platform/engine/SceneLoader.h"

using namespace Engine;

namespace {

struct Stage {
    std::string key;
    float year = 0;
    static void DeclareFields(FieldSet<Stage>& f) { f("key", &Stage::key)("year", &Stage::year); }
};

class Settings : public Component {
public:
    float speed = 5.0f;
    int count = 1;
    bool flag = false;
    std::string text = "default";
    Vector3 offset{0.0f};
    Color tint = Color::White();
    LayerMask mask;
    std::vector<Stage> stages;
    Ref<SceneObject> other;
    Ref<EngineTest::Probe> probe;
    TransformRef pivot;
    Template brick;
    Event<> onClick;
    Event<std::string> onText;
    int clicks = 0;
    std::string lastText;
    void Click() { ++clicks; }
    void SetText(const std::string& t) { lastText = t; }
    static void DeclareFields(FieldSet<Settings>& f) {
        f("speed", &Settings::speed)("count", &Settings::count)("flag", &Settings::flag)(
            "text", &Settings::text);
        f("offset", &Settings::offset)("tint", &Settings::tint)("mask", &Settings::mask);
        f("stages", &Settings::stages)("other", &Settings::other)("probe", &Settings::probe);
        f("pivot", &Settings::pivot)("brick", &Settings::brick)("onClick", &Settings::onClick);
        f("onText", &Settings::onText);
        f.Method("Click", &Settings::Click).Method("SetText", &Settings::SetText);
    }
};

class SceneDataTest : public EngineTest::EngineFixture {
protected:
    SceneDataTest() {
        runtime.types().Register<Settings>("Settings");
        runtime.layers().SetLayerName(8, "POI");
    }
    std::string LoadError(const std::string& json) {
        WriteScene("Bad", json);
        Log::ScopedCapture log;
        EXPECT_EQ(runtime.scenes().LoadScene("Bad"), nullptr);
        return log->entries.empty() ? std::string() : log->entries.back().text;
    }
};

TEST_F(SceneDataTest, FieldsReferencesTemplatesAndListenersLoad) {
    WriteScene("Full", R"({
      "objects": [
        {"name": "Config", "layer": "POI", "position": [1, 2, 3], "rotation": [0, 90, 0],
         "components": [{"type": "Settings", "speed": 2.5, "count": 7, "flag": true, "text": "hi",
                         "offset": [1, 0, -1], "tint": "#FF000080", "mask": ["POI", "Water"],
                         "stages": [{"key": "a", "year": 1900}, {"key": "b"}],
                         "other": "Group/Leaf", "probe": "Group", "pivot": "Group/Leaf", "brick": "Brick",
                         "onClick": [{"target": "Config#Settings", "method": "Click"}],
                         "onText": [{"target": "Config", "method": "SetText"}]}]},
        {"name": "Group", "components": [{"type": "Probe"}], "children": [{"name": "Leaf"}]}
      ],
      "templates": {
        "Brick": {"position": [0, 1, 0], "components": [{"type": "Probe", "label": "brick"}],
                  "children": [{"name": "Stud"}]}
      }})");
    ASSERT_NE(runtime.scenes().LoadScene("Full"), nullptr);
    auto* s = FindObjectOfType<Settings>();
    ASSERT_NE(s, nullptr);
    EXPECT_FLOAT_EQ(s->speed, 2.5f);
    EXPECT_EQ(s->count, 7);
    EXPECT_TRUE(s->flag);
    EXPECT_EQ(s->text, "hi");
    EXPECT_EQ(s->offset, Vector3(1, 0, -1));
    EXPECT_FLOAT_EQ(s->tint.r, 1.0f);
    EXPECT_NEAR(s->tint.a, 128.0f / 255.0f, 1e-6);
    EXPECT_EQ(s->mask.value, (1u << 8) | (1u << 4));
    ASSERT_EQ(s->stages.size(), 2u);
    EXPECT_EQ(s->stages[1].key, "b");
    EXPECT_FLOAT_EQ(s->stages[0].year, 1900.0f);
    ASSERT_TRUE(s->other);
    EXPECT_EQ(s->other->name(), "Leaf");
    ASSERT_TRUE(s->probe);
    EXPECT_EQ(s->probe->objectName(), "Group");
    ASSERT_TRUE(s->pivot);
    EXPECT_EQ(s->pivot->sceneObject(), s->other.get());
    EXPECT_EQ(s->sceneObject()->layer(), 8);
    EXPECT_TRUE(Math::Approximately(s->transform().Forward(), Vector3(1, 0, 0), 1e-5f));

    s->onClick.Invoke();
    s->onText.Invoke("x");
    EXPECT_EQ(s->clicks, 1);
    EXPECT_EQ(s->lastText, "x");

    // Templates instantiate at their local pose under the given parent.
    journal.clear();
    SceneObject* b = Instantiate(s->brick, &s->transform());
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->name(), "Brick");
    EXPECT_EQ(b->transform().Parent(), &s->transform());
    EXPECT_EQ(b->transform().LocalPosition(), Vector3(0, 1, 0));
    EXPECT_NE(b->transform().Find("Stud"), nullptr);
    EXPECT_EQ(Take(), (std::vector<std::string>{"brick.Create", "brick.Enable"}));
    EXPECT_NE(Instantiate(s->brick), b);  // each call makes a new copy
}

TEST_F(SceneDataTest, DefaultsStayWhenTheFileSetsNothing) {
    WriteScene("Plain", R"({"objects": [{"name": "C", "components": [{"type": "Settings"}]}]})");
    runtime.scenes().LoadScene("Plain");
    auto* s = FindObjectOfType<Settings>();
    ASSERT_NE(s, nullptr);
    EXPECT_FLOAT_EQ(s->speed, 5.0f);
    EXPECT_EQ(s->text, "default");
    EXPECT_FALSE(s->other);
    EXPECT_FALSE(s->brick);
}

TEST_F(SceneDataTest, ErrorsNameTheFileAndTheObjectPath) {
    struct Case {
        const char* json;
        const char* expected;
    };
    const Case cases[] = {
        {R"({"objects": [)", "malformed"},
        {R"({"objects": [{"name": "A", "children": [{"name": "B", "components": [{"type": "Nope"}]}]}]})",
         "A/B: unknown component type 'Nope'"},
        {R"({"objects": [{"name": "A", "components": [{"type": "Settings", "sped": 1}]}]})",
         "A: Settings has no field 'sped'"},
        {R"({"objects": [{"name": "A", "components": [{"type": "Settings", "speed": "fast"}]}]})",
         "A: Settings.speed: expected a number"},
        {R"({"objects": [{"name": "A", "components": [{"type": "Settings", "count": 1.5}]}]})",
         "Settings.count: expected a whole number"},
        {R"({"objects": [{"name": "A", "components": [{"type": "Settings", "other": "Missing"}]}]})",
         "A: Settings.other: no object at 'Missing'"},
        {R"({"objects": [{"name": "A", "components": [{"type": "Settings", "probe": "A"}]}]})",
         "no component of type"},
        {R"({"objects": [{"name": "A", "components": [{"type": "Settings", "brick": "None"}]}]})",
         "no template named 'None'"},
        {R"({"objects": [{"name": "A", "components": [{"type": "Settings",
             "onClick": [{"target": "A", "method": "Fly"}]}]}]})",
         "Settings has no method 'Fly'"},
        {R"({"objects": [{"name": "A", "layer": "Nowhere"}]})", "unknown layer 'Nowhere'"},
        {R"({"objects": [{"name": "A", "colour": 1}]})", "unknown object key 'colour'"},
        {R"({"things": []})", "unknown top-level key 'things'"},
    };
    for (const Case& c : cases) {
        std::string error = LoadError(c.json);
        EXPECT_NE(error.find("Bad.json"), std::string::npos) << error;
        EXPECT_NE(error.find(c.expected), std::string::npos)
            << "expected '" << c.expected << "' in: " << error;
    }
    // A failed load leaves nothing behind.
    EXPECT_EQ(runtime.scenes().sceneCount(), 0);
    EXPECT_EQ(FindObjectOfType<Settings>(true), nullptr);
}

// Files that would recurse without end, or deep enough to exhaust the stack, are refused
// with an error that names the file, and the loader stays usable.
TEST_F(SceneDataTest, CyclicTemplatesAndDeepNestingAreRefused) {
    auto nestedChildren = [](int depth) {
        std::string json = R"({"objects": [)";
        for (int i = 0; i < depth; ++i) json += R"({"name": "N", "children": [)";
        for (int i = 0; i < depth; ++i) json += "]}";
        return json + "]}";
    };
    auto nestedLists = [](int depth) {
        return R"({"objects": [{"name": "A", "components": [{"type": "Settings", "stages": )" +
               std::string(depth, '[') + std::string(depth, ']') + "}]}]}";
    };
    struct Case {
        std::string json;
        const char* expected;
    };
    const Case cases[] = {
        {R"({"templates": {"Loop": {"children": [{"template": "Loop"}]}},
             "objects": [{"template": "Loop"}]})",
         "the template contains itself: Loop -> Loop"},
        {R"({"templates": {"Ping": {"children": [{"template": "Pong"}]},
                           "Pong": {"children": [{"template": "Ping"}]}},
             "objects": [{"name": "Top", "children": [{"template": "Ping"}]}]})",
         "the template contains itself: Ping -> Pong -> Ping"},
        {nestedChildren(5000), "nested deeper than"},
        {nestedLists(100000), "nested deeper than"},
    };
    for (const Case& c : cases) {
        std::string error = LoadError(c.json);
        EXPECT_NE(error.find("Bad.json"), std::string::npos) << error;
        EXPECT_NE(error.find(c.expected), std::string::npos)
            << "expected '" << c.expected << "' in: " << error.substr(0, 300);
        EXPECT_LT(error.size(), 400u) << "the error should stay readable";
    }
    // Nesting within the bound still loads, and so does a template used twice side by side.
    WriteScene("Deep", nestedChildren(SceneLoader::kMaxDepth));
    EXPECT_NE(runtime.scenes().LoadScene("Deep"), nullptr);
    WriteScene("Twice", R"({"templates": {"Leaf": {}, "Pair": {"children": [
                               {"template": "Leaf"}, {"template": "Leaf"}]}},
                           "objects": [{"template": "Pair"}, {"template": "Pair"}]})");
    EXPECT_NE(runtime.scenes().LoadScene("Twice"), nullptr);
}

// A value of the wrong kind is shown in the error, cut to a readable length.
TEST_F(SceneDataTest, ALongWrongValueIsCutInTheError) {
    std::string error = LoadError(R"({"objects": [{"name": "A", "components": [{"type": "Settings",
        "speed": ")" + std::string(100000, 'x') +
                                  R"("}]}]})");
    EXPECT_NE(error.find("A: Settings.speed: expected a number, got \"xxx"), std::string::npos)
        << error.substr(0, 300);
    EXPECT_LT(error.size(), 400u);
}

}  // namespace

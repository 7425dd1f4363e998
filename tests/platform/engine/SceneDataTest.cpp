/*
 * Loads scene JSON, from files written by the tests or from text in memory, and checks the
 * objects, field values, references and listeners that come out, or the error text when a load is
 * refused. Settings stands at the centre: it declares fields of many kinds and two methods, and
 * the fixture registers it before a scene can name it. Successful loads are inspected by finding
 * components or walking object paths, while LoadError turns a failed load into its logged message.
 * The template tests build on the same fixture and add a shared file, Lib, whose templates other
 * scenes instance, edit and misuse.
 */
#include "EngineTestUtil.h"
#include "platform/engine/Lookup.h"
#include "platform/engine/SceneLoader.h"

#include <map>
#include <optional>

using namespace Engine;

namespace {

// Element type of the stages list. An entry may leave out a key, as {"key": "b"} does.
struct Stage {
    std::string key;
    float year = 0;
    static void DeclareFields(FieldSet<Stage>& f) { f("key", &Stage::key)("year", &Stage::year); }
};

// Target component for the loader, with plain values, a list of structs, references, a template
// and events, so that one scene can exercise all these conversions.
class Settings : public Component {
public:
    // Speed, count and text start from values other than zero or empty, so a load that wrongly
    // cleared an unmentioned field could be told from one that left it alone.
    float speed = 5.0f;
    int count = 1;
    bool flag = false;
    std::string text = "default";
    Vector3 offset{0.0f};
    Color tint = Color::White();
    LayerMask mask;
    std::vector<Stage> stages;
    // References are written in JSON as object paths. For other and pivot the object is enough,
    // but probe also needs a component of its type on that object, or the load fails.
    Ref<SceneObject> other;
    Ref<EngineTest::Probe> probe;
    TransformRef pivot;
    Template brick;
    Event<> onClick;
    Event<std::string> onText;
    // Clicks and lastText are not declared as fields, so a scene cannot set them; they change only
    // when a listener calls Click or SetText.
    int clicks = 0;
    std::string lastText;
    void Click() { ++clicks; }
    void SetText(const std::string& t) { lastText = t; }
    // The strings given here are the keys a scene file must use. A key that is not declared is
    // refused by name, as the 'sped' case shows.
    static void DeclareFields(FieldSet<Settings>& f) {
        f("speed", &Settings::speed)("count", &Settings::count)("flag", &Settings::flag)(
            "text", &Settings::text);
        f("offset", &Settings::offset)("tint", &Settings::tint)("mask", &Settings::mask);
        f("stages", &Settings::stages)("other", &Settings::other)("probe", &Settings::probe);
        f("pivot", &Settings::pivot)("brick", &Settings::brick)("onClick", &Settings::onClick);
        f("onText", &Settings::onText);
        // Listeners in a file name their method by these strings; a name that is not registered,
        // such as 'Fly', fails the load.
        f.Method("Click", &Settings::Click).Method("SetText", &Settings::SetText);
    }
};

class SceneDataTest : public EngineTest::EngineFixture {
protected:
    // Both names must be known before a load: scenes say "type": "Settings" and "layer": "POI",
    // and unknown types and layers are errors.
    SceneDataTest() {
        runtime.types().Register<Settings>("Settings");
        runtime.layers().SetLayerName(8, "POI");
    }
    // Writes the text as scene Bad, expects the load to return null and gives back the last logged
    // message. If nothing was logged the result is empty, so the caller's searches fail with a
    // readable report instead of reading from an empty list.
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
    // The last two hex digits of #FF000080 are the alpha: 0x80 is 128, so 128 / 255, about 0.502.
    EXPECT_NEAR(s->tint.a, 128.0f / 255.0f, 1e-6);
    // POI is layer 8, set in the fixture, and Water is expected at layer 4, so the mask is 256 +
    // 16 = 272.
    EXPECT_EQ(s->mask.value, (1u << 8) | (1u << 4));
    ASSERT_EQ(s->stages.size(), 2u);
    EXPECT_EQ(s->stages[1].key, "b");
    EXPECT_FLOAT_EQ(s->stages[0].year, 1900.0f);
    // Config stands before Group in the file, so its references point at objects listed later and
    // can only be filled in once those exist.
    ASSERT_TRUE(s->other);
    EXPECT_EQ(s->other->name(), "Leaf");
    ASSERT_TRUE(s->probe);
    EXPECT_EQ(s->probe->objectName(), "Group");
    ASSERT_TRUE(s->pivot);
    EXPECT_EQ(s->pivot->sceneObject(), s->other.get());
    EXPECT_EQ(s->sceneObject()->layer(), 8);
    // A turn of 90 degrees about the y axis carries forward from +z to +x; the tolerance covers
    // rounding in the rotation.
    EXPECT_TRUE(Math::Approximately(s->transform().Forward(), Vector3(1, 0, 0), 1e-5f));

    // One listener names its target as Config#Settings and the other just as Config; both must
    // reach this component, and the second must pass its argument on.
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
    // The parent stands at (1, 2, 3) and is rotated, yet the local position is still the
    // template's own (0, 1, 0).
    EXPECT_EQ(b->transform().LocalPosition(), Vector3(0, 1, 0));
    EXPECT_NE(b->transform().Find("Stud"), nullptr);
    // The journal was cleared just before, so it holds only what the new copy's Probe reported:
    // created first, then enabled.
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
    // References and templates that were never set test as false, which lets code check them
    // before use.
    EXPECT_FALSE(s->other);
    EXPECT_FALSE(s->brick);
}

TEST_F(SceneDataTest, ErrorsNameTheFileAndTheObjectPath) {
    struct Case {
        const char* json;
        const char* expected;
    };
    // Each text has a single mistake, and expected is a fragment of the message it must cause. The
    // fragments with a path, such as A/B, also check that nested objects are named from their root
    // down.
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
    // Every case overwrites the same scene, which is why each message must contain Bad.json.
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
    // Builds a chain of objects, each the only child of the one before. Depth 2 gives an N holding
    // an N whose children list is empty.
    auto nestedChildren = [](int depth) {
        std::string json = R"({"objects": [)";
        for (int i = 0; i < depth; ++i) json += R"({"name": "N", "children": [)";
        for (int i = 0; i < depth; ++i) json += "]}";
        return json + "]}";
    };
    // Nests brackets inside one field value instead of nesting objects, so the depth limit has to
    // hold for plain JSON values too.
    auto nestedLists = [](int depth) {
        return R"({"objects": [{"name": "A", "components": [{"type": "Settings", "stages": )" +
               std::string(depth, '[') + std::string(depth, ']') + "}]}]}";
    };
    struct Case {
        std::string json;
        const char* expected;
    };
    // In the second case Top is an ordinary object and does not appear in the reported chain,
    // which starts at the first template that repeats and ends at its repetition.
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
        // The bracket case alone is a file of more than 200000 characters, so the message must not
        // carry its input along.
        EXPECT_LT(error.size(), 400u) << "the error should stay readable";
    }
    // Nesting within the bound still loads, and so does a template used twice side by side.
    WriteScene("Deep", nestedChildren(SceneLoader::kMaxDepth));
    // A depth of exactly kMaxDepth is accepted; the limit itself is still allowed.
    EXPECT_NE(runtime.scenes().LoadScene("Deep"), nullptr);
    WriteScene("Twice", R"({"templates": {"Leaf": {}, "Pair": {"children": [
                               {"template": "Leaf"}, {"template": "Leaf"}]}},
                           "objects": [{"template": "Pair"}, {"template": "Pair"}]})");
    // Leaf and Pair each occur twice without containing themselves. A cycle check must therefore
    // look at the templates currently being expanded, not at all those seen so far.
    EXPECT_NE(runtime.scenes().LoadScene("Twice"), nullptr);
}

// The shared file of the template tests: a panel with a title and an icon, a frame that
// holds a panel, and a root object that others instance by name.
const char* kLibrary = R"({
  "templates": {
    "Panel": {"components": [{"type": "Settings", "speed": 1, "text": "panel", "other": "Panel/Title",
                              "probe": "Marker"}],
              "children": [{"name": "Title", "components": [{"type": "Settings", "text": "title"}]},
                           {"name": "Icon", "components": [{"type": "Probe", "label": "icon"}]}]},
    "Frame": {"children": [{"template": "Panel"}, {"name": "Rim"}]},
    "Variant": {"template": "Panel", "name": "Variant",
                "add": [{"under": "Title", "objects": [{"name": "Badge",
                                                        "components": [{"type": "Settings"}]}]}]}
  },
  "objects": [{"name": "Box", "components": [{"type": "Probe", "label": "box"}]}]
})";

// Adds the Lib file and path helpers to the fixture. Scenes that instance Lib's Panel successfully
// also need an object called Marker, because the panel's probe field refers to one outside the
// template.
class SceneTemplateTest : public SceneDataTest {
protected:
    SceneTemplateTest() { WriteScene("Lib", kLibrary); }
    // Accepts null, so a path that At cannot find becomes a failed assertion in the test and not a
    // crash.
    static Settings* SettingsOf(SceneObject* o) {
        return o ? o->GetComponent<Settings>() : nullptr;
    }
    // Finds an object in the active scene by path. For "A/Title" the root must be named A and
    // Title is looked up below it; a path without a slash gives the root itself. When the rest is
    // not found under one root, later roots of the same name are still tried, and null means none
    // matched.
    static SceneObject* At(const char* path) {
        for (SceneObject* root : Runtime::Current().scenes().GetActiveScene()->GetRootObjects()) {
            std::string_view p(path);
            auto slash = p.find('/');
            if (root->name() != p.substr(0, slash)) continue;
            if (slash == std::string_view::npos) return root;
            if (Transform* t = root->transform().Find(p.substr(slash + 1))) return t->sceneObject();
        }
        return nullptr;
    }
    // Names come in child order, so comparisons also check where an added object was inserted. A
    // null object gives an empty list.
    static std::vector<std::string> ChildNames(SceneObject* o) {
        std::vector<std::string> names;
        for (std::size_t i = 0; o && i < o->transform().ChildCount(); ++i)
            names.push_back(o->transform().GetChild(i)->sceneObject()->name());
        return names;
    }
};

// An instance of another file's template, with fields overridden, objects added and removed,
// and references that stay inside each instance.
TEST_F(SceneTemplateTest, InstancesOfOtherFilesTakeOverridesAdditionsAndRemovals) {
    // The overrides of A mention Title/Extra, which only its add list creates, so additions have
    // to be in place before override paths are looked up, whatever the order of keys in the file.
    WriteScene("Main", R"({"objects": [
      {"template": "Lib#Panel", "name": "A", "position": [1, 0, 0],
       "overrides": {"#Settings": {"speed": 3},
                     "Title#Settings": {"text": "over", "count": 4},
                     "Title": {"active": false, "tag": "Label"},
                     "Title/Extra#Settings": {"count": 9}},
       "add": [{"under": "Title", "objects": [{"name": "Extra", "components": [{"type": "Settings"}]}]},
               {"before": "Icon", "objects": [{"name": "Mid"}]}],
       "remove": ["Icon"],
       "components": [{"type": "Probe", "label": "added"}]},
      {"template": "Lib#Panel", "name": "B"},
      {"template": "Lib#Frame", "name": "F",
       "overrides": {"Panel/Title#Settings": {"text": "deep"}, "Panel": {"active": false}},
       "add": [{"under": "Panel/Title", "objects": [{"name": "Badge"}]}],
       "remove": ["Panel/Icon", "Panel#Settings"]},
      {"template": "Lib#Box", "name": "Box2"},
      {"template": "Lib#Variant", "overrides": {"Title/Badge#Settings": {"text": "mine"}}},
      {"name": "Marker", "components": [{"type": "Probe", "label": "marker"}]}
    ]})");
    ASSERT_NE(runtime.scenes().LoadScene("Main"), nullptr);

    Settings* a = SettingsOf(At("A"));
    ASSERT_NE(a, nullptr);
    EXPECT_FLOAT_EQ(a->speed, 3.0f);
    EXPECT_EQ(a->text, "panel");  // fields not overridden keep the template's values
    // The position is given on the instance itself, beside the overrides, and applies to the
    // instance's root.
    EXPECT_EQ(At("A")->transform().LocalPosition(), Vector3(1, 0, 0));
    Settings* aTitle = SettingsOf(At("A/Title"));
    ASSERT_NE(aTitle, nullptr);
    EXPECT_EQ(aTitle->text, "over");
    EXPECT_EQ(aTitle->count, 4);
    EXPECT_FALSE(At("A/Title")->activeSelf());
    EXPECT_EQ(At("A/Title")->tag(), "Label");
    // Overrides reach objects the instance adds, and ones an instance inside adds.
    ASSERT_NE(SettingsOf(At("A/Title/Extra")), nullptr);
    EXPECT_EQ(SettingsOf(At("A/Title/Extra"))->count, 9);
    ASSERT_NE(SettingsOf(At("Variant/Title/Badge")), nullptr);
    // Badge comes from the add list in Variant's own definition, so this edit passes through two
    // layers: the scene's instance of Variant and Variant's instance of Panel.
    EXPECT_EQ(SettingsOf(At("Variant/Title/Badge"))->text, "mine");
    // Mid is added before Icon while Icon is removed by the same instance. The insertion point
    // must be found before the removal, or the add would have no child to refer to.
    EXPECT_EQ(ChildNames(At("A")), (std::vector<std::string>{"Title", "Mid"}));
    // Components listed on an instance join the template's: A has the panel's Settings and this
    // Probe.
    EXPECT_NE(At("A")->GetComponent<EngineTest::Probe>(), nullptr);

    // Each instance's references resolve inside it (by the template's name, though the
    // instance is renamed), and references out of it reach a scene object built after it.
    EXPECT_EQ(a->other.get(), At("A/Title"));
    Settings* b = SettingsOf(At("B"));
    ASSERT_NE(b, nullptr);
    EXPECT_FLOAT_EQ(b->speed, 1.0f);
    EXPECT_EQ(b->other.get(), At("B/Title"));
    // The text override on A's title must not leak into the shared template, so B still shows the
    // original.
    EXPECT_EQ(SettingsOf(At("B/Title"))->text, "title");
    EXPECT_EQ(ChildNames(At("B")), (std::vector<std::string>{"Title", "Icon"}));
    ASSERT_TRUE(b->probe);
    EXPECT_EQ(b->probe->objectName(), "Marker");

    // Edits reach through an instance inside the template.
    EXPECT_EQ(SettingsOf(At("F/Panel/Title"))->text, "deep");
    EXPECT_FALSE(At("F/Panel")->activeSelf());
    EXPECT_NE(At("F/Panel/Title/Badge"), nullptr);
    // Removing Panel#Settings takes away only the component; the Panel object and its Title stay.
    EXPECT_EQ(SettingsOf(At("F/Panel")), nullptr);
    EXPECT_EQ(ChildNames(At("F")), (std::vector<std::string>{"Panel", "Rim"}));
    EXPECT_EQ(ChildNames(At("F/Panel")), (std::vector<std::string>{"Title"}));

    // A root object of another file is a template too.
    ASSERT_NE(At("Box2"), nullptr);
    EXPECT_EQ(At("Box2")->GetComponent<EngineTest::Probe>()->label, "box");
}

// A template field may name another file's template; code instantiates it after the load,
// with the instance's references resolved inside the new copy.
TEST_F(SceneTemplateTest, ATemplateFieldNamesAnotherFilesTemplate) {
    WriteScene("Main", R"({"objects": [
      {"name": "Spawner", "components": [{"type": "Settings", "brick": "Lib#Frame"}]},
      {"name": "Marker", "components": [{"type": "Probe"}]}]})");
    ASSERT_NE(runtime.scenes().LoadScene("Main"), nullptr);
    Settings* spawner = SettingsOf(At("Spawner"));
    ASSERT_NE(spawner, nullptr);
    ASSERT_TRUE(spawner->brick);
    // The copy is made after the load has finished, so the field must keep enough to build Lib's
    // Frame, including the Panel instance nested in it.
    SceneObject* copy = Instantiate(spawner->brick, &spawner->transform());
    ASSERT_NE(copy, nullptr);
    Transform* panel = copy->transform().Find("Panel");
    ASSERT_NE(panel, nullptr);
    Settings* s = SettingsOf(panel->sceneObject());
    ASSERT_NE(s, nullptr);
    // The title is looked up through this copy's own panel, so a reference to any other Title
    // would fail the comparison.
    EXPECT_EQ(s->other.get(), panel->Find("Title")->sceneObject());
}

// Every other file is read and parsed once per load, however often it is instanced.
TEST_F(SceneTemplateTest, EachFileIsReadOncePerLoad) {
    // Counts requests by file name. Names the source does not know are counted as well, so an
    // unexpected request would show up as an extra entry in the comparison.
    std::map<std::string, int> reads;
    // Takes the place of the scene folder: the loader asks for a file by its bare name, and an
    // empty optional means there is no such file.
    SceneFileSource source = [&reads](std::string_view name) -> std::optional<std::string> {
        ++reads[std::string(name)];
        if (name == "Lib") return std::string(kLibrary);
        if (name == "Wrap")
            return std::string(R"({"templates": {"W": {"children": [{"template": "Lib#Frame"},
                                                                  {"template": "Lib#Box"}]}}})");
        return std::nullopt;
    };
    const std::string text = R"({"objects": [{"template": "Lib#Panel"}, {"template": "Wrap#W"},
                                  {"template": "Wrap#W"}, {"template": "Lib#Box"},
                                  {"name": "Marker", "components": [{"type": "Probe"}]}]})";
    Scene& scene = EmptyScene();
    // Build is called directly here and not through LoadScene, so the test holds the build guard
    // itself for as long as the loader works.
    Runtime::BuildGuard guard(runtime);
    SceneLoader loader(runtime.types());
    std::vector<Component*> created =
        loader.Build(scene, SceneLoader::Parse(text, "Mem.json"), "Mem.json", source);
    EXPECT_EQ(reads, (std::map<std::string, int>{{"Lib", 1}, {"Wrap", 1}}));
    // Panel (2 Settings + Probe), twice Wrap (Frame's panel 3 + Box 1), Box 1, Marker 1.
    EXPECT_EQ(created.size(), 3u + 2u * 4u + 1u + 1u);
}

// Every way an instance can go wrong is refused with an error naming the file and the
// object path, and the load leaves nothing behind.
TEST_F(SceneTemplateTest, TemplateErrorsNameTheFileAndThePath) {
    // Neither file is circular by itself; the loop closes only across the two, so the check must
    // follow template names together with their files.
    WriteScene("CycleA", R"({"templates": {"T": {"children": [{"template": "CycleB#U"}]}}})");
    WriteScene("CycleB", R"({"templates": {"U": {"children": [{"template": "CycleA#T"}]}}})");
    // Makes templates T0, T1 and so on, each with the next as its child and the last one empty.
    // With a limit of 100 that is T0 to T105, or 106 levels without any cycle, so only the depth
    // limit can stop it.
    std::string chain = R"({"templates": {)";
    for (int i = 0; i < SceneLoader::kMaxDepth + 5; ++i)
        chain += "\"T" + std::to_string(i) + R"(": {"children": [{"template": "T)" +
                 std::to_string(i + 1) + "\"}]},";
    chain += "\"T" + std::to_string(SceneLoader::kMaxDepth + 5) + "\": {}}}";
    WriteScene("Chain", chain);
    WriteScene("Broken",
               R"({"templates": {"X": {"components": [{"type": "Settings", "sped": 1}]}}})");
    // O carries an add value that is an object instead of a list, and N is a bare number. Both
    // matter once an instance tries to put its own edits on top of them.
    WriteScene("Odd", R"({"templates": {"O": {"children": [{"template": "Lib#Panel", "add": {}}]},
                                        "N": 5}})");

    struct Case {
        const char* json;
        const char* expected;
        // Used where the message has the scene folder's path in the middle, which the test cannot
        // spell out; the parts before and after it are checked separately.
        const char* alsoExpected = "";
    };
    // Messages name the file where the mistake stands. A bad edit in the scene gives Bad.json,
    // while a misspelt field inside a template, or an edit handed down to an inner instance, is
    // reported with the template's file and name.
    const Case cases[] = {
        {R"({"objects": [{"name": "G", "children": [{"template": "Nope#X"}]}]})",
         "Bad.json: G: template 'Nope#X': ", "/Nope.json: no such scene file"},
        {R"({"objects": [{"template": "Lib#Missing"}]})",
         "Bad.json: no template named 'Lib#Missing'"},
        {R"({"objects": [{"template": "../Lib#Panel"}]})", "'../Lib' is not a scene file name"},
        {R"({"objects": [{"template": "Lib#Panel", "name": "P",
                          "overrides": {"Title/Nope#Settings": {"speed": 2}}}]})",
         "Bad.json: P: template Lib#Panel: override 'Title/Nope#Settings': no object 'Title/Nope'"},
        {R"({"objects": [{"template": "Lib#Panel", "overrides": {"Title#Probe": {"label": "x"}}}]})",
         "Bad.json: Panel: template Lib#Panel: override 'Title#Probe': no Probe component on "
         "'Title'"},
        {R"({"objects": [{"template": "Lib#Panel", "overrides": {"Title#Settings": {"sped": 2}}}]})",
         "override 'Title#Settings': Settings has no field 'sped'"},
        {R"({"objects": [{"template": "Lib#Panel", "overrides": {"#Settings": {"type": "Probe"}}}]})",
         "override '#Settings': a component's type cannot be overridden"},
        {R"({"objects": [{"template": "Lib#Panel", "overrides": {"Icon": {"colour": 1}}}]})",
         "override 'Icon': 'colour' is not an object property"},
        {R"({"objects": [{"template": "Lib#Panel", "overrides": {"Icon#Probe": 3}}]})",
         "override 'Icon#Probe': expected an object of fields"},
        // An edit that reaches into an instance inside is checked when that instance is built.
        {R"({"objects": [{"template": "Lib#Frame", "overrides": {"Panel/Title#Settings": {"sped": 2}}}]})",
         "Lib.json (template Lib#Frame): Frame/Panel: template Lib#Panel: override "
         "'Title#Settings': "
         "Settings has no field 'sped'"},
        {R"({"objects": [{"template": "Lib#Frame", "overrides": {"Panel/Nope#Settings": {}}}]})",
         "override 'Nope#Settings': no object 'Nope'"},
        {R"({"objects": [{"template": "Lib#Panel", "remove": ["Ghost"]}]})",
         "template Lib#Panel: remove 'Ghost': no object 'Ghost'"},
        {R"({"objects": [{"template": "Lib#Panel", "remove": ["Icon#Settings"]}]})",
         "remove 'Icon#Settings': no Settings component on 'Icon'"},
        {R"({"objects": [{"template": "Lib#Panel", "remove": [""]}]})",
         "remove '': an instance cannot remove its own root"},
        {R"({"objects": [{"template": "Lib#Panel", "add": [{"under": "Ghost", "objects": []}]}]})",
         "add under 'Ghost': no object 'Ghost'"},
        {R"({"objects": [{"template": "Lib#Panel", "add": [{"before": "Ghost", "objects": [{}]}]}]})",
         "add under the root: no child 'Ghost' to add before"},
        {R"({"objects": [{"template": "Lib#Panel", "add": [{"objects": [{"name": "N", "colour": 1}]}]}]})",
         "Lib.json (template Lib#Panel): Panel: unknown object key 'colour'"},
        {R"({"objects": [{"template": "Lib#Panel", "colour": 1}]})",
         "unknown instance key 'colour'"},
        {R"({"objects": [{"template": "CycleA#T"}]})",
         "the template contains itself: CycleA#T -> CycleB#U -> CycleA#T"},
        {R"({"objects": [{"template": "Chain#T0"}]})", "objects nested deeper than 100 levels"},
        {R"({"objects": [{"template": "Odd#O", "add": [{"under": "Panel", "objects": []}]}]})",
         "Bad.json: O: template Odd#O: edits of the wrong kind"},
        {R"({"objects": [{"template": "Odd#N", "remove": ["A"]}]})",
         "Bad.json: N: template Odd#N must be a JSON object to be edited"},
        {R"({"objects": [{"template": "Broken#X"}]})",
         "Broken.json (template Broken#X): X: Settings has no field 'sped'"},
        {R"({"objects": [{"name": "A", "components": [{"type": "Settings", "brick": "Nope#X"}]}]})",
         "Bad.json: A: Settings.brick: template 'Nope#X': ", "/Nope.json: no such scene file"},
    };
    for (const Case& c : cases) {
        std::string error = LoadError(c.json);
        EXPECT_NE(error.find(c.expected), std::string::npos)
            << "expected '" << c.expected << "' in: " << error.substr(0, 400);
        EXPECT_NE(error.find(c.alsoExpected), std::string::npos)
            << "expected '" << c.alsoExpected << "' in: " << error.substr(0, 400);
        // Written out in full, the path from T0 to T99 in the Chain case would take 389 characters
        // before any message text, so long paths must be shortened to stay under this limit.
        EXPECT_LT(error.size(), 400u) << "the error should stay readable";
    }
    // Checked once after all the cases: had any of the failed loads left a scene behind, it would
    // be counted here.
    EXPECT_EQ(runtime.scenes().sceneCount(), 0);
    EXPECT_EQ(FindObjectOfType<Settings>(true), nullptr);
}

// Templates used many times inside templates used many times would grow without bound; the
// load stops at the loader's object budget with an error instead.
TEST_F(SceneTemplateTest, AnInstanceTreeBeyondTheObjectBudgetIsRefused) {
    std::string text = R"({"templates": {"L0": {})";
    // Each level holds ten instances of the one below, so L6 stands for 10^6 copies of L0, and
    // 1111111 objects with the levels between. The text stays small and the nesting is only seven
    // deep, so the depth limit does not catch it.
    for (int level = 1; level <= 6; ++level) {
        text += ", \"L" + std::to_string(level) + R"(": {"children": [)";
        for (int i = 0; i < 10; ++i)
            text += std::string(i ? ", " : "") + R"({"template": "L)" + std::to_string(level - 1) +
                    "\"}";
        text += "]}";
    }
    text += R"(}, "objects": [{"template": "L6"}]})";
    Scene& scene = EmptyScene();
    Runtime::BuildGuard guard(runtime);
    // The second argument sets the object budget; 5000 is far below what the text asks for and
    // keeps the test quick.
    SceneLoader loader(runtime.types(), 5000);
    // Build reports a refusal by throwing SceneDataError, unlike LoadScene, which logs the error
    // and returns null.
    try {
        loader.Build(scene, SceneLoader::Parse(text, "Wide.json"), "Wide.json");
        ADD_FAILURE() << "a million objects were built";
    } catch (const SceneDataError& e) {
        EXPECT_NE(std::string(e.what()).find("more than 5000 objects"), std::string::npos)
            << e.what();
    }
    // Shows that building stopped at the budget and the tree was not finished first; the one extra
    // leaves room for an object made just before the limit is noticed.
    EXPECT_LE(scene.objects().size(), 5001u);
}

// A value of the wrong kind is shown in the error, cut to a readable length.
TEST_F(SceneDataTest, ALongWrongValueIsCutInTheError) {
    std::string error = LoadError(R"({"objects": [{"name": "A", "components": [{"type": "Settings",
        "speed": ")" + std::string(100000, 'x') +
                                  R"("}]}]})");
    // The quotation mark before the x's is part of the expected text: the wrong value is shown in
    // its JSON form, so a string can be told from other kinds.
    EXPECT_NE(error.find("A: Settings.speed: expected a number, got \"xxx"), std::string::npos)
        << error.substr(0, 300);
    EXPECT_LT(error.size(), 400u);
}

}  // namespace

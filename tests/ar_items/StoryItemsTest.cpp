/*
 * Plays the peat cutter, the loom and the base story item through their scripts, pick by pick and
 * frame by frame. Each scene is a JSON string: StoryItem() lays out the item, its story objects
 * and its timeline directors, and Fields(), PeatFields() and LoomFields() wire the item's fields
 * to them by path. The tests then follow one rhythm: pick an object, wait with UntilEnded() for a
 * timeline to stop, and run one more frame in which the item's coroutine takes its next step. A
 * check placed before or after that extra frame therefore tests a different moment of the script.
 */
#include <string>
#include <vector>

#include "ar_items/ARItemStoryDefault.h"
#include "ar_items/ARItemStoryTorfstecher.h"
#include "ar_items/ARItemStoryWebstuhl.h"
#include "platform/core/Log.h"
#include "platform/physics/Collider.h"
#include "platform/timeline/TimelineDirector.h"
#include "tests/ar_items/StoryTestUtil.h"

using namespace Engine;
using AugmentedReality::Items::ARItemStoryDefault;
using AugmentedReality::Items::ARItemStoryTorfstecher;
using AugmentedReality::Items::ARItemStoryWebstuhl;
using AugmentedReality::Poi::StoryPoi;

namespace {

// A point of interest that is not a story object.
class OtherPoi : public AugmentedReality::Poi::BasePoi {
public:
    // The bodies do nothing because the raycast test needs only the type: an object that
    // RaycastPoi() finds and RaycastStoryPoi() drops.
    void GazeOn() override {}
    void GazeOff() override {}
    void Show() override {}
    void Hide(bool) override {}
    void UpdateScale(float) override {}
};

// An item of the given kind: floor, indicator, story objects (a sphere collider on the
// "POI" layer, 1 m apart along x, 2 m in front of the origin) and one 0.3 s timeline
// director per name, on "Timelines/Timeline<name>".
std::string StoryItem(const std::string& kind, const std::vector<std::string>& objects,
                      const std::vector<std::string>& directors, const std::string& fields) {
    std::string children;
    float x = 0.0f;
    for (const std::string& o : objects) {
        // Every entry begins with a comma, as the floor always stands before it in the list; an
        // empty object list thus still gives valid JSON. A name that starts with "Other" gets the
        // type OtherPoi, any other name StoryPoi.
        children += R"(, {"name": ")" + o + R"(", "layer": "POI", "position": [)" +
                    std::to_string(x) + R"(, 0, 2], "components": [{"type": ")" +
                    (o.rfind("Other", 0) == 0 ? "OtherPoi" : "StoryPoi") +
                    R"("}, {"type": "SphereCollider", "radius": 0.2}],
                      "children": [{"name": "Model"}]})";
        x += 1.0f;
    }
    std::string timelines;
    for (const std::string& d : directors) {
        // Nothing precedes the timelines in their list, so here the comma goes only between
        // entries.
        if (!timelines.empty()) timelines += ",";
        // The "Timeline" prefix keeps a director apart from the story object of the same name:
        // "Torfspaten" is the object, "TimelineTorfspaten" its director. D() adds the same prefix
        // when looking one up.
        timelines += R"({"name": "Timeline)" + d + R"(", "components": [{"type": "TimelineDirector",
            "playableAsset": {"duration": 0.3, "tracks": []}}]})";
    }
    // The extra fields follow directly after indicatorAnchor's value, so they must be empty or
    // begin with a comma, as Fields() makes them.
    return R"({"objects": [{"name": "Item", "components": [{"type": ")" + kind +
           R"(", "itemAnchor": "Item/Anchor", "indicatorAnchor": "Item/Indicator")" + fields +
           R"(}],
      "children": [
        {"name": "Anchor", "children": [
          {"name": "Floor", "layer": 9, "components": [{"type": "MeshRenderer", "mesh": "Plane"}]})" +
           children + R"(,
          {"name": "Timelines", "children": [)" +
           timelines + R"(]}]},
        {"name": "Indicator", "children": [{"name": "Marker", "components": [{"type": "CanvasGroup"}]}]}]}]})";
}

class StoryItemsTest : public StoryTest::StoryFixture {
protected:
    StoryItemsTest() {
        // The layer name and the type must be known before a scene is loaded, since the JSON
        // refers to both by name.
        runtime.layers().SetLayerName(8, "POI");
        runtime.types().Register<OtherPoi, AugmentedReality::Poi::BasePoi>("OtherPoi");
    }
    // Loads the JSON as the scene and returns the component of the object named "Item", the name
    // StoryItem() gives its root.
    template <class T>
    T* LoadItem(const std::string& json) {
        EXPECT_NE(Load("Story", json), nullptr);
        T* item = Get<T>("Item");
        runtime.Step();  // the first frame hides it
        return item;
    }
    TimelineDirector* D(const std::string& name) {
        return Get<TimelineDirector>("Timeline" + name);
    }
    StoryPoi* P(const std::string& name) { return Get<StoryPoi>(name); }
    bool Playing(const std::string& name) { return D(name)->state() == PlayState::Playing; }
    // Steps until the director has ended (it must have been playing).
    void UntilEnded(const std::string& name) {
        // Without this check a timeline that never started would pass as ended.
        ASSERT_TRUE(Playing(name)) << name;
        // Returns as soon as the director has stopped, and fails if that doesn't happen within the
        // bound. The item's answer to the end is mostly checked one Step() later.
        ASSERT_TRUE(runtime.StepUntil([&] { return !Playing(name); }, 20)) << name;
    }
    // Returns the names in the order they were given. Comparing with a list of one name proves
    // both that this timeline plays and that none of the others does. Each name must have a
    // director in the scene, since Playing() dereferences it.
    std::vector<std::string> PlayingNow(const std::vector<std::string>& names) {
        std::vector<std::string> out;
        for (const auto& n : names)
            if (Playing(n)) out.push_back(n);
        return out;
    }
};

// Turns {"playerStart", "Timelines/TimelineStart"} into , "playerStart":
// "Item/Anchor/Timelines/TimelineStart", with the leading comma that StoryItem() relies on.
std::string Fields(const std::vector<std::pair<std::string, std::string>>& pairs) {
    std::string out;
    for (const auto& [field, target] : pairs)
        out += ", \"" + field + "\": \"Item/Anchor/" + target + "\"";
    return out;
}

const std::vector<std::string> PEAT_OBJECTS{"Schnur", "Torfspaten", "Schubkarren", "Most",
                                            "Torfsode"};
const std::vector<std::string> PEAT_DIRECTORS{"Start",  "Torfspaten", "Schubkarren",
                                              "Most",   "Torfsode",   "Verabschiedung",
                                              "Falsch", "Richtig"};

// The flags leave out only the wiring. The object and the director stay in the scene, so the tests
// can still look them up and see that they don't play.
std::string PeatFields(bool withRichtig = true, bool withSchubkarren = true) {
    std::vector<std::pair<std::string, std::string>> f{{"playerStart", "Timelines/TimelineStart"}};
    for (const auto& o : PEAT_OBJECTS) {
        if (o == "Schubkarren" && !withSchubkarren) continue;
        f.emplace_back("trigger" + o, o);
    }
    for (const auto& d : PEAT_DIRECTORS) {
        // The opening's field was added first by hand, so it is passed over here.
        if (d == "Start" || (d == "Richtig" && !withRichtig)) continue;
        f.emplace_back("player" + d, "Timelines/Timeline" + d);
    }
    return Fields(f);
}

TEST_F(StoryItemsTest, PeatCutterAsksItsFiveQuestionsInOrderAndRetriesWrongPicks) {
    auto* item = LoadItem<ARItemStoryTorfstecher>(
        StoryItem("ARItemStoryTorfstecher", PEAT_OBJECTS, PEAT_DIRECTORS, PeatFields()));
    ASSERT_NE(item, nullptr);
    EXPECT_FALSE(item->WaitForInput());
    EXPECT_EQ(PlayingNow(PEAT_DIRECTORS), std::vector<std::string>{});

    item->ShowFullObject();
    // The opening starts within the call itself, without a frame in between.
    EXPECT_EQ(PlayingNow(PEAT_DIRECTORS), std::vector<std::string>{"Start"});
    EXPECT_TRUE(item->playCoroutine.IsRunning());
    item->StoryPoiClicked(P("Schnur"));  // no question yet: ignored
    UntilEnded("Start");
    // The director has stopped but the coroutine hasn't opened the first question yet; the Step()
    // at the top of the loop does that.
    EXPECT_FALSE(item->WaitForInput());

    // Each pair is the object a question asks for and the timeline that follows the right pick.
    // The last one leads to the closing timeline and not to another question.
    const std::vector<std::pair<std::string, std::string>> questions{
        {"Schnur", "Torfspaten"},
        {"Torfspaten", "Schubkarren"},
        {"Schubkarren", "Most"},
        {"Most", "Torfsode"},
        {"Torfsode", "Verabschiedung"}};
    for (const auto& [object, next] : questions) {
        SCOPED_TRACE(object);
        runtime.Step();
        EXPECT_EQ(item->TargetPoi(), P(object));
        EXPECT_TRUE(item->WaitForInput());

        // A wrong pick plays the retry line; every pick meanwhile, the right one too, is
        // ignored, and the question stays open.
        StoryPoi* wrong = P(object == "Schnur" ? "Most" : "Schnur");
        item->StoryPoiClicked(wrong);
        EXPECT_EQ(PlayingNow(PEAT_DIRECTORS), std::vector<std::string>{"Falsch"});
        runtime.Step();
        EXPECT_FALSE(item->WaitForInput());
        item->StoryPoiClicked(P(object));
        // The right pick during the retry line must not be kept for later: the target is
        // unchanged, and the same object has to be picked again below.
        EXPECT_EQ(item->TargetPoi(), P(object));
        UntilEnded("Falsch");
        runtime.Step();
        EXPECT_TRUE(item->WaitForInput());

        // The right pick: input off at once, then the right-pick line, then the next timeline.
        item->StoryPoiClicked(P(object));
        EXPECT_FALSE(item->WaitForInput());
        EXPECT_EQ(item->TargetPoi(), nullptr);
        // Between the pick and the next frame nothing plays, because the coroutine starts the
        // right-pick line only when it runs again.
        EXPECT_EQ(PlayingNow(PEAT_DIRECTORS), std::vector<std::string>{});
        runtime.Step();
        EXPECT_EQ(PlayingNow(PEAT_DIRECTORS), std::vector<std::string>{"Richtig"});
        UntilEnded("Richtig");
        runtime.Step();
        EXPECT_EQ(PlayingNow(PEAT_DIRECTORS), std::vector<std::string>{next});
        // Ends this round with the timeline finished, which is where the next round's first Step()
        // has to begin.
        UntilEnded(next);
    }
    runtime.Step();
    EXPECT_FALSE(item->playCoroutine.IsRunning());
    EXPECT_FALSE(item->WaitForInput());
}

TEST_F(StoryItemsTest, PeatCutterPassesAMissingObjectAndGoesOnWithoutTheRightPickLine) {
    // Both flags are false: playerRichtig and triggerSchubkarren are unset, while their director
    // and object exist.
    auto* item = LoadItem<ARItemStoryTorfstecher>(StoryItem(
        "ARItemStoryTorfstecher", PEAT_OBJECTS, PEAT_DIRECTORS, PeatFields(false, false)));
    item->ShowFullObject();
    UntilEnded("Start");
    for (const auto& [object, next] : std::vector<std::pair<std::string, std::string>>{
             {"Schnur", "Torfspaten"}, {"Torfspaten", "Schubkarren"}}) {
        runtime.Step();
        item->StoryPoiClicked(P(object));
        runtime.Step();
        // With no right-pick line to play, the next timeline starts in the first frame after the
        // pick.
        EXPECT_EQ(PlayingNow(PEAT_DIRECTORS), std::vector<std::string>{next});
        UntilEnded(next);
    }
    // Question 3 has no object: its timeline follows without a pick.
    runtime.Step();
    EXPECT_EQ(PlayingNow(PEAT_DIRECTORS), std::vector<std::string>{"Most"});
    UntilEnded("Most");
    runtime.Step();
    // The script isn't thrown off by the skipped question: the fourth one opens with its own
    // object as target.
    EXPECT_EQ(item->TargetPoi(), P("Most"));
}

TEST_F(StoryItemsTest, AResetStopsEveryTimelineAndThePlacementStartsOver) {
    auto* item = LoadItem<ARItemStoryTorfstecher>(
        StoryItem("ARItemStoryTorfstecher", PEAT_OBJECTS, PEAT_DIRECTORS, PeatFields()));
    item->ShowFullObject();
    UntilEnded("Start");
    runtime.Step();
    item->StoryPoiClicked(P("Most"));  // wrong: the retry line plays
    ASSERT_TRUE(Playing("Falsch"));

    // Interrupts the script in the middle of a retry line. Timelines, coroutine, target and input
    // must all be cleared by the call itself, before any frame runs.
    item->InitAndHide();
    EXPECT_EQ(PlayingNow(PEAT_DIRECTORS), std::vector<std::string>{});
    EXPECT_FALSE(item->playCoroutine.IsRunning());
    EXPECT_EQ(item->TargetPoi(), nullptr);
    EXPECT_FALSE(item->WaitForInput());
    // Runs on for five frames, so that a coroutine that had survived the reset would show by
    // starting a timeline.
    runtime.StepFrames(5);
    EXPECT_EQ(PlayingNow(PEAT_DIRECTORS), std::vector<std::string>{});

    item->ShowFullObject();
    EXPECT_EQ(PlayingNow(PEAT_DIRECTORS), std::vector<std::string>{"Start"});
    item->ShowFullObject();  // again while running: restarted, still the opening
    EXPECT_EQ(PlayingNow(PEAT_DIRECTORS), std::vector<std::string>{"Start"});
    EXPECT_NEAR(D("Start")->time(), 0.0, 1e-9);
}

const std::vector<std::string> LOOM_OBJECTS{"Keys", "Uhr", "Webstuhl", "Rapport"};
const std::vector<std::string> LOOM_DIRECTORS{"Start",    "Keys",    "Uhr",
                                              "Webstuhl", "Rapport", "Abschluss"};

// Without the Uhr director the trigger stays wired but has nothing to play, which is the case of
// an object that can be picked in vain.
std::string LoomFields(bool withUhrDirector = true) {
    std::vector<std::pair<std::string, std::string>> f{
        {"playerStart", "Timelines/TimelineStart"},
        {"playerAbschluss", "Timelines/TimelineAbschluss"}};
    for (const auto& o : LOOM_OBJECTS) {
        f.emplace_back("trigger" + o, o);
        if (o != "Uhr" || withUhrDirector) f.emplace_back("player" + o, "Timelines/Timeline" + o);
    }
    return Fields(f);
}

TEST_F(StoryItemsTest, LoomPlaysEachPickedObjectAndConcludesAfterTheFourth) {
    auto* item = LoadItem<ARItemStoryWebstuhl>(
        StoryItem("ARItemStoryWebstuhl", LOOM_OBJECTS, LOOM_DIRECTORS, LoomFields()));
    item->ShowFullObject();
    UntilEnded("Start");
    runtime.Step();
    EXPECT_TRUE(item->WaitForInput());

    item->StoryPoiClicked(P("Uhr"));
    // The picked timeline starts within the call, unlike the peat cutter's right pick, so a second
    // pick in the same frame is already refused.
    EXPECT_TRUE(item->IsSomethingPlaying());
    item->StoryPoiClicked(P("Keys"));  // while one plays: ignored, also for another object
    EXPECT_EQ(PlayingNow(LOOM_DIRECTORS), std::vector<std::string>{"Uhr"});
    runtime.Step();
    EXPECT_FALSE(item->WaitForInput());
    UntilEnded("Uhr");
    runtime.Step();
    EXPECT_TRUE(item->WaitForInput());

    item->StoryPoiClicked(P("Uhr"));  // again: plays again, counts once
    UntilEnded("Uhr");
    // The list holds distinct objects: two full plays of Uhr leave one entry.
    EXPECT_EQ(item->PoiPlayed(), std::vector<StoryPoi*>{P("Uhr")});
    // A pick that hit nothing may be passed on as null; it starts nothing.
    item->StoryPoiClicked(nullptr);
    EXPECT_FALSE(item->IsSomethingPlaying());

    for (const char* o : {"Rapport", "Keys"}) {
        item->StoryPoiClicked(P(o));
        UntilEnded(o);
    }
    // Three different objects have been played so far: Uhr, Rapport and Keys.
    EXPECT_FALSE(item->AllTriggersPlayed());
    item->StoryPoiClicked(P("Webstuhl"));
    // An object counts from the moment it is picked, so all four are done while the last timeline
    // still has to play.
    EXPECT_TRUE(item->AllTriggersPlayed());
    // The fourth pick's timeline plays to its end before the conclusion starts.
    runtime.Step();
    EXPECT_EQ(PlayingNow(LOOM_DIRECTORS), std::vector<std::string>{"Webstuhl"});
    EXPECT_FALSE(item->WaitForInput());
    UntilEnded("Webstuhl");
    runtime.Step();
    EXPECT_EQ(PlayingNow(LOOM_DIRECTORS), std::vector<std::string>{"Abschluss"});
    UntilEnded("Abschluss");
    runtime.Step();
    EXPECT_FALSE(item->playCoroutine.IsRunning());

    // The picks survive a reset: the restarted script goes from the opening to the end.
    item->InitAndHide();
    // All four are still counted after the reset, so below the script has nothing to wait for and
    // goes from the opening straight to the conclusion.
    EXPECT_EQ(item->PoiPlayed().size(), 4u);
    item->ShowFullObject();
    UntilEnded("Start");
    runtime.Step();
    EXPECT_EQ(PlayingNow(LOOM_DIRECTORS), std::vector<std::string>{"Abschluss"});
}

TEST_F(StoryItemsTest, ALoomTriggerWithoutDirectorNeitherPlaysNorCounts) {
    auto* item = LoadItem<ARItemStoryWebstuhl>(
        StoryItem("ARItemStoryWebstuhl", LOOM_OBJECTS, LOOM_DIRECTORS, LoomFields(false)));
    item->ShowFullObject();
    UntilEnded("Start");
    for (const char* o : {"Keys", "Webstuhl", "Rapport"}) {
        item->StoryPoiClicked(P(o));
        UntilEnded(o);
    }
    // This would be the fourth object. As it has no director it isn't counted, and the item must
    // still wait for input ten frames later, with no conclusion started.
    item->StoryPoiClicked(P("Uhr"));
    EXPECT_FALSE(item->IsSomethingPlaying());
    EXPECT_FALSE(item->AllTriggersPlayed());
    runtime.StepFrames(10);
    EXPECT_TRUE(item->WaitForInput());
    EXPECT_EQ(PlayingNow(LOOM_DIRECTORS), std::vector<std::string>{});
}

// The Info lines of the story items, in order.
std::vector<std::string> StorySteps(const CaptureLogHandler& log) {
    std::vector<std::string> out;
    // Searching backwards from position 0 matches only at the start of the text, so this keeps the
    // lines that begin with the name of the item's object.
    for (const auto& e : log.entries)
        if (e.level == LogLevel::Info && e.text.rfind("Item: ", 0) == 0) out.push_back(e.text);
    return out;
}

TEST_F(StoryItemsTest, TheLogShowsEachTimelineAPickStartsAndEachAwaitedEnd) {
    {
        SCOPED_TRACE("peat cutter");
        // Opened before the load and closed with its block, so each item's steps are compared on
        // their own.
        Log::ScopedCapture log;
        auto* item = LoadItem<ARItemStoryTorfstecher>(
            StoryItem("ARItemStoryTorfstecher", PEAT_OBJECTS, PEAT_DIRECTORS, PeatFields()));
        item->ShowFullObject();
        UntilEnded("Start");
        runtime.Step();
        item->StoryPoiClicked(P("Most"));  // wrong
        UntilEnded("Falsch");
        runtime.Step();
        item->StoryPoiClicked(P("Schnur"));  // right
        runtime.Step();
        UntilEnded("Richtig");
        runtime.Step();
        UntilEnded("Torfspaten");
        runtime.Step();
        item->StoryPoiClicked(P("Schnur"));  // wrong for question 2
        // The retry line has a start but no end in the log, since the script doesn't await it. The
        // last entry shows that a wrong pick is logged at once, before another frame.
        EXPECT_EQ(
            StorySteps(*log),
            (std::vector<std::string>{"Item: plays playerStart", "Item: playerStart ended",
                                      "Item: plays playerFalsch", "Item: plays playerRichtig",
                                      "Item: playerRichtig ended", "Item: plays playerTorfspaten",
                                      "Item: playerTorfspaten ended", "Item: plays playerFalsch"}));
        // Removes the first item before the second block loads one whose objects bear the same
        // names.
        runtime.scenes().UnloadAll();
    }
    {
        SCOPED_TRACE("loom");
        Log::ScopedCapture log;
        auto* item = LoadItem<ARItemStoryWebstuhl>(
            StoryItem("ARItemStoryWebstuhl", LOOM_OBJECTS, LOOM_DIRECTORS, LoomFields(false)));
        item->ShowFullObject();
        UntilEnded("Start");
        runtime.Step();
        item->StoryPoiClicked(P("Uhr"));  // no director: nothing plays, nothing logged
        item->StoryPoiClicked(P("Rapport"));
        item->StoryPoiClicked(P("Keys"));  // ignored while Rapport plays
        UntilEnded("Rapport");
        // The pick's timeline has ended, yet no end is logged: the loom awaits its opening, but
        // not in this way the timelines of its picks.
        EXPECT_EQ(StorySteps(*log),
                  (std::vector<std::string>{"Item: plays playerStart", "Item: playerStart ended",
                                            "Item: plays playerRapport"}));
    }
}

TEST_F(StoryItemsTest, TheBaseItemPlaysItsOpeningOnlyAndMissingDirectorsPassAtOnce) {
    auto* item = LoadItem<ARItemStoryDefault>(
        StoryItem("ARItemStoryDefault", {"Plate"}, {"Start"},
                  Fields({{"playerStart", "Timelines/TimelineStart"}})));
    item->ShowFullObject();
    EXPECT_TRUE(Playing("Start"));
    // The base item has no questions, so the pick must not keep the coroutine from finishing after
    // the opening.
    item->StoryPoiClicked(P("Plate"));
    UntilEnded("Start");
    runtime.Step();
    EXPECT_FALSE(item->playCoroutine.IsRunning());
    EXPECT_FALSE(item->WaitForInput());

    // Nothing set: each story kind warns and runs to its end (the loom then waits for
    // triggers that can never be picked).
    struct Case {
        const char* kind;
        // Whether the coroutine is over after the three frames below.
        bool ends;
    };
    for (const Case& c : {Case{"ARItemStoryDefault", true}, Case{"ARItemStoryTorfstecher", true},
                          Case{"ARItemStoryWebstuhl", false}}) {
        SCOPED_TRACE(c.kind);
        Log::ScopedCapture log;
        // Fetched through the base type, which lets one loop serve all three kinds.
        auto* bare = LoadItem<ARItemStoryDefault>(StoryItem(c.kind, {}, {}, ""));
        bare->ShowFullObject();
        // Three frames are enough even for the peat cutter's five questions, because steps with
        // nothing set don't wait.
        runtime.StepFrames(3);
        EXPECT_TRUE(log->Contains(LogLevel::Warning, "playerStart is not set"));
        EXPECT_EQ(bare->playCoroutine.IsRunning(), !c.ends);
        EXPECT_FALSE(log->Contains("playerRichtig"));  // optional: no warning
    }
}

TEST_F(StoryItemsTest, RaycastStoryPoiKeepsOnlyStoryObjects) {
    auto* item = LoadItem<ARItemStoryDefault>(
        StoryItem("ARItemStoryDefault", {"Plate", "OtherPoi"}, {"Start"}, ""));
    Find("Anchor")->transform().SetLocalScale({1, 1, 1});  // the hidden preview is at scale 0
    // Read after the scale is restored: at scale 0 the objects would all lie on the anchor's own
    // position.
    const Vector3 plate = Find("Plate")->transform().Position();
    const Vector3 other = Find("OtherPoi")->transform().Position();
    // Starts at z = 0, two in front of the object's centre. The sphere's radius is 0.2, so the hit
    // lies at 1.8: within a reach of 10, but beyond the reach of 1 tested last.
    const Ray toPlate(plate - Vector3(0, 0, 2), {0, 0, 1});
    const Ray toOther(other - Vector3(0, 0, 2), {0, 0, 1});
    EXPECT_EQ(item->RaycastStoryPoi(toPlate, 10.0f), P("Plate"));
    // Proves that the ray does hit something, so the null result that follows comes from the
    // object's type and not from a miss.
    EXPECT_NE(item->RaycastPoi(toOther, 10.0f), nullptr);
    EXPECT_EQ(item->RaycastStoryPoi(toOther, 10.0f), nullptr);
    EXPECT_EQ(item->RaycastStoryPoi(toPlate, 1.0f), nullptr);  // out of reach
}

}  // namespace

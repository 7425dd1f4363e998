// The story items of scenes/StoryPrefabs.json, each placed alone in a scene as the AR
// scenes will hold them, played through with the shipped timelines and texts.
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <fstream>
#include <string>

#include "ar_items/ARItemStoryTorfstecher.h"
#include "ar_items/ARItemStoryWebstuhl.h"
#include "ar_items/HeadLookAt.h"
#include "platform/core/Log.h"
#include "platform/lipsync/LipSync.h"
#include "platform/timeline/TimelineDirector.h"
#include "platform/ui/Text.h"
#include "tests/ar_items/StoryTestUtil.h"
#include "ui/SafeAreaRect.h"

using namespace Engine;
using AugmentedReality::Items::ARItemStoryDefault;
using AugmentedReality::Items::ARItemStoryTorfstecher;
using AugmentedReality::Items::ARItemStoryWebstuhl;

namespace {

// Reads the shipped project settings and prefabs from the source tree, while the scenes made from
// them are written to the scratch folder of the base fixture. A frame lasts a quarter of a second,
// so that whole stories play through in few steps.
class StoryScenesTest : public StoryTest::StoryFixture {
protected:
    StoryScenesTest() : StoryFixture(0.25) {
        // The stories' subtitle keeps inside the screen's safe area, as the flow's panels do.
        runtime.types().Register<UI::SafeAreaRect>("SafeAreaRect");
        runtime.LoadProjectSettings(ScenesFolder() / "project.json");
        std::ifstream in(ScenesFolder() / "StoryPrefabs.json");
        // Parsing throws when the file is missing or malformed, so a wrong source folder fails the
        // test while the fixture is being built.
        prefabs = nlohmann::json::parse(in);
    }
    // Falls back to the working directory when the variable is not set, so the tests then have to
    // be started from the source root.
    static std::filesystem::path ScenesFolder() {
        const char* source = std::getenv("VOSPERA_SOURCE_DIR");
        return std::filesystem::path(source ? source : ".") / "scenes";
    }
    // Loads a scene holding the one story item, with an AR camera in front of it, and runs
    // its first frame (the item hides).
    template <class T>
    T* Place(const std::string& templateName) {
        nlohmann::json scene;
        // All templates are copied, not just the one asked for, so a template that refers to
        // another still finds it.
        scene["templates"] = prefabs["templates"];
        // In this JSON library a braced list made up of string and value pairs turns into an
        // object and other lists turn into arrays. The explicit array call fixes the outermost
        // list as an array, whatever it holds.
        scene["objects"] = nlohmann::json::array(
            {{{"name", "ARCamera"},
              {"position", {0, 1.2, 1.5}},
              {"components",
               {{{"type", "Camera"}},
                {{"type", "ARDebugSessionController"}, {"debugCamera", "ARCamera"}}}}},
             {{"template", templateName}}});
        Scene* s = Load(templateName, scene.dump());
        EXPECT_NE(s, nullptr);
        // The scene entry gives no name of its own; the lookup relies on the placed item bearing
        // the name of its template. The checks here are EXPECTs because an ASSERT cannot be used
        // in a function that returns a value, so the result may be null.
        auto* item = Get<T>(templateName);
        EXPECT_NE(item, nullptr);
        runtime.Step();
        return item;
    }
    TimelineDirector* Director(const std::string& name) { return Get<TimelineDirector>(name); }
    // Steps until the director has played to its end.
    void PlaysThrough(const std::string& name) {
        TimelineDirector* d = Director(name);
        ASSERT_NE(d, nullptr) << name;
        // Waiting for Playing first makes sure that the later wait for Paused sees the end of a
        // run and not a state from before it. The result of this wait is dropped because the next
        // line checks the state itself. A failed ASSERT leaves this helper but not the test that
        // called it.
        runtime.StepUntil([&] { return d->state() == PlayState::Playing; }, 10);
        ASSERT_EQ(d->state(), PlayState::Playing) << name;
        ASSERT_TRUE(runtime.StepUntil([&] { return d->state() == PlayState::Paused; }, 2000))
            << name;
    }
    Text* Subtitle() { return Get<Text>("Subtitle"); }

    // Read anew for each test. Place takes the templates from it, while the preview test loads the
    // whole document.
    nlohmann::json prefabs;
};

TEST_F(StoryScenesTest, EveryStoryItemLoadsAndItsOpeningSpeaksWithSubtitles) {
    struct Case {
        const char* item;
        const char* speaker;
        const char* firstLine;
    };
    const Case cases[] = {
        {"StoryDefault", "Richter", "morvel_gericht_dialog_0"},
        {"StoryTorfstecher", "Torfstecher", "morvel_torfstecher_vorstellung_0"},
        {"StoryWebstuhl", "Weberin", "morvel_webstuhl_begruessung_0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        // Opened before the item is placed, so that messages logged while the scene loads are
        // checked too.
        Log::ScopedCapture log;
        auto* item = Place<ARItemStoryDefault>(c.item);
        ASSERT_NE(item, nullptr);
        // Comparing with a std::string compares the characters, where two plain pointers would
        // compare addresses. The five points are the five objects of the peat cutter's quiz.
        EXPECT_EQ(item->pois.size(), c.item == std::string("StoryTorfstecher") ? 5u : 4u);
        item->ShowFullObject();
        runtime.StepFrames(2);
        EXPECT_EQ(Director("Start")->state(), PlayState::Playing);
        EXPECT_EQ(Subtitle()->text, Localization::GetText(c.firstLine));
        EXPECT_TRUE(Get<LipSync>(c.speaker)->IsPlaying());
        auto* head = Get<CharacterHelper::HeadLookAt>(c.speaker);
        EXPECT_NE(head->HeadBone(), nullptr);
        EXPECT_GT(head->TargetWeight(), 0.0f);  // looking at the camera
        for (const auto& e : log->entries) EXPECT_NE(e.level, LogLevel::Error) << e.text;
        // A voice track that finds no character logs a warning, which the check for errors above
        // would let pass, so the wording is searched for as well.
        EXPECT_FALSE(log->Contains("not specified"));
        EXPECT_FALSE(log->Contains("Could not find"));
        // Cleared so that names shared by the stories, such as Start and Subtitle, cannot lead to
        // this item's objects in the next round.
        runtime.scenes().UnloadAll();
    }
}

// The subtitle text lies over the photo button: it must not take the button's taps.
TEST_F(StoryScenesTest, TheSubtitleTextCatchesNoTaps) {
    for (const char* name : {"StoryDefault", "StoryTorfstecher", "StoryWebstuhl"}) {
        SCOPED_TRACE(name);
        Place<ARItemStoryDefault>(name);
        ASSERT_NE(Subtitle(), nullptr);
        EXPECT_FALSE(Subtitle()->raycastTarget);
        runtime.scenes().UnloadAll();
    }
}

// The prefab scene shows all three stories side by side: each speaks with its own
// character (a voice bound by tag would find whichever tagged character comes first).
TEST_F(StoryScenesTest, InThePreviewEachStorySpeaksWithItsOwnCharacter) {
    nlohmann::json preview = prefabs;
    ASSERT_NE(Load("StoryPrefabs", preview.dump()), nullptr);
    runtime.Step();
    // Both loops below read this list: the outer one starts a story, the inner one checks all
    // listed speakers. While StoryWebstuhl runs, Weberin has to speak and Torfstecher has to be
    // silent.
    const std::pair<const char*, const char*> stories[] = {{"StoryTorfstecher", "Torfstecher"},
                                                           {"StoryWebstuhl", "Weberin"}};
    for (const auto& [itemName, speaker] : stories) {
        SCOPED_TRACE(itemName);
        Log::ScopedCapture log;
        auto* item = Get<ARItemStoryDefault>(itemName);
        ASSERT_NE(item, nullptr);
        item->ShowFullObject();
        runtime.StepFrames(2);
        // The comparison of other and speaker is one of pointers. It holds because both come from
        // the same array entries; names from separate lists would need a comparison of their text.
        for (const auto& [otherItem, other] : stories)
            EXPECT_EQ(Get<LipSync>(other)->IsPlaying(), other == speaker) << other;
        EXPECT_FALSE(log->Contains("Could not find"));
        // The story is ended and both voices must fall silent before the next round, which expects
        // to hear its own speaker alone.
        item->InitAndHide();
        ASSERT_TRUE(runtime.StepUntil(
            [&] {
                return !Get<LipSync>("Torfstecher")->IsPlaying() &&
                       !Get<LipSync>("Weberin")->IsPlaying();
            },
            400));
    }
}

TEST_F(StoryScenesTest, TheCourtHearingPlaysToItsEndWithEachSpeakerInTurn) {
    auto* item = Place<ARItemStoryDefault>("StoryDefault");
    item->ShowFullObject();
    auto* judge = Get<CharacterHelper::HeadLookAt>("Richter");
    auto* plaintiff = Get<CharacterHelper::HeadLookAt>("Klaeger");
    // Line 3 is the plaintiff's: the others turn to him.
    ASSERT_TRUE(runtime.StepUntil(
        [&] { return Subtitle()->text == Localization::GetText("morvel_gericht_dialog_3"); }, 400));
    runtime.StepFrames(2);
    EXPECT_EQ(judge->overwriteTarget.get(), plaintiff->HeadBone());
    PlaysThrough("Start");
    // One more frame after the director has paused, in which the item's coroutine can notice the
    // end and finish.
    runtime.Step();
    EXPECT_FALSE(item->playCoroutine.IsRunning());
    EXPECT_EQ(Subtitle()->text, "");
}

TEST_F(StoryScenesTest, ThePeatCutterQuizRunsToTheFarewell) {
    auto* item = Place<ARItemStoryTorfstecher>("StoryTorfstecher");
    item->ShowFullObject();
    PlaysThrough("Start");
    // Each pair holds the object that answers the question and the director that plays after the
    // right answer. The second name of a pair is the first of the next: Schnur leads to
    // Torfspaten, and so on until Torfsode leads to the farewell.
    const std::pair<const char*, const char*> questions[] = {{"Schnur", "Torfspaten"},
                                                             {"Torfspaten", "Schubkarren"},
                                                             {"Schubkarren", "Most"},
                                                             {"Most", "Torfsode"},
                                                             {"Torfsode", "Verabschiedung"}};
    for (const auto& [object, next] : questions) {
        SCOPED_TRACE(object);
        runtime.Step();
        ASSERT_TRUE(item->WaitForInput());
        // A wrong answer comes first in every round. Schnur serves as the wrong object except
        // where it is the right one, and there Most takes its place. The question stays open after
        // it, as the right click below is still accepted.
        item->StoryPoiClicked(Get<AugmentedReality::Poi::StoryPoi>(
            object == std::string("Schnur") ? "Most" : "Schnur"));
        PlaysThrough("Falsch");
        runtime.Step();
        item->StoryPoiClicked(Get<AugmentedReality::Poi::StoryPoi>(object));
        PlaysThrough("Richtig");
        // The timelines of the objects and their directors share names: take the director.
        TimelineDirector* d = nullptr;
        // Get would stop at the first object of that name and give null if that one carried no
        // director, so the search goes through the directors themselves.
        for (auto* t : item->GetComponentsInChildren<TimelineDirector>(true))
            if (t->objectName() == next) d = t;
        ASSERT_NE(d, nullptr);
        runtime.Step();
        EXPECT_EQ(d->state(), PlayState::Playing);
        // The next question is asked once this timeline has ended, so the round must not finish
        // earlier.
        ASSERT_TRUE(runtime.StepUntil([&] { return d->state() == PlayState::Paused; }, 2000));
    }
    runtime.Step();
    EXPECT_FALSE(item->playCoroutine.IsRunning());
}

TEST_F(StoryScenesTest, TheLoomStoryTellsEachObjectAndConcludes) {
    auto* item = Place<ARItemStoryWebstuhl>("StoryWebstuhl");
    item->ShowFullObject();
    PlaysThrough("Start");
    // The conclusion follows once all four objects have been told, so leaving one out would keep
    // Abschluss from starting.
    for (const char* object : {"Webstuhl", "Keys", "Rapport", "Uhr"}) {
        SCOPED_TRACE(object);
        runtime.Step();
        ASSERT_TRUE(item->WaitForInput());
        item->StoryPoiClicked(Get<AugmentedReality::Poi::StoryPoi>(object));
        // Checked without a step in between: the click itself has to start the playback, or the
        // wait below would be over at once.
        ASSERT_TRUE(item->IsSomethingPlaying());
        ASSERT_TRUE(runtime.StepUntil([&] { return !item->IsSomethingPlaying(); }, 2000));
    }
    runtime.Step();
    PlaysThrough("Abschluss");
    runtime.Step();
    EXPECT_FALSE(item->playCoroutine.IsRunning());
}

}  // namespace

/*
 * Checks that LocalizeText writes the text for its key into the Text beside it in its first frame
 * and leaves it alone in the frames that follow. One test builds its labels in code and runs
 * through both languages; the other loads them from a scene file, with one object that has no
 * Text. The language is the static Localization::IsGerman, which both tests share, so they set it
 * before they step and the fixture puts it back to German at the end.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "localization/Localization.h"
#include "localization/LocalizeText.h"
#include "platform/core/Log.h"
#include "platform/engine/Lookup.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/SceneObject.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiTypes.h"

using namespace Engine;

namespace {

class LocalizeTextTest : public ::testing::Test {
protected:
    LocalizeTextTest() : runtime(std::make_unique<SteppedClock>(0.1)) {
        RegisterUiTypes(runtime.types());
        RegisterLocalizationUiTypes(runtime.types());
        runtime.scenes().SetActiveScene(runtime.scenes().CreateScene("Main"));
    }
    ~LocalizeTextTest() override { Localization::IsGerman = true; }

    // The key is assigned after AddComponent has returned, so the tests rely on the component
    // reading it no earlier than its first frame.
    Text* Label(const std::string& key) {
        SceneObject* o = SceneObject::Create("Label");
        Text* text = o->AddComponent<Text>();
        o->AddComponent<UI::LocalizeText>()->key = key;
        return text;
    }

    Runtime runtime;
};

TEST_F(LocalizeTextTest, ShowsTheKeysTextInTheLanguageCurrentBeforeItsFirstFrame) {
    struct Case {
        bool german;
        const char* key;
        const char* expected;
    };
    const Case cases[] = {
        {true, "morvel_scanning_title", "Suche eine ebene Standfläche"},
        {false, "morvel_scanning_title", "Find a flat place to stand"},
        {true, "morvel_ueberflutung_dammbruch_subtitle",
         "Eisenbahnbrücke bei Daruri\n25. September 1927 ca. 19 Uhr"},
        {false, "morvel_ueberflutung_dammbruch_subtitle",
         "Railroad bridge near Daruri\n25 September 1927, 7pm"},
        {true, "morvel_no_such_key", ""},
        {false, "morvel_no_such_key", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + (c.german ? " de" : " en"));
        Text* label = Label(c.key);
        // Gives the unknown key a real check: its expected empty text appears only if the
        // component overwrites the placeholder.
        label->text = "placeholder";
        // Set after the label exists and before the step, so a component that read the language on
        // creation would show the previous case's language.
        Localization::IsGerman = c.german;
        runtime.Step();
        EXPECT_EQ(label->text, c.expected);
        // A later language change leaves the shown text alone.
        Localization::IsGerman = !c.german;
        runtime.StepFrames(2);
        EXPECT_EQ(label->text, c.expected);
    }
}

TEST_F(LocalizeTextTest, LoadedFromSceneDataAndWithoutATextElement) {
    const auto folder =
        std::filesystem::temp_directory_path() / ("vospera-localize-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "Panel.json") << R"({"objects": [
        {"name": "Title", "components": [{"type": "Text"},
                                         {"type": "LocalizeText", "key": "morvel_loom_loom"}]},
        {"name": "Bare", "components": [{"type": "LocalizeText", "key": "morvel_loom_loom"}]}]})";
    runtime.scenes().SetSceneFolder(folder);
    // Capturing starts before the load, so the warning is caught whether it comes from loading or
    // from the first step.
    Log::ScopedCapture log;
    Localization::IsGerman = false;
    ASSERT_NE(runtime.scenes().LoadScene("Panel"), nullptr);
    runtime.Step();
    std::filesystem::remove_all(folder);

    // Only "Title" has a Text in the file, so the search has one possible result.
    Text* title = FindObjectOfType<Text>();
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text, "Loom");
    EXPECT_TRUE(log->Contains(LogLevel::Warning, "Bare"));
    // "Bare" is the last object in the file; a missing Text is reported, not added.
    EXPECT_EQ(runtime.scenes().GetActiveScene()->objects().back()->GetComponent<Text>(), nullptr);
}

}  // namespace

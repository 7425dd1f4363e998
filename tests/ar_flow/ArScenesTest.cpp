// Every AR scene of the repository, loaded from scenes/ with the app's component types: each
// is the AR flow of scenes/ArFlow.json, its experience's item (written once, in Item_*.json,
// StoryPrefabs.json or a route's scene) and its showing panel. A template that changes under
// an instance's edits, or an item that goes missing from its file, fails the load here.
#include <algorithm>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <typeindex>
#include <utility>
#include <vector>

#include "ar_items/ARItem.h"
#include "ar_items/ARItemStoryDefault.h"
#include "ar_items/StoryTypes.h"
#include "localization/Localization.h"
#include "platform/device/Screen.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Font.h"
#include "platform/ui/Text.h"
#include "platform/ui/TextLayout.h"
#include "tests/ar_flow/FlowTestUtil.h"
#include "trail/TrailTypes.h"

namespace {

// Loads the scene files of the source tree one at a time and checks what comes out of them: root
// objects, component lists, child counts, subtitle geometry and trail poses. The base fixture
// supplies the runtime and the common component types, and the constructor adds the story and
// trail types these scenes also need. Each test loads a scene by name, looks its objects up
// through the active scene's roots or by type, and unloads everything before the next case. That
// unload matters because the lookups by type search whatever is loaded, so a leftover scene could
// answer for the one under test.
class ArScenesTest : public FlowTest::FlowFixture {
protected:
    ArScenesTest() {
        RegisterStoryTypes(runtime.types());
        Experiences::E0_TalvenmarkWeg::RegisterTrailTypes(runtime.types());
        // FlowFixture has by now written its own ArFlow and AR_Test, with the debug camera turned
        // up. Pointing the folder at the source tree makes the loads below read the files as they
        // stand there.
        runtime.scenes().SetSceneFolder(FlowTest::SourceScenes());
    }
    // The registered type name of each component on the object.
    std::vector<std::string> TypesOn(const Engine::SceneObject& o) {
        std::vector<std::string> names;
        for (const auto& c : o.Components()) {
            // typeid on the dereferenced component gives its most derived type, so a derived panel
            // is reported under its own name and not its base's. A type the registry doesn't know
            // becomes "?", which keeps its place in the list and fails a comparison visibly.
            const Engine::ComponentType* t = runtime.types().Find(std::type_index(typeid(*c)));
            names.push_back(t ? t->name : "?");
        }
        return names;
    }
};

TEST_F(ArScenesTest, EveryArSceneLoadsTheFlowItsItemAndItsShowingPanel) {
    // The panel object is named ShowingPanel in each scene; showingPanel is the component type
    // expected on it, and showingChildren counts its direct children only. AR_Torfstecher and
    // AR_Webstuhl, for example, share ShowingPanelStory with 6 children and differ in their item.
    struct Case {
        const char* scene;
        const char* item;
        const char* showingPanel;
        std::size_t showingChildren;
    };
    const Case cases[] = {
        {"AR_Default", "DefaultItem", "ShowingPanelDebug", 8},
        {"AR_Builder", "BuilderItem", "ShowingPanelBuilder", 13},
        {"AR_Poi", "PoiItem", "ShowingPanelInteractionPoint", 8},
        {"AR_Riroza", "RirozaItem", "ShowingPanelRiroza", 9},
        {"AR_Rurodur", "RurodurItem", "ShowingPanelRurodur", 6},
        {"AR_StoryDefault", "StoryDefault", "ShowingPanelJustice", 4},
        {"AR_Torfstecher", "StoryTorfstecher", "ShowingPanelStory", 6},
        {"AR_Webstuhl", "StoryWebstuhl", "ShowingPanelStory", 6},
        {"AR_Trail", "TrailItem", "ShowingPanel", 3},
        {"AR_Trail_Durudu", "TrailItem", "ShowingPanel", 3},
        {"AR_Test", "ARItem", "ShowingPanel", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        // Made anew for each scene, so an error logged by one load is not reported under the next
        // scene's name.
        Engine::Log::ScopedCapture log;
        ASSERT_NE(runtime.scenes().LoadScene(c.scene), nullptr);
        // A load can return a scene and still have logged errors, so the log is checked as well as
        // the pointer. Entries of other levels pass.
        for (const auto& e : log->entries) EXPECT_NE(e.level, Engine::LogLevel::Error) << e.text;
        Engine::SceneObject* canvas = nullptr;
        std::vector<std::string> roots;
        for (Engine::SceneObject* r : runtime.scenes().GetActiveScene()->GetRootObjects()) {
            roots.push_back(r->name());
            if (r->name() == "Canvas") canvas = r;
        }
        // Only presence is asked for: the order of the roots and further roots beside these three
        // don't matter.
        for (const char* name : {"ARControllerStackLoader", "ArDirector", c.item})
            EXPECT_NE(std::find(roots.begin(), roots.end(), name), roots.end()) << name;
        // The argument true includes inactive objects, so the item is found whether or not the
        // flow has shown it.
        auto* item = Engine::FindObjectOfType<AugmentedReality::Items::ARItem>(true);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->objectName(), c.item);
        ASSERT_NE(canvas, nullptr);
        Engine::Transform* panel = canvas->transform().Find("SafeArea/ShowingPanel");
        ASSERT_NE(panel, nullptr);
        // The whole list is compared, so an extra, missing or reordered component fails. For
        // AR_Test it must be RectTransform, CanvasGroup, ShowingPanel.
        EXPECT_EQ(TypesOn(*panel->sceneObject()),
                  (std::vector<std::string>{"RectTransform", "CanvasGroup", c.showingPanel}));
        EXPECT_EQ(panel->ChildCount(), c.showingChildren);
        runtime.scenes().UnloadAll();
    }
}

// The story scenes hold the story items of StoryPrefabs.json, points of interest included.
TEST_F(ArScenesTest, TheStoryScenesHoldThePrefabsStoryItems) {
    const std::pair<const char*, std::size_t> scenes[] = {
        {"AR_StoryDefault", 4}, {"AR_Torfstecher", 5}, {"AR_Webstuhl", 4}};
    for (const auto& [scene, pois] : scenes) {
        SCOPED_TRACE(scene);
        ASSERT_NE(runtime.scenes().LoadScene(scene), nullptr);
        auto* story = Engine::FindObjectOfType<AugmentedReality::Items::ARItemStoryDefault>(true);
        ASSERT_NE(story, nullptr);
        EXPECT_EQ(story->pois.size(), pois);
        runtime.scenes().UnloadAll();
    }
}

// The subtitle keys of a story item of StoryPrefabs.json: every clip of its text tracks.
std::set<std::string> SubtitleKeys(const std::string& item) {
    // If the file can't be opened, parse throws on the empty stream, so the test fails instead of
    // going on with no keys.
    std::ifstream file(FlowTest::SourceScenes() / "StoryPrefabs.json");
    const nlohmann::json prefabs = nlohmann::json::parse(file);
    // A set, so a key used by several clips is laid out once per language and size.
    std::set<std::string> keys;
    // A std::function and not auto, because the lambda has to call itself.
    std::function<void(const nlohmann::json&)> walk = [&](const nlohmann::json& j) {
        // is_object comes first because value() throws on anything else; the default "" lets
        // objects without a type pass by.
        if (j.is_object() && j.value("type", "") == "TextSwitcherTrack") {
            // at() throws when a clip lacks its template or key, so a malformed clip fails the
            // test and isn't skipped.
            for (const auto& clip : j.at("clips")) keys.insert(clip.at("template").at("key"));
        }
        // Covers arrays and objects alike; iterating an object yields its values.
        if (j.is_structured()) {
            for (const auto& child : j) walk(child);
        }
    };
    walk(prefabs.at("templates").at(item));
    return keys;
}

// A story's subtitle lies inside the screen and clear of every button of the scene (the
// panels' buttons, shown or not), in the window's size and a phone's, upright and turned to
// landscape, with and without a safe-area inset at the bottom; and each of the story's
// subtitle lines fits in it whole (no line dropped) in both languages at each size.
TEST_F(ArScenesTest, TheStorySubtitleFitsAndKeepsClearOfEveryButton) {
    const std::pair<const char*, const char*> scenes[] = {{"AR_StoryDefault", "StoryDefault"},
                                                          {"AR_Torfstecher", "StoryTorfstecher"},
                                                          {"AR_Webstuhl", "StoryWebstuhl"}};
    struct Size {
        int width, height, bottomInset;
    };
    const Size sizes[] = {{405, 720, 0},   {1080, 1920, 0},  {720, 405, 0},
                          {1920, 1080, 0}, {1080, 1920, 90}, {1920, 1080, 60}};
    // IsGerman is static and outlives this test, so its value is kept and put back after each
    // size.
    const bool wasGerman = Localization::IsGerman;
    for (const auto& [scene, item] : scenes) {
        const std::set<std::string> keys = SubtitleKeys(item);
        // Guards the layout loop below, which would pass without checking anything if no keys were
        // found.
        EXPECT_GT(keys.size(), 3u) << item;
        for (const Size& size : sizes) {
            SCOPED_TRACE(std::string(scene) + " at " + std::to_string(size.width) + "x" +
                         std::to_string(size.height) + " inset " +
                         std::to_string(size.bottomInset));
            Engine::Screen::SetSize(size.width, size.height);
            // Screen y runs upwards, so a bottom inset raises the origin and shortens the height.
            // 1080x1920 with inset 90 gives y = 90 and height 1830, with the top still at 1920.
            Engine::Screen::SetSafeArea(Engine::Rect(
                0.0f, static_cast<float>(size.bottomInset), static_cast<float>(size.width),
                static_cast<float>(size.height - size.bottomInset)));
            ASSERT_NE(runtime.scenes().LoadScene(scene), nullptr);
            runtime.Step();
            runtime.Step();
            Engine::Transform* subtitle = nullptr;
            for (Engine::SceneObject* r : runtime.scenes().GetActiveScene()->GetRootObjects()) {
                // The subtitle hangs under the item's own canvas, not the root Canvas of the
                // panels, so it is compared with the buttons in screen pixels.
                if (r->name() == item)
                    subtitle = r->transform().Find("SubtitleCanvas/SafeArea/Subtitle");
            }
            ASSERT_NE(subtitle, nullptr);
            const auto* rect = subtitle->sceneObject()->GetComponent<Engine::RectTransform>();
            const auto* text = subtitle->sceneObject()->GetComponent<Engine::Text>();
            ASSERT_NE(rect, nullptr);
            ASSERT_NE(text, nullptr);
            const std::optional<Engine::Rect> area = Engine::ScreenRectOf(*rect);
            ASSERT_TRUE(area.has_value());
            EXPECT_GE(area->xMin(), 0.0f);
            EXPECT_GE(area->yMin(), static_cast<float>(size.bottomInset));
            EXPECT_LE(area->xMax(), static_cast<float>(size.width));
            EXPECT_LE(area->yMax(), static_cast<float>(size.height));
            std::size_t buttons = 0;
            for (Engine::Button* button : Engine::FindObjectsOfType<Engine::Button>(true)) {
                const auto* buttonRect = button->GetComponent<Engine::RectTransform>();
                if (buttonRect == nullptr) continue;
                const std::optional<Engine::Rect> b = Engine::ScreenRectOf(*buttonRect);
                if (!b) continue;
                ++buttons;
                // The comparisons are strict, so rectangles that only touch don't overlap: a
                // subtitle ending at y = 200 is clear of a button starting there.
                const bool overlaps = area->xMin() < b->xMax() && b->xMin() < area->xMax() &&
                                      area->yMin() < b->yMax() && b->yMin() < area->yMax();
                EXPECT_FALSE(overlaps)
                    << button->sceneObject()->name() << " at " << b->x << "," << b->y << " "
                    << b->width << "x" << b->height << "; subtitle at " << area->x << "," << area->y
                    << " " << area->width << "x" << area->height;
            }
            // Buttons without a screen rectangle are skipped above, so this count shows that the
            // overlap check really compared something.
            EXPECT_GE(buttons, 3u);  // at least reset, photo and close

            // Laid out as the canvas drawer lays it out: at the canvas's pixel size.
            const auto* canvas = subtitle->sceneObject()->GetComponentInParent<Engine::Canvas>();
            ASSERT_NE(canvas, nullptr);
            // With font size 30 and a scale factor of 1.5 the glyphs are 45 pixels; the floor of 4
            // applies on very small canvases. The layout call then gets 30 / 45, which brings
            // glyph measures back to the canvas units of the local rectangle.
            const int pixelSize =
                std::max(4, static_cast<int>(std::lround(text->fontSize * canvas->ScaleFactor())));
            const auto font = Engine::Fonts::Get(text->font, false, pixelSize);
            ASSERT_NE(font, nullptr);
            const Engine::Rect local = rect->LocalRect();
            Engine::TextSettings settings;
            settings.width = local.width;
            settings.height = local.height;
            settings.alignment = text->alignment;
            Engine::TextLayoutResult layout;
            for (const bool german : {true, false}) {
                // Only EXPECT checks run while the language is switched: a failing ASSERT would
                // return before the restore below and leave the changed language to later tests.
                Localization::IsGerman = german;
                for (const std::string& key : keys) {
                    const std::string& line = Localization::GetText(key);
                    // An empty line would drop nothing and so pass the fit check, which is why it
                    // is ruled out first.
                    EXPECT_FALSE(line.empty()) << key;
                    Engine::LayoutText(
                        *font, line, settings,
                        static_cast<float>(text->fontSize) / static_cast<float>(pixelSize), layout);
                    EXPECT_EQ(layout.droppedLines, 0) << key << ": " << line;
                }
            }
            Localization::IsGerman = wasGerman;
            runtime.scenes().UnloadAll();
        }
    }
}

// The trail scenes show the item of the plain route scenes: the same marks and plate, so
// the trail tests of the plain scenes hold for them too.
TEST_F(ArScenesTest, TheTrailScenesShowTheirRoutesMarksAndPlate) {
    struct Pose {
        Engine::Vector3 position;
        Engine::Vector3 scale;
    };
    // The lambda returns a value, so it can't use ASSERT, which returns void; a failed load is
    // recorded by EXPECT and shows again in the size checks below. Poses are local, so where the
    // parent stands in either scene plays no part.
    auto poses = [this](const char* scene) {
        std::map<std::string, Pose> found;
        EXPECT_NE(runtime.scenes().LoadScene(scene), nullptr) << scene;
        Engine::ForEachSceneObject(true, [&](Engine::SceneObject& o) {
            // emplace keeps the first object of each name, so the map holds at most three entries.
            if (o.name() == "StartMark" || o.name() == "EndMark" || o.name() == "Plate")
                found.emplace(o.name(),
                              Pose{o.transform().LocalPosition(), o.transform().LocalScale()});
            return true;
        });
        runtime.scenes().UnloadAll();
        return found;
    };
    for (auto [ar, plain] :
         {std::pair{"AR_Trail", "Trail_Main"}, std::pair{"AR_Trail_Durudu", "Trail_Durudu"}}) {
        SCOPED_TRACE(ar);
        const std::map<std::string, Pose> a = poses(ar), b = poses(plain);
        // Only three names can enter either map, so size 3 on both sides means all of them are
        // there and b.at() below can't throw.
        ASSERT_EQ(a.size(), 3u);
        ASSERT_EQ(b.size(), 3u);
        for (const auto& [name, pose] : a) {
            EXPECT_EQ(pose.position, b.at(name).position) << name;
            EXPECT_EQ(pose.scale, b.at(name).scale) << name;
        }
    }
}

}  // namespace

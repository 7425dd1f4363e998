// Every AR scene of the repository, loaded from scenes/ with the app's component types: each
// is the AR flow of scenes/ArFlow.json, its experience's item (written once, in Item_*.json,
// StoryPrefabs.json or a route's scene) and its showing panel. A template that changes under
// an instance's edits, or an item that goes missing from its file, fails the load here.
#include <algorithm>
#include <map>
#include <string>
#include <typeindex>
#include <utility>
#include <vector>

#include "ar_items/ARItem.h"
#include "ar_items/ARItemStoryDefault.h"
#include "ar_items/StoryTypes.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "tests/ar_flow/FlowTestUtil.h"
#include "trail/TrailTypes.h"

namespace {

class ArScenesTest : public FlowTest::FlowFixture {
protected:
    ArScenesTest() {
        RegisterStoryTypes(runtime.types());
        Experiences::E0_TalvenmarkWeg::RegisterTrailTypes(runtime.types());
        runtime.scenes().SetSceneFolder(FlowTest::SourceScenes());
    }
    // The registered type name of each component on the object.
    std::vector<std::string> TypesOn(const Engine::SceneObject& o) {
        std::vector<std::string> names;
        for (const auto& c : o.Components()) {
            const Engine::ComponentType* t = runtime.types().Find(std::type_index(typeid(*c)));
            names.push_back(t ? t->name : "?");
        }
        return names;
    }
};

TEST_F(ArScenesTest, EveryArSceneLoadsTheFlowItsItemAndItsShowingPanel) {
    struct Case {
        const char* scene;
        const char* item;
        const char* showingPanel;
        std::size_t showingChildren;
        bool aimMark = false;  // the panel aims with the centre of the view
    };
    const Case cases[] = {
        {"AR_Default", "DefaultItem", "ShowingPanelDebug", 8},
        {"AR_Builder", "BuilderItem", "ShowingPanelBuilder", 14, true},
        {"AR_Poi", "PoiItem", "ShowingPanelInteractionPoint", 9, true},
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
        Engine::Log::ScopedCapture log;
        ASSERT_NE(runtime.scenes().LoadScene(c.scene), nullptr);
        for (const auto& e : log->entries) EXPECT_NE(e.level, Engine::LogLevel::Error) << e.text;
        Engine::SceneObject* canvas = nullptr;
        std::vector<std::string> roots;
        for (Engine::SceneObject* r : runtime.scenes().GetActiveScene()->GetRootObjects()) {
            roots.push_back(r->name());
            if (r->name() == "Canvas") canvas = r;
        }
        for (const char* name : {"ARControllerStackLoader", "ArDirector", c.item})
            EXPECT_NE(std::find(roots.begin(), roots.end(), name), roots.end()) << name;
        auto* item = Engine::FindObjectOfType<AugmentedReality::Items::ARItem>(true);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->objectName(), c.item);
        ASSERT_NE(canvas, nullptr);
        Engine::Transform* panel = canvas->transform().Find("SafeArea/ShowingPanel");
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(TypesOn(*panel->sceneObject()),
                  (std::vector<std::string>{"RectTransform", "CanvasGroup", c.showingPanel}));
        EXPECT_EQ(panel->ChildCount(), c.showingChildren);
        // Gazing and brick picking aim along the camera's forward: the mark sits at the
        // panel's centre and takes no taps.
        Engine::Transform* mark = panel->Find("AimMark");
        EXPECT_EQ(mark != nullptr, c.aimMark);
        if (mark != nullptr) {
            auto* rect = mark->sceneObject()->GetComponent<Engine::RectTransform>();
            ASSERT_NE(rect, nullptr);
            EXPECT_EQ(rect->AnchorMin(), Engine::Vector2(0.5f, 0.5f));
            EXPECT_EQ(rect->AnchorMax(), Engine::Vector2(0.5f, 0.5f));
            EXPECT_EQ(rect->AnchoredPosition(), Engine::Vector2(0.0f));
            auto* image = mark->sceneObject()->GetComponent<Engine::Image>();
            ASSERT_NE(image, nullptr);
            EXPECT_EQ(image->sprite, "aim_mark");
            EXPECT_FALSE(image->raycastTarget);
        }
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

// The trail scenes show the item of the plain route scenes: the same marks and plate, so
// the trail tests of the plain scenes hold for them too.
TEST_F(ArScenesTest, TheTrailScenesShowTheirRoutesMarksAndPlate) {
    struct Pose {
        Engine::Vector3 position;
        Engine::Vector3 scale;
    };
    auto poses = [this](const char* scene) {
        std::map<std::string, Pose> found;
        EXPECT_NE(runtime.scenes().LoadScene(scene), nullptr) << scene;
        Engine::ForEachSceneObject(true, [&](Engine::SceneObject& o) {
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
        ASSERT_EQ(a.size(), 3u);
        ASSERT_EQ(b.size(), 3u);
        for (const auto& [name, pose] : a) {
            EXPECT_EQ(pose.position, b.at(name).position) << name;
            EXPECT_EQ(pose.scale, b.at(name).scale) << name;
        }
    }
}

}  // namespace

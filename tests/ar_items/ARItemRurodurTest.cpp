/*
 * Checks an exhibit that shows one building stage at a time, on ground whose material matches the
 * stage. Build makes the stage anchors and the parallel lists; the tests then call SetBuilding and
 * read the scales, the ground's material name and the current index. A change made at once is
 * complete when the call returns. An animated one takes 0.3 s, in which the old stage shrinks, the
 * new one grows and the ground passes through a neutral material. Other tests interrupt such
 * changes, reset and place the item again, or leave it without stages.
 */
#include "ItemTestUtil.h"
#include "ar_items/ARItemRurodur.h"

using namespace Engine;
using AugmentedReality::Items::ARItemRurodur;

namespace {

class ARItemRurodurTest : public ItemTest::ItemFixture {
protected:
    // Four stage anchors under the item anchor, a ground, and stage lists of the given
    // lengths (anchors, ground materials, title keys, text keys).
    ARItemRurodur* Build(std::size_t anchors = 4, std::size_t materials = 4, std::size_t titles = 4,
                         std::size_t texts = 4) {
        // The lists are filled in the callback, before a test calls Start(). It captures the
        // lengths by reference, so it has to run before Build returns.
        return BuildItem<ARItemRurodur>(true, true, [&](ARItemRurodur* item) {
            groundRenderer = AddMesh("Ground", anchor);
            item->ground = groundRenderer;
            for (std::size_t i = 0; i < anchors; ++i) {
                Transform* a =
                    &SceneObject::Create("Stage" + std::to_string(i), anchor)->transform();
                AddMesh("House" + std::to_string(i), a);
                // Kept in the same order as the item's own anchors, so ScaleOf(i) reads the stage
                // with index i.
                stages.push_back(a);
                item->buildingAnchors.emplace_back(a);
            }
            for (std::size_t i = 0; i < materials; ++i) {
                item->groundMaterials.push_back(
                    std::make_shared<Material>("Ground" + std::to_string(i)));
            }
            item->groundMaterialNeutral = std::make_shared<Material>("Neutral");
            for (std::size_t i = 0; i < titles; ++i)
                item->buildingTitleKeys.push_back("title_" + std::to_string(i));
            for (std::size_t i = 0; i < texts; ++i)
                item->buildingTextKeys.push_back("text_" + std::to_string(i));
        });
    }
    float ScaleOf(std::size_t stage) const { return stages[stage]->LocalScale().x; }
    std::string GroundMaterial() const { return groundRenderer->sharedMaterial()->name(); }
    // Any scale above 0 counts as showing, so the result is 1 only once a change has ended; half
    // way through, the old and the new stage both count.
    int Showing() const {
        int n = 0;
        for (const Transform* s : stages) n += s->LocalScale().x > 0.0f ? 1 : 0;
        return n;
    }

    MeshRenderer* groundRenderer = nullptr;
    std::vector<Transform*> stages;
};

TEST_F(ARItemRurodurTest, CountIsTheShortestListAndIndicesAreClamped) {
    // The shortest of 4, 3, 5 and 4 is 3, so valid indices run from 0 to 2.
    ARItemRurodur* item = Build(4, 3, 5, 4);
    Start();
    EXPECT_EQ(item->BuildingCount(), 3);
    EXPECT_EQ(item->CurrentBuildingIndex(), 0);
    EXPECT_EQ(item->CurrentBuildingTitleKey(), "title_0");
    struct Case {
        int asked, shown;
    };
    // 7 clamps to 2 and -2 to 0. The changes are immediate, so the checks follow without any time
    // passing.
    for (const Case c : {Case{7, 2}, Case{-2, 0}, Case{1, 1}}) {
        item->SetBuilding(c.asked, true);
        EXPECT_EQ(item->CurrentBuildingIndex(), c.shown) << c.asked;
        EXPECT_EQ(item->CurrentBuildingTextKey(), "text_" + std::to_string(c.shown));
        EXPECT_EQ(GroundMaterial(), "Ground" + std::to_string(c.shown));
        EXPECT_FLOAT_EQ(ScaleOf(static_cast<std::size_t>(c.shown)), 1.0f);
        EXPECT_EQ(Showing(), 1);
    }
}

TEST_F(ARItemRurodurTest, AnimatedChangeShrinksGrowsAndSwitchesTheGround) {
    ARItemRurodur* item = Build();
    Start();
    item->ShowFullObject();
    Seconds(0.6);
    item->SetBuilding(2, false);
    EXPECT_EQ(item->CurrentBuildingIndex(), 2);  // current while the change is built
    runtime.Step();                              // 0.05 s
    EXPECT_EQ(GroundMaterial(), "Neutral");
    EXPECT_LT(ScaleOf(0), 1.0f);
    EXPECT_FLOAT_EQ(ScaleOf(2), 0.0f);
    Seconds(0.1);  // 0.15 s
    // The two halves overlap: the new stage is still at 0 after 0.05 s but has begun to grow by
    // 0.15 s, before the old one is gone.
    EXPECT_GT(ScaleOf(2), 0.0f);
    Seconds(0.1);  // 0.25 s
    // The ground gets its final material by 0.25 s, ahead of the end of the change at 0.3 s.
    EXPECT_EQ(GroundMaterial(), "Ground2");
    EXPECT_FLOAT_EQ(ScaleOf(0), 0.0f);
    Seconds(0.05);  // 0.3 s
    EXPECT_FLOAT_EQ(ScaleOf(2), 1.0f);
    EXPECT_EQ(Showing(), 1);
}

TEST_F(ARItemRurodurTest, ChangeToTheShownStageShrinksAndGrowsItAgain) {
    ARItemRurodur* item = Build();
    Start();
    // Old and new stage are the same transform here, so shrinking and growing act on one scale in
    // turn. Zeroing the old stage at the end, as for two different stages, would leave nothing
    // showing.
    item->SetBuilding(0, false);
    Seconds(0.1);
    EXPECT_LT(ScaleOf(0), 1.0f);
    EXPECT_EQ(GroundMaterial(), "Neutral");
    Seconds(0.2);
    EXPECT_FLOAT_EQ(ScaleOf(0), 1.0f);
    EXPECT_EQ(GroundMaterial(), "Ground0");
}

TEST_F(ARItemRurodurTest, AChangeStoppedHalfWayLeavesOneStage) {
    ARItemRurodur* item = Build();
    Start();
    item->SetBuilding(1, false);
    Seconds(0.15);  // stage 0 shrinking, stage 1 growing
    EXPECT_GT(ScaleOf(0), 0.0f);
    EXPECT_GT(ScaleOf(1), 0.0f);
    // Stage 1, still growing, becomes the old stage of this change. Stage 0 then belongs to no
    // running change, so unless it is zeroed now it would stay partly shrunk.
    item->SetBuilding(3, false);
    EXPECT_FLOAT_EQ(ScaleOf(0), 0.0f);  // the stopped change's old stage is gone at once
    Seconds(0.3);
    EXPECT_EQ(Showing(), 1);
    EXPECT_FLOAT_EQ(ScaleOf(3), 1.0f);
    EXPECT_FLOAT_EQ(ScaleOf(1), 0.0f);  // the second change started from stage 1
    EXPECT_EQ(GroundMaterial(), "Ground3");

    // Stopped before its ground step: the first change's material never comes.
    item->SetBuilding(0, false);
    // Early enough that the ground is still neutral; its final material comes only later in the
    // change.
    Seconds(0.1);
    item->SetBuilding(2, true);
    // Waits past the 0.3 s of the stopped change, so a step of it that was still pending would
    // have replaced Ground2 by now.
    Seconds(0.5);
    EXPECT_EQ(GroundMaterial(), "Ground2");
    EXPECT_EQ(Showing(), 1);
}

TEST_F(ARItemRurodurTest, InitAndHideKeepsOnlyTheCurrentStage) {
    ARItemRurodur* item = Build();
    Start();
    item->SetBuilding(2, true);
    // An odd scale on each stage tells the two treatments apart: the others go to 0, while the
    // current one is left at 0.7 and not put back to 1.
    for (Transform* s : stages) s->SetLocalScale(Vector3(0.7f));
    item->InitAndHide();
    EXPECT_FLOAT_EQ(ScaleOf(0), 0.0f);
    EXPECT_FLOAT_EQ(ScaleOf(1), 0.0f);
    EXPECT_FLOAT_EQ(ScaleOf(2), 0.7f);
    EXPECT_FLOAT_EQ(ScaleOf(3), 0.0f);
}

// The full show's own-look step puts back the materials of when the item was made; the
// ground must come out of it in the current stage's material, however that stage came.
TEST_F(ARItemRurodurTest, APlacementShowsTheCurrentStagesGround) {
    ARItemRurodur* item = Build();
    Start();
    struct Case {
        const char* what;
        std::function<void()> before;  // runs while the item is shown
        const char* ground;
    };
    // The cases share one item and run in order, each starting from the stage the one before left.
    // The last therefore really changes from stage 3 back to stage 0.
    const Case cases[] = {
        {"the first placement", [] {}, "Ground0"},
        {"after a change at once", [&] { item->SetBuilding(2, true); }, "Ground2"},
        {"after an animated change",
         [&] {
             item->SetBuilding(3, false);
             Seconds(0.4);
         },
         "Ground3"},
        {"after a change to the first stage", [&] { item->SetBuilding(0, false); }, "Ground0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.before();
        // Lets the last case's change finish: it takes 0.3 s and its lambda does not wait.
        Seconds(0.4);
        // Reset and place again.
        item->InitAndHide();
        // The reset puts the preview material on the ground too, so the later check proves that
        // the show brought the stage's material back.
        EXPECT_EQ(GroundMaterial(), "Preview");
        item->ShowIndicator();
        Seconds(0.25);
        item->ShowFullObject();
        Seconds(0.6);
        EXPECT_EQ(GroundMaterial(), c.ground);
        // The rest of the item wears its own look again.
        EXPECT_EQ(body->sharedMaterial()->name(), "Body-Own");
        EXPECT_EQ(floor->sharedMaterial()->name(), "Floor-Own");
    }
}

TEST_F(ARItemRurodurTest, WithoutStagesNothingHappens) {
    Log::ScopedCapture log;
    // With empty lists there is no index to clamp to, so the current index stays at -1 and both
    // kinds of change do nothing.
    ARItemRurodur* item = Build(0, 0, 0, 0);
    Start();
    EXPECT_TRUE(log->Contains(LogLevel::Warning, "no building stages"));
    EXPECT_EQ(item->BuildingCount(), 0);
    item->SetBuilding(0, false);
    item->SetBuilding(3, true);
    Seconds(0.5);
    EXPECT_EQ(item->CurrentBuildingIndex(), -1);
    EXPECT_EQ(item->CurrentBuildingTitleKey(), "");
    EXPECT_EQ(item->CurrentBuildingTextKey(), "");
}

}  // namespace

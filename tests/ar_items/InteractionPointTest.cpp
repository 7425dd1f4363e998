/*
 * Checks a point of interest that grows out of its parent's origin, reacts to gaze and is joined
 * to that origin by a stalk line. MakePoi builds the holder with its line, the point below it and
 * a visual below the point, then passes the tree to Create. The tests advance time and read
 * transforms, widths, colours and the enabled flag. Show and Hide tween the point's own position
 * and scale, while gaze changes the visual's scale and the colours.
 */
#include "ItemTestUtil.h"
#include "ar_items/InteractionPoint.h"
#include "platform/render/LineRenderer.h"

#include <functional>

using namespace Engine;
using AugmentedReality::Poi::InteractionPoint;
using ItemTest::ExpectVec;

namespace {

class InteractionPointTest : public ItemTest::ItemFixture {
protected:
    // Holder / Poi (at `place`) / Visual (mesh renderer)
    InteractionPoint* MakePoi(const Vector3& place = {0.0f, 0.3f, 0.2f}, bool hideLine = false) {
        {
            // The guard lives only for the inner block, so it has ended when Create(holder) runs,
            // and by then hideLine and the line reference are set.
            Runtime::BuildGuard building(runtime);
            holder = SceneObject::Create("Holder");
            line = holder->AddComponent<LineRenderer>();
            line->useWorldSpace = false;
            line->positions = {Vector3(9.0f), Vector3(9.0f)};  // until the point writes its own
            SceneObject* o = SceneObject::Create("Poi", &holder->transform());
            o->transform().SetLocalPosition(place);
            visual = AddMesh("Visual", &o->transform());
            // 0.02 is the resting size that GazeOff has to return to; a gaze raises it to 0.05.
            visual->transform().SetLocalScale(Vector3(0.02f));
            poi = o->AddComponent<InteractionPoint>();
            poi->lineRenderer = line;
            poi->hideLine = hideLine;
        }
        Create(holder);
        return poi;
    }
    // Reads through poi, so it must not be called once that component is destroyed.
    Transform& Own() const { return poi->transform(); }

    SceneObject* holder = nullptr;
    LineRenderer* line = nullptr;
    MeshRenderer* visual = nullptr;
    InteractionPoint* poi = nullptr;
};

TEST_F(InteractionPointTest, HideAtOnceThenShowGrowsOutOfTheParentsOrigin) {
    MakePoi();
    poi->Hide(true);
    EXPECT_FALSE(poi->enabled());
    ExpectVec(Own().LocalPosition(), Vector3(0.0f));
    ExpectVec(Own().LocalScale(), Vector3(0.0f));
    poi->Show();
    EXPECT_TRUE(poi->enabled());
    Seconds(0.1);
    const Vector3 mid = Own().LocalPosition();
    EXPECT_GT(mid.y, 0.0f);
    EXPECT_LT(mid.y, 0.3f);
    // 0.1 + 0.15 = 0.25 s completes the show, which ends at the local position the point was built
    // with.
    Seconds(0.15);
    ExpectVec(Own().LocalPosition(), {0.0f, 0.3f, 0.2f});
    ExpectVec(Own().LocalScale(), Vector3(1.0f));
}

TEST_F(InteractionPointTest, AnimatedHideDisablesAtItsEndAndShowMidHideTurnsBack) {
    MakePoi();
    poi->Hide(false);
    // 0.05 s short of the hide's end. The component stays enabled until then, which is how a Show
    // in between differs from one after a finished hide.
    Seconds(0.2);
    EXPECT_TRUE(poi->enabled());
    const Vector3 partway = Own().LocalScale();
    EXPECT_GT(partway.x, 0.0f);
    EXPECT_LT(partway.x, 1.0f);
    // Still enabled: no snap to zero, it tweens back from where it is.
    poi->Show();
    ExpectVec(Own().LocalScale(), partway);
    Seconds(0.25);
    EXPECT_TRUE(poi->enabled());
    ExpectVec(Own().LocalScale(), Vector3(1.0f));

    poi->Hide(false);
    Seconds(0.2);
    EXPECT_TRUE(poi->enabled());
    Seconds(0.05);
    EXPECT_FALSE(poi->enabled());
    ExpectVec(Own().LocalScale(), Vector3(0.0f));
}

TEST_F(InteractionPointTest, GazeScalesTheVisualAndColoursItsOwnMaterial) {
    MakePoi();
    // Fetched before the gaze, because afterwards the renderer holds the point's own material.
    const std::shared_ptr<Material> shared = visual->sharedMaterial();
    poi->GazeOn();
    Seconds(0.1);
    ExpectVec(visual->transform().LocalScale(), Vector3(0.05f));
    EXPECT_EQ(visual->sharedMaterial()->color(), poi->activeColor);
    EXPECT_EQ(shared->color(), Color::White());  // the shared material stays as it was
    poi->GazeOff();
    Seconds(0.05);
    // Half way through the 0.1 s tween; the bounds hold for any easing that stays between the two
    // sizes.
    const float half = visual->transform().LocalScale().x;
    EXPECT_LT(half, 0.05f);
    EXPECT_GT(half, 0.02f);
    poi->GazeOn();  // restarts from where the visual stands
    Seconds(0.1);
    ExpectVec(visual->transform().LocalScale(), Vector3(0.05f));
    poi->GazeOff();
    Seconds(0.1);
    ExpectVec(visual->transform().LocalScale(), Vector3(0.02f));
    EXPECT_EQ(visual->sharedMaterial()->color(), Color::White());
}

TEST_F(InteractionPointTest, TheStalkLineRunsFromTheParentsOriginAndFollowsThePoint) {
    MakePoi();
    EXPECT_TRUE(line->enabled());
    EXPECT_FLOAT_EQ(line->startWidth, 0.01f);  // lineWidth until a scale is given
    EXPECT_FLOAT_EQ(line->endWidth, 0.01f);
    ItemTest::ExpectVec(line->GetPosition(0), Vector3(0.0f));
    ItemTest::ExpectVec(line->GetPosition(1), {0.0f, 0.3f, 0.2f});
    poi->Hide(true);
    EXPECT_FALSE(line->enabled());
    poi->Show();
    EXPECT_TRUE(line->enabled());
    Seconds(0.1);
    // Updated in the frame step, before the tweens move: one frame behind the point.
    EXPECT_GT(line->GetPosition(1).y, 0.0f);
    EXPECT_LT(line->GetPosition(1).y, Own().LocalPosition().y);
    Seconds(0.2);
    ItemTest::ExpectVec(line->GetPosition(1), {0.0f, 0.3f, 0.2f});
}

TEST_F(InteractionPointTest, LineWidthsFollowTheScaleAndTheGaze) {
    MakePoi();
    struct Step {
        const char* what;
        std::function<void()> act;
        float start, end;
        Color endColor;
    };
    const Color active = poi->activeColor;
    const Color white = Color::White();
    // The steps run in order on one point, each inheriting the state before it. Resting widths are
    // 0.0075 and 0.01 times the scale, so scale 2 gives 0.015 and 0.02. A gaze at scale 2 thins
    // the start to 0.01 and widens the end to 0.04. A scale change during the gaze writes resting
    // widths again but keeps the gaze colour.
    const Step steps[] = {
        {"scale 2, not gazed", [&] { poi->UpdateScale(2.0f); }, 0.015f, 0.02f, white},
        {"gazed", [&] { poi->GazeOn(); }, 0.01f, 0.04f, active},
        {"scale 1 while gazed: unselected widths", [&] { poi->UpdateScale(1.0f); }, 0.0075f, 0.01f,
         active},
        {"gaze off", [&] { poi->GazeOff(); }, 0.0075f, 0.01f, white},
    };
    for (const Step& s : steps) {
        s.act();
        EXPECT_FLOAT_EQ(line->startWidth, s.start) << s.what;
        EXPECT_FLOAT_EQ(line->endWidth, s.end) << s.what;
        EXPECT_EQ(line->endColor, s.endColor) << s.what;
    }
    // The visual keeps its gazed size and colour through the scale change.
    poi->GazeOn();
    Seconds(0.1);
    poi->UpdateScale(3.0f);
    ItemTest::ExpectVec(visual->transform().LocalScale(), Vector3(0.05f));
    EXPECT_EQ(visual->sharedMaterial()->color(), active);
}

TEST_F(InteractionPointTest, AHiddenLineKeepsItsPointsAndWidthsButFollowsTheGazeColour) {
    MakePoi({0.0f, 0.3f, 0.2f}, true);
    // This width and the 9s from MakePoi act as markers: if either changes, the point has written
    // to a line it should leave alone.
    line->startWidth = 0.5f;
    EXPECT_FALSE(line->enabled());
    poi->UpdateScale(2.0f);
    poi->GazeOn();
    poi->Hide(true);
    // A hide and show belong in the check, because for a visible line Show switches the renderer
    // on again.
    poi->Show();
    Seconds(0.3);
    EXPECT_FALSE(line->enabled());
    EXPECT_FLOAT_EQ(line->startWidth, 0.5f);
    ItemTest::ExpectVec(line->GetPosition(1), Vector3(9.0f));
    EXPECT_EQ(line->endColor, poi->activeColor);
}

TEST_F(InteractionPointTest, DestroyingThePoiMidHideStopsItsSteps) {
    MakePoi();
    poi->Hide(false);
    // Taken while poi is alive; the transform belongs to the object and outlives the component.
    Transform& own = Own();  // the object stays; only the component goes
    Destroy(poi);
    Seconds(0.5);  // the hide's last step must not reach the destroyed component
    // A full hide reaches 0 in 0.25 s, so a scale above 0 after 0.5 s means the tween stopped with
    // the component.
    EXPECT_GT(own.LocalScale().x, 0.0f);
}

}  // namespace

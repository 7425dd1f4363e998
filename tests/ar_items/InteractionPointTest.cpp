#include "ItemTestUtil.h"
#include "ar_items/InteractionPoint.h"

using namespace Engine;
using AugmentedReality::Poi::InteractionPoint;
using ItemTest::ExpectVec;

namespace {

class InteractionPointTest : public ItemTest::ItemFixture {
protected:
    // Holder / Poi (at `place`) / Visual (mesh renderer)
    InteractionPoint* MakePoi(const Vector3& place = {0.0f, 0.3f, 0.2f}) {
        {
            Runtime::BuildGuard building(runtime);
            holder = SceneObject::Create("Holder");
            SceneObject* o = SceneObject::Create("Poi", &holder->transform());
            o->transform().SetLocalPosition(place);
            visual = AddMesh("Visual", &o->transform());
            visual->transform().SetLocalScale(Vector3(0.02f));
            poi = o->AddComponent<InteractionPoint>();
        }
        Create(holder);
        return poi;
    }
    Transform& Own() const { return poi->transform(); }

    SceneObject* holder = nullptr;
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
    Seconds(0.15);
    ExpectVec(Own().LocalPosition(), {0.0f, 0.3f, 0.2f});
    ExpectVec(Own().LocalScale(), Vector3(1.0f));
}

TEST_F(InteractionPointTest, AnimatedHideDisablesAtItsEndAndShowMidHideTurnsBack) {
    MakePoi();
    poi->Hide(false);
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
    const std::shared_ptr<Material> shared = visual->sharedMaterial();
    poi->GazeOn();
    Seconds(0.1);
    ExpectVec(visual->transform().LocalScale(), Vector3(0.05f));
    EXPECT_EQ(visual->sharedMaterial()->color(), poi->activeColor);
    EXPECT_EQ(shared->color(), Color::White());  // the shared material stays as it was
    poi->GazeOff();
    Seconds(0.05);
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

TEST_F(InteractionPointTest, DestroyingThePoiMidHideStopsItsSteps) {
    MakePoi();
    poi->Hide(false);
    Transform& own = Own();  // the object stays; only the component goes
    Destroy(poi);
    Seconds(0.5);  // the hide's last step must not reach the destroyed component
    EXPECT_GT(own.LocalScale().x, 0.0f);
}

}  // namespace

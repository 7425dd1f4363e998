/*
 * Runs an Animator through whole frames to check when it calls its IK receivers and how the
 * look-at goal they set turns the head. Looker is the receiver: in the IK pass it notes the layer
 * index and sets the goal on the Animator beside it, and the Animator then applies that goal to
 * the head. The last test needs no Animator and checks the search for descendants by name,
 * including its order and its treatment of inactive objects.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/animation/Animator.h"
#include "platform/engine/Lookup.h"
#include "platform/engine/SceneObject.h"
#include "tests/platform/engine/EngineTestUtil.h"

using namespace Engine;

namespace {

// Looks at its point with its weight in every pass it is given, noting the layers.
class Looker : public Component, public AnimatorIKReceiver {
public:
    std::vector<int> layersSeen;
    Vector3 point{0.0f};
    float weight = 1.0f;
    void OnAnimatorIK(int layerIndex) override {
        layersSeen.push_back(layerIndex);
        auto* a = GetComponent<Animator>();
        a->SetLookAtPosition(point);
        a->SetLookAtWeight(weight);
    }
};

class AnimatorTest : public EngineTest::EngineFixture {
protected:
    AnimatorTest() {
        EmptyScene();
        character = SceneObject::Create("Character");
        head = SceneObject::Create("Head", &character->transform());
        // The character stays at the origin, so this is also the head's world position, level with
        // the look-at point used below.
        head->transform().SetLocalPosition({0, 1.6f, 0});
        animator = character->AddComponent<Animator>();
        animator->head = &head->transform();
        looker = character->AddComponent<Looker>();
    }
    SceneObject* character = nullptr;
    SceneObject* head = nullptr;
    Animator* animator = nullptr;
    Looker* looker = nullptr;
};

TEST_F(AnimatorTest, TheIkPassRunsOncePerLayerThatHasItOnAfterTheAnimationStep) {
    // Looker receives the index into this list, not a running count of passes: "Face" at index 1
    // has its pass off, so 0 and 2 arrive.
    animator->layers = {AnimatorLayer{"Base", 1.0f, true}, AnimatorLayer{"Face", 1.0f, false},
                        AnimatorLayer{"Arms", 1.0f, true}};
    runtime.Step();
    EXPECT_EQ(looker->layersSeen, (std::vector<int>{0, 2}));

    looker->SetEnabled(false);
    runtime.Step();
    EXPECT_EQ(looker->layersSeen.size(), 2u);
    EXPECT_FLOAT_EQ(animator->lookAtWeight(), 0.0f);  // the goal is cleared every frame

    // The opposite case: the receiver is enabled again but its animator is not, so no pass runs
    // and the count stays at 2.
    animator->SetEnabled(false);
    looker->SetEnabled(true);
    runtime.Step();
    EXPECT_EQ(looker->layersSeen.size(), 2u);
}

TEST_F(AnimatorTest, TheLookAtTurnsTheHeadByItsWeightFromTheRestPoseEveryFrame) {
    animator->layers = {AnimatorLayer{"Base", 1.0f, true}};
    looker->point = {10, 1.6f, 0};  // to the head's right: a quarter turn about y
    struct Case {
        float weight;
        float yaw;
    };
    // The repeated 0.5 shows that turns do not add up. Starting from the rest pose gives 45
    // degrees both times; starting from the previous frame's 45 would give 67.5 the second time.
    // The final 0 must bring the head back to rest.
    for (const Case& c :
         {Case{1.0f, 90.0f}, Case{0.5f, 45.0f}, Case{0.5f, 45.0f}, Case{0.0f, 0.0f}}) {
        looker->weight = c.weight;
        runtime.Step();
        EXPECT_NEAR(Math::Angle(head->transform().Rotation(), Math::Euler(0, c.yaw, 0)), 0.0f,
                    0.01f)
            << "weight " << c.weight;
        EXPECT_TRUE(Math::Approximately(animator->lookAtPosition(), looker->point));
    }
}

TEST(LookupTest, DescendantByNameLooksAtEveryDirectChildBeforeGoingDeeper) {
    Runtime runtime;
    runtime.scenes().SetActiveScene(runtime.scenes().CreateScene("Main"));
    SceneObject* root = SceneObject::Create("Root");
    SceneObject* a = SceneObject::Create("A", &root->transform());
    SceneObject* deep = SceneObject::Create("mixamorig:Head", &a->transform());
    SceneObject* b = SceneObject::Create("B", &root->transform());
    SceneObject* shallow = SceneObject::Create("mixamorig:Head", &b->transform());
    SceneObject* c = SceneObject::Create("C", &b->transform());
    SceneObject* inactive = SceneObject::Create("Jaw", &c->transform());
    c->SetActive(false);
    Transform& r = root->transform();
    // A's child comes before B's: each child's sub-tree is searched in child order.
    EXPECT_EQ(FindDescendantByName(r, "mixamorig:Head"), &deep->transform());
    // Starting at B leaves A's sub-tree out, so the same name now gives the other object.
    EXPECT_EQ(FindDescendantByName(b->transform(), "mixamorig:Head"), &shallow->transform());
    EXPECT_EQ(FindDescendantByName(r, "B"), &b->transform());
    // Jaw sits below the inactive C and is still found.
    EXPECT_EQ(FindDescendantByName(r, "Jaw"), &inactive->transform());
    // The starting transform is not a candidate itself; like an unknown name, its own name gives
    // null.
    EXPECT_EQ(FindDescendantByName(r, "Root"), nullptr);
    EXPECT_EQ(FindDescendantByName(r, "Nose"), nullptr);
}

}  // namespace

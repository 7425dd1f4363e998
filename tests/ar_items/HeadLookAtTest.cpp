/*
 * Checks a component that turns a character's head toward a point: the camera by default, or an
 * overwrite target such as the head of whoever speaks. LoadTwo loads a JSON scene with two
 * characters under one root and a third under another; the tests then step the runtime and compare
 * the target point, its weight and the overwrite target. While a target lasts, each pass swings
 * the point toward it by a fixed factor and raises the weight toward 1. Expected points are
 * therefore computed from the point read just before the step. Speech enters through LipSync and
 * turns only the other heads under the speaker's root.
 */
#include <cmath>
#include <string>

#include "ar_items/HeadLookAt.h"
#include "platform/animation/Animator.h"
#include "platform/lipsync/LipSync.h"
#include "platform/render/Camera.h"
#include "tests/ar_items/StoryTestUtil.h"

using namespace Engine;
using CharacterHelper::HeadLookAt;

namespace {

// A character object with a rig, an animator whose base layer has the IK pass on, a
// lip-sync component and a head look-at.
std::string Character(const std::string& name, const std::string& path, float x,
                      bool followSpeaker = true, bool withHead = true) {
    // The name decides whether HeadBone() finds the bone: as Neck it has the same place in the rig
    // and the animator still points at it, yet the look-at reports none.
    const std::string bone = withHead ? "mixamorig:Head" : "Neck";
    // The animator's head is given as a path from the scene root, so the path argument has to
    // match where the caller nests the character; Farmer under Story needs Story/Farmer.
    return R"({"name": ")" + name + R"(", "position": [)" + std::to_string(x) +
           R"(, 0, 0], "components": [
        {"type": "Animator", "layers": [{"name": "Base", "ikPass": true}],
         "head": ")" +
           path + "/Rig/Hips/" + bone + R"("},
        {"type": "LipSync"},
        {"type": "HeadLookAt", "followSpeaker": )" +
           (followSpeaker ? "true" : "false") + R"(}],
      "children": [{"name": "Rig", "children": [{"name": "Hips", "position": [0, 1, 0],
        "children": [{"name": ")" +
           bone + R"(", "position": [0, 0.6, 0]}]}]}]})";
}

class HeadLookAtTest : public StoryTest::StoryFixture {
protected:
    // Farmer and Wife share the root Story, while Stranger stands alone under Elsewhere as the
    // control for grouping. ARStack holds both the camera and the session controller that names
    // it. The function returns void because ASSERT_NE requires that.
    void LoadTwo(bool withWifeHead = true) {
        ASSERT_NE(Load("Heads", R"({"objects": [
            {"name": "ARStack", "position": [0, 1.5, 4], "components": [
              {"type": "Camera"}, {"type": "ARDebugSessionController", "debugCamera": "ARStack"}]},
            {"name": "Story", "children": [)" +
                                    Character("Farmer", "Story/Farmer", -1.0f) + "," +
                                    Character("Wife", "Story/Wife", 1.0f, true, withWifeHead) +
                                    R"(]},
            {"name": "Elsewhere", "children": [)" +
                                    Character("Stranger", "Elsewhere/Stranger", 5.0f) + R"(]}]})"),
                  nullptr);
        farmer = Get<HeadLookAt>("Farmer");
        wife = Get<HeadLookAt>("Wife");
        stranger = Get<HeadLookAt>("Stranger");
        camera = Find("ARStack");
    }
    HeadLookAt* farmer = nullptr;
    HeadLookAt* wife = nullptr;
    HeadLookAt* stranger = nullptr;
    SceneObject* camera = nullptr;
};

// The tolerance applies to the distance between the points, not to each axis.
void ExpectNear(const Vector3& a, const Vector3& b, const std::string& what = "") {
    EXPECT_LT(glm::length(a - b), 1e-4f) << what << " (" << a.x << ", " << a.y << ", " << a.z
                                         << ") vs (" << b.x << ", " << b.y << ", " << b.z << ")";
}

TEST(HeadLookAtStep, SwingsAboutTheOriginAndStepsStraightWhereTheTurnIsUndefined) {
    struct Case {
        const char* name;
        Vector3 a, b;
        float f;
        Vector3 expected;
    };
    const float r = std::sqrt(0.5f);
    // Direction and length are blended apart: lengths 2 and 4 give 3 at half way, along the 45
    // degree direction (r, 0, r). Opposite vectors have no single plane to turn in, and a zero
    // vector has no direction, so those cases move in a straight line, as in 1 + 0.25 * (-3 - 1) =
    // 0.
    const Case cases[] = {
        {"quarter turn, half way", {2, 0, 0}, {0, 0, 4}, 0.5f, Vector3(r, 0, r) * 3.0f},
        {"f is clamped", {2, 0, 0}, {0, 0, 4}, 2.0f, {0, 0, 4}},
        {"opposite: straight", {1, 0, 0}, {-3, 0, 0}, 0.25f, {0, 0, 0}},
        {"from the origin: straight", {0, 0, 0}, {0, 2, 0}, 0.5f, {0, 1, 0}},
        {"to the origin: straight", {0, 4, 0}, {0, 0, 0}, 0.25f, {0, 3, 0}},
    };
    for (const Case& c : cases)
        ExpectNear(HeadLookAt::SphericalStep(c.a, c.b, c.f), c.expected, c.name);
}

TEST_F(HeadLookAtTest, FollowsTheCameraSmoothlyAndTurnsTheHeadBone) {
    LoadTwo();
    ASSERT_NE(farmer->HeadBone(), nullptr);
    EXPECT_EQ(farmer->HeadBone()->Name(), "mixamorig:Head");
    runtime.Step();
    const Vector3 cam = camera->transform().Position();
    ASSERT_TRUE(farmer->TargetPosition().has_value());
    ExpectNear(*farmer->TargetPosition(), cam, "the first target is taken at once");
    // Each pass closes 2.8 % of the gap to 1: first 0.028, then 0.028 + 0.972 * 0.028 = 0.0552.
    EXPECT_NEAR(farmer->TargetWeight(), 0.028f, 1e-6f);
    runtime.Step();
    EXPECT_NEAR(farmer->TargetWeight(), 0.028f + 0.972f * 0.028f, 1e-6f);

    // The camera moves: the point swings 5 % of the way per pass.
    camera->transform().SetPosition({3, 1.5f, 2});
    // Copied before the step, because the step replaces the point that the expected swing starts
    // from.
    const Vector3 before = *farmer->TargetPosition();
    runtime.Step();
    ExpectNear(*farmer->TargetPosition(),
               HeadLookAt::SphericalStep(before, {3, 1.5f, 2}, HeadLookAt::CAMERA_FOLLOW_FACTOR));

    // The animator turns the head toward the point by the weight.
    for (int i = 0; i < 200; ++i) runtime.Step();
    Transform* head = farmer->HeadBone();
    const Vector3 toPoint = glm::normalize(*farmer->TargetPosition() - head->Position());
    // After n passes the weight is 1 - 0.972^n, which passes 0.99 at about n = 163, so 200 passes
    // leave a margin. With less weight the head would not yet face the point closely enough for
    // the next check.
    EXPECT_GT(farmer->TargetWeight(), 0.99f);
    EXPECT_GT(glm::dot(head->Forward(), toPoint), 0.999f);
}

TEST_F(HeadLookAtTest, AnOverwriteTargetTakesOverAndClearingItSwingsBackToTheCamera) {
    LoadTwo();
    // A few passes first, so there is a point to swing from and a weight that still has room to
    // grow.
    runtime.StepFrames(3);
    SceneObject* object = SceneObject::Create("Spade");
    object->transform().SetPosition({-2, 0, 1});
    farmer->overwriteTarget = &object->transform();
    Vector3 before = *farmer->TargetPosition();
    float weight = farmer->TargetWeight();
    runtime.Step();
    // An overwrite target has its own follow factor. Changing targets resets neither the point nor
    // the weight, so the swing starts where the camera had left it.
    ExpectNear(*farmer->TargetPosition(),
               HeadLookAt::SphericalStep(before, {-2, 0, 1}, HeadLookAt::OVERWRITE_FOLLOW_FACTOR));
    EXPECT_GT(farmer->TargetWeight(), weight);

    farmer->overwriteTarget = nullptr;
    before = *farmer->TargetPosition();
    weight = farmer->TargetWeight();
    runtime.Step();
    ExpectNear(*farmer->TargetPosition(),
               HeadLookAt::SphericalStep(before, camera->transform().Position(),
                                         HeadLookAt::CAMERA_FOLLOW_FACTOR));
    // Clearing the overwrite is a change of target and not the loss of one, so the weight goes on
    // rising instead of fading.
    EXPECT_GT(farmer->TargetWeight(), weight);

    // A destroyed target reads as none: back to the camera.
    farmer->overwriteTarget = &object->transform();
    Destroy(object);
    // This pass is not compared; the check covers the next one, from a point read after the
    // destruction.
    runtime.Step();
    before = *farmer->TargetPosition();
    runtime.Step();
    ExpectNear(*farmer->TargetPosition(),
               HeadLookAt::SphericalStep(before, camera->transform().Position(),
                                         HeadLookAt::CAMERA_FOLLOW_FACTOR));
}

TEST_F(HeadLookAtTest, WithoutATargetTheWeightFadesAndTheNextTargetIsTakenAtOnce) {
    LoadTwo();
    // Builds up a weight worth fading, about 1 - 0.972^30 = 0.57.
    runtime.StepFrames(30);
    farmer->followCam = false;
    const float weight = farmer->TargetWeight();
    runtime.Step();
    EXPECT_FALSE(farmer->TargetPosition().has_value());
    // Losing the target drops the point at once, but the weight only shrinks by 2.8 % per pass, so
    // the look fades out instead of snapping off. With the point gone, the next target has nothing
    // to swing from and is taken whole.
    EXPECT_NEAR(farmer->TargetWeight(), weight * 0.972f, 1e-6f);
    farmer->followCam = true;
    runtime.Step();
    ExpectNear(*farmer->TargetPosition(), camera->transform().Position(), "no swing");

    // A destroyed camera reads as none: the passes set nothing.
    Destroy(camera);
    runtime.Step();
    // Unlike followCam being off, where the weight fades and the point is cleared, a missing
    // camera freezes both. They are read one step after the destruction and must not move from
    // then on.
    const float kept = farmer->TargetWeight();
    const Vector3 keptPoint = *farmer->TargetPosition();
    runtime.StepFrames(3);
    EXPECT_FLOAT_EQ(farmer->TargetWeight(), kept);
    ExpectNear(*farmer->TargetPosition(), keptPoint);
}

TEST_F(HeadLookAtTest, EachNewSpeakerTurnsTheOtherHeadsUnderItsRootToItsHead) {
    LoadTwo();
    runtime.Step();
    // The group includes the asking head itself, so a group of one means there is nobody else to
    // turn.
    EXPECT_EQ(farmer->AllHeadsWithSameRoot(), (std::vector<HeadLookAt*>{farmer, wife}));
    EXPECT_EQ(stranger->AllHeadsWithSameRoot(), (std::vector<HeadLookAt*>{stranger}));
    auto* farmerVoice = farmer->GetComponent<LipSync>();
    auto* wifeVoice = wife->GetComponent<LipSync>();
    // One short line serves all three speakers in turn, and at 0.5 s the wife's speech can end
    // within the test.
    auto* line = SceneObject::Create("Line")->AddComponent<LipSyncData>();
    line->length = 0.5f;

    wifeVoice->Play(line);
    runtime.Step();
    EXPECT_EQ(farmer->overwriteTarget.get(), wife->HeadBone());
    EXPECT_EQ(wife->overwriteTarget.get(), nullptr);
    EXPECT_EQ(stranger->overwriteTarget.get(), nullptr);  // another root
    EXPECT_TRUE(wife->StartedFollowing());
    runtime.StepUntil([&] { return !wifeVoice->IsPlaying(); });
    runtime.Step();
    // The flag drops after the line ends, while the target given to the listener stays.
    EXPECT_FALSE(wife->StartedFollowing());
    EXPECT_EQ(farmer->overwriteTarget.get(), wife->HeadBone());  // keeps looking

    farmerVoice->Play(line);
    runtime.Step();
    EXPECT_EQ(wife->overwriteTarget.get(), farmer->HeadBone());
    // The farmer still has the target from the wife's speech: starting to speak does not clear the
    // speaker's own.
    EXPECT_EQ(farmer->overwriteTarget.get(), wife->HeadBone());

    // A lone head has no one to turn.
    stranger->GetComponent<LipSync>()->Play(line);
    runtime.Step();
    EXPECT_FALSE(stranger->StartedFollowing());
}

TEST_F(HeadLookAtTest, ASpeakerWithoutAHeadBoneSendsTheOthersBackToTheCamera) {
    LoadTwo(false);
    runtime.Step();
    EXPECT_EQ(wife->HeadBone(), nullptr);
    // Set beforehand so that the null below proves the speaker cleared it; an untouched target
    // would have been null already.
    farmer->overwriteTarget = &camera->transform();
    auto* line = SceneObject::Create("Line")->AddComponent<LipSyncData>();
    line->length = 1.0f;
    wife->GetComponent<LipSync>()->Play(line);
    runtime.Step();
    EXPECT_TRUE(wife->StartedFollowing());
    EXPECT_EQ(farmer->overwriteTarget.get(), nullptr);
}

TEST_F(HeadLookAtTest, DestroyedHeadsAndUnloadedScenesLeaveTheGroups) {
    LoadTwo();
    runtime.Step();
    // The component goes with its object, so the farmer pointer must not be used from here on.
    Destroy(farmer->sceneObject());
    runtime.Step();
    EXPECT_EQ(wife->AllHeadsWithSameRoot(), (std::vector<HeadLookAt*>{wife}));

    // A new scene with heads under a root of the same name forms its own group.
    ASSERT_NE(Load("Next", R"({"objects": [{"name": "Story", "children": [)" +
                               Character("A", "Story/A", 0.0f) + "," +
                               Character("B", "Story/B", 1.0f) + "]}]}"),
              nullptr);
    auto* a = Get<HeadLookAt>("A");
    auto* b = Get<HeadLookAt>("B");
    // Groups go by the root object and not by its name: the wife, whose root was also called
    // Story, is not among these two.
    EXPECT_EQ(a->AllHeadsWithSameRoot(), (std::vector<HeadLookAt*>{a, b}));
    auto* line = SceneObject::Create("Line")->AddComponent<LipSyncData>();
    line->length = 1.0f;
    a->GetComponent<LipSync>()->Play(line);
    runtime.StepFrames(2);
    EXPECT_EQ(b->overwriteTarget.get(), a->HeadBone());
}

}  // namespace

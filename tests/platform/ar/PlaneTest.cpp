/*
 * Drives a simulated AR session frame by frame and checks what a plane manager makes of the plane
 * changes scripted for it. A test queues changes through AR::Simulation or AddFloor, calls
 * runtime.Step() to have them applied, and then reads the planes or the ids gathered by the
 * listeners. Scripted changes wait for a step, so the step between change and check must stay. The
 * fixture's listeners are bound to the manager that exists when the test is constructed.
 */
#include "ArTestUtil.h"

using namespace Engine;

namespace {

class PlaneTest : public ArTest::ArFixture {
protected:
    PlaneTest() {
        MakeOrigin();
        // MakeOrigin has to come first, since planes is dereferenced here. The handler stores ids
        // and not plane pointers, so the record can still be compared after a removed plane is
        // destroyed.
        addedListener = planes->planesAdded.AddListener([this](const AR::PlaneList& l) {
            for (auto& p : l) added.push_back(p->trackableId());
        });
        removedListener = planes->planesRemoved.AddListener([this](const AR::PlaneList& l) {
            for (auto& p : l) {
                // Removed planes still exist while the event runs, and are off the list.
                EXPECT_NE(p.get(), nullptr);
                EXPECT_EQ(planes->GetPlane(p->trackableId()), nullptr);
                removed.push_back(p->trackableId());
            }
        });
    }
    std::vector<AR::TrackableId> added;
    std::vector<AR::TrackableId> removed;
    Engine::Connection addedListener;
    Engine::Connection removedListener;
};

TEST_F(PlaneTest, PlanesAppearOnlyWhileTheManagerIsEnabledAndTheSessionTracks) {
    const AR::TrackableId id = AddFloor({0, -1, 2}, 2.0f);
    runtime.StepFrames(3);
    EXPECT_EQ(planes->trackableCount(), 0u);  // no session yet
    StartTracking();
    runtime.Step();
    ASSERT_EQ(planes->trackableCount(), 1u);
    EXPECT_EQ(added, std::vector<AR::TrackableId>{id});

    AR::Plane* plane = planes->GetPlane(id);
    ASSERT_NE(plane, nullptr);
    EXPECT_EQ(plane->transform().Parent(), origin->trackablesParent());
    EXPECT_EQ(plane->pose().position, Vector3(0, -1, 2));
    EXPECT_EQ(plane->size(), Vector2(2, 2));
    EXPECT_EQ(plane->trackingState(), AR::TrackingState::Tracking);

    planes->SetEnabled(false);
    // The move is scripted while the manager is off. Two frames leave the plane at (0, -1, 2), and
    // the first step after enabling brings it to (1, -1, 3), so a paused manager delays changes
    // and does not discard them.
    AR::Simulation::MovePlane(*planes, id, Pose{{1, -1, 3}, Math::Identity()});
    runtime.StepFrames(2);
    EXPECT_EQ(plane->pose().position, Vector3(0, -1, 2));  // detection paused
    planes->SetEnabled(true);
    runtime.Step();
    EXPECT_EQ(plane->pose().position, Vector3(1, -1, 3));

    AR::Simulation::SetTrackingLost(true);
    runtime.Step();
    EXPECT_EQ(plane->trackingState(), AR::TrackingState::Limited);
}

TEST_F(PlaneTest, RemovedPlanesAreReportedThenDestroyedUnlessKept) {
    StartTracking();
    const AR::TrackableId a = AddFloor({0, -1, 2});
    const AR::TrackableId b = AddFloor({0, -1, 4});
    runtime.Step();
    // Ref reads as null once its object is destroyed, which lets the checks below ask about a
    // plane that is gone; a raw pointer would dangle there.
    Ref<AR::Plane> planeA = planes->GetPlane(a);
    Ref<AR::Plane> planeB = planes->GetPlane(b);
    // Has to be set before the step that handles the removal, which is when the object would be
    // destroyed.
    planeB->destroyOnRemoval = false;

    AR::Simulation::RemovePlane(*planes, a);
    AR::Simulation::RemovePlane(*planes, b);
    runtime.Step();
    EXPECT_EQ(removed, (std::vector<AR::TrackableId>{a, b}));
    EXPECT_EQ(planes->trackableCount(), 0u);
    EXPECT_EQ(planeA.get(), nullptr);  // destroyed at the end of the frame
    ASSERT_NE(planeB.get(), nullptr);  // kept
    EXPECT_TRUE(planeB->sceneObject()->activeSelf());

    AR::Simulation::RemovePlane(*planes, a);  // unknown by now: nothing happens
    runtime.Step();
    EXPECT_EQ(removed.size(), 2u);
}

TEST_F(PlaneTest, EachManagerHasItsOwnScenarioAndUpdatesAreReportedOncePerStep) {
    auto* other = SceneObject::Create("Other")->AddComponent<AR::PlaneManager>();
    std::vector<AR::TrackableId> updated;
    auto listener = planes->planesUpdated.AddListener([&](const AR::PlaneList& l) {
        for (auto& p : l) updated.push_back(p->trackableId());
    });
    StartTracking();
    const AR::TrackableId mine = AddFloor({0, -1, 2});
    const AR::TrackableId theirs = AR::Simulation::AddPlane(*other, {});
    // One pending change, not two: the plane added to the other manager waits in that manager's
    // own scenario.
    EXPECT_EQ(AR::Simulation::PendingPlaneChanges(*planes), 1u);
    runtime.Step();
    EXPECT_EQ(AR::Simulation::PendingPlaneChanges(*planes), 0u);
    EXPECT_EQ(added, std::vector<AR::TrackableId>{mine});
    EXPECT_EQ(planes->GetPlane(theirs), nullptr);
    ASSERT_NE(other->GetPlane(theirs), nullptr);
    EXPECT_EQ(other->GetPlane(mine), nullptr);
    EXPECT_TRUE(updated.empty());

    AR::Simulation::MovePlane(*planes, mine, Pose{{1, -1, 2}, Math::Identity()});
    // The outline spans 0 to 3 and 0 to 2, hence the size (3, 2) below. Together with the move and
    // the state change it makes three changes to one plane in one step, yet its id lands in
    // updated once.
    AR::Simulation::SetPlaneBoundary(*planes, mine, {{0, 0}, {3, 0}, {3, 2}, {0, 2}});
    AR::Simulation::SetPlaneTrackingState(*planes, mine, AR::TrackingState::Limited);
    AR::Simulation::MovePlane(*other, mine, Pose{{9, 9, 9}, Math::Identity()});  // not theirs
    runtime.Step();
    EXPECT_EQ(updated, std::vector<AR::TrackableId>{mine});
    AR::Plane* plane = planes->GetPlane(mine);
    EXPECT_EQ(plane->pose().position, Vector3(1, -1, 2));
    EXPECT_EQ(plane->size(), Vector2(3, 2));
    EXPECT_EQ(plane->trackingState(), AR::TrackingState::Limited);
    EXPECT_EQ(other->GetPlane(theirs)->pose().position, Vector3(0));
}

TEST_F(PlaneTest, PlanesFromTheTemplateShareItsMaterial) {
    const auto folder = ArTest::ScratchFolder("template");
    std::ofstream(folder / "Planes.json") << R"({
      "objects": [{"name": "Origin2", "components": [
          {"type": "AR.SessionOrigin"}, {"type": "AR.PlaneManager", "planePrefab": "ARPlane"}]}],
      "templates": {"ARPlane": {"name": "ARPlane", "components": [
          {"type": "AR.Plane"},
          {"type": "MeshRenderer", "material": {"name": "PlaneMat", "color": [1, 1, 1, 0.5]}}]}}})";
    runtime.scenes().SetSceneFolder(folder);
    ASSERT_NE(runtime.scenes().LoadScene("Planes"), nullptr);
    std::filesystem::remove_all(folder);
    // From here on planes means the manager of the loaded scene. The constructor's listeners stay
    // on the earlier manager, so this test asks the new one for its planes directly and does not
    // look at added.
    planes =
        runtime.scenes().GetActiveScene()->GetRootObjects().at(0)->GetComponent<AR::PlaneManager>();

    SceneObject* proto = planes->planePrefabObject();
    ASSERT_NE(proto, nullptr);
    EXPECT_FALSE(proto->activeSelf());
    auto material = proto->GetComponent<MeshRenderer>()->sharedMaterial();

    StartTracking();
    AR::PlaneSpec spec;
    // Boundary points are (x, y) in the plane's own surface, and y becomes z in 3D: this 3 by 1
    // outline has its centre at (1.5, 0, 0.5).
    spec.boundary = {{0, 0}, {3, 0}, {3, 1}, {0, 1}};
    const AR::TrackableId a = AR::Simulation::AddPlane(*planes, spec);
    const AR::TrackableId b = AR::Simulation::AddPlane(*planes, {});
    runtime.Step();
    AR::Plane* planeA = planes->GetPlane(a);
    AR::Plane* planeB = planes->GetPlane(b);
    ASSERT_TRUE(planeA && planeB);
    EXPECT_TRUE(planeA->sceneObject()->activeInHierarchy());
    EXPECT_EQ(planeA->GetComponent<MeshRenderer>()->sharedMaterial(), material);
    EXPECT_EQ(planeB->GetComponent<MeshRenderer>()->sharedMaterial(), material);
    // Changing the colour through the prototype's material shows on planeB's renderer, so the
    // planes hold the same material and not equal copies.
    material->SetColor(Color(1, 1, 1, 0.0f));
    EXPECT_EQ(planeB->GetComponent<MeshRenderer>()->sharedMaterial()->color().a, 0.0f);
    // The renderer's bounds follow the polygon.
    EXPECT_EQ(planeA->GetComponent<MeshRenderer>()->localBounds().center, Vector3(1.5f, 0, 0.5f));
    EXPECT_EQ(planeB->size(), Vector2(1, 1));  // the default square
}

TEST_F(PlaneTest, PolygonTestsFollowTheBoundary) {
    StartTracking();
    AR::PlaneSpec spec;
    spec.boundary = {{0, 0}, {2, 0}, {2, 2}, {1, 2}, {1, 1}, {0, 1}};  // an L
    const AR::TrackableId id = AR::Simulation::AddPlane(*planes, spec);
    runtime.Step();
    AR::Plane* plane = planes->GetPlane(id);
    // The L fills the square from 0 to 2 except where x is below 1 and y above 1. (0.5, 1.5) falls
    // in that gap, so the polygon test refuses it while the bounds test accepts it; at x = 2.5 the
    // bounds test refuses too.
    EXPECT_TRUE(plane->PolygonContains({0.5f, 0.5f}));
    EXPECT_TRUE(plane->PolygonContains({1.5f, 1.5f}));
    EXPECT_FALSE(plane->PolygonContains({0.5f, 1.5f}));  // the cut-out corner
    EXPECT_TRUE(plane->BoundsContain({0.5f, 1.5f}));
    EXPECT_FALSE(plane->BoundsContain({2.5f, 0.5f}));
}

}  // namespace

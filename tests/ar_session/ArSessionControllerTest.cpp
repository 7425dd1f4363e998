/*
 * Drives ArSessionController through a simulated AR session and checks which materials and colours
 * it gives to detected planes. The fixture loads one small scene, waits for tracking and hands the
 * tests the live controller, plane manager and point cloud. Tests add planes one at a time and
 * compare their renderers with a palette recomputed from scratch. What links the cases is the
 * controller's running position in that palette, so the number and order of plane additions and
 * show calls decide the expected indices.
 */
#include "SessionTestUtil.h"
#include "ar_session/ArSessionController.h"
#include "platform/ar/Planes.h"
#include "platform/ar/PointCloud.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/Renderer.h"

using namespace Engine;

namespace {

// The plane template carries materials of its own, Template and TemplateLine, so a test can tell
// an untouched plane from one the controller has dressed. The fill material sets no colour; the
// first test expects it to read white and stay so.
constexpr const char* kScene = R"({
  "objects": [{
    "name": "ARSession",
    "components": [
      {"type": "AR.Session"},
      {"type": "AR.SessionOrigin"},
      {"type": "AR.PlaneManager", "planePrefab": "Plane"},
      {"type": "AR.PointCloudManager", "pointCloud": "ARSession/PointCloud"},
      {"type": "AR.ReferencePointManager"},
      {"type": "ArSessionController",
       "PlaneFillMaterial": {"name": "Fill", "shader": "Transparent"},
       "PlaneLineMaterial": {"name": "Line", "shader": "Line"},
       "PlaneInvisibleMaterial": {"name": "Invisible", "shader": "Transparent", "color": [0, 0, 0, 0]}}
    ],
    "children": [{"name": "PointCloud", "components": [{"type": "AR.PointCloud"}]}]
  }],
  "templates": {
    "Plane": {"name": "Plane", "components": [
      {"type": "AR.Plane"},
      {"type": "MeshRenderer", "mesh": "Plane", "material": {"name": "Template"}},
      {"type": "LineRenderer", "material": {"name": "TemplateLine"}}]}
  }
})";

class ArSessionControllerTest : public SessionTest::SessionFixture {
protected:
    ArSessionControllerTest() {
        WriteScene("Planes", kScene);
        runtime.scenes().LoadScene("Planes");
        controller = FindObjectOfType<ArSessionController>();
        manager = FindObjectOfType<AR::PlaneManager>();
        cloud = FindObjectOfType<AR::PointCloud>();
        // Checked with EXPECT because ASSERT contains a return that does not compile in a
        // constructor.
        EXPECT_TRUE(runtime.StepUntil(
            [] { return AR::Framework().State() == AR::SystemState::SessionTracking; }, 50));
    }
    AR::Plane* AddPlane(float x) {
        AR::PlaneSpec spec;
        spec.pose.position = {x, 0, 2};
        const AR::TrackableId id = AR::Simulation::AddPlane(*manager, spec);
        runtime.Step();
        return manager->GetPlane(id);
    }
    // Index 0 is the first colour of a fresh generator: the loop calls GetNext index + 1 times, so
    // Palette(2) makes three calls and keeps the third.
    static Color Palette(int index) {
        ColorGenerator colors;
        Color c;
        for (int i = 0; i <= index; ++i) c = colors.GetNext();
        return c;
    }
    static Color Faded(Color c) {
        c.a = 0.2f;
        return c;
    }
    static MeshRenderer& Fill(AR::Plane* p) { return *p->GetComponent<MeshRenderer>(); }
    static LineRenderer& Line(AR::Plane* p) { return *p->GetComponent<LineRenderer>(); }

    ArSessionController* controller = nullptr;
    AR::PlaneManager* manager = nullptr;
    AR::PointCloud* cloud = nullptr;
};

TEST_F(ArSessionControllerTest, EachNewPlaneTakesTheNextPaletteColour) {
    std::vector<AR::Plane*> planes;
    for (int i = 0; i < 15; ++i) planes.push_back(AddPlane(static_cast<float>(i)));
    for (int i = 0; i < 15; ++i) {
        ASSERT_NE(planes[i], nullptr);
        // The colours repeat after 14, so planes 0 to 13 take indices 0 to 13 and plane 14 wraps
        // to 14 % 14 = 0.
        const Color c = Palette(i % 14);
        EXPECT_EQ(Fill(planes[i]).material().color(), Faded(c)) << i;
        EXPECT_EQ(Line(planes[i]).startColor, c) << i;
        EXPECT_EQ(Line(planes[i]).endColor, c) << i;
        EXPECT_EQ(Fill(planes[i]).material().name(), "Fill (Instance)");
        EXPECT_EQ(Line(planes[i]).sharedMaterial(), controller->PlaneLineMaterial);
    }
    // The 15th plane is coloured as the first; every fill is a copy of its own.
    EXPECT_EQ(Fill(planes[14]).material().color(), Fill(planes[0]).material().color());
    EXPECT_NE(&Fill(planes[14]).material(), &Fill(planes[0]).material());
    // The 0.2 alpha went into the copies; a write to the shared material would show up here.
    EXPECT_EQ(controller->PlaneFillMaterial->color(), Color::White());
}

TEST_F(ArSessionControllerTest, TogglingHidesEverythingAndShowsItAgainInNewColours) {
    AR::Plane* first = AddPlane(0);
    AR::Plane* second = AddPlane(1);
    ASSERT_TRUE(cloud->sceneObject()->activeSelf());

    controller->ToggleArEnvironmentVisibility();
    EXPECT_FALSE(controller->showArEnvironment());
    EXPECT_FALSE(cloud->sceneObject()->activeSelf());
    for (AR::Plane* p : {first, second}) {
        EXPECT_EQ(Fill(p).sharedMaterial(), controller->PlaneInvisibleMaterial);
        EXPECT_EQ(Line(p).sharedMaterial(), controller->PlaneInvisibleMaterial);
    }
    AR::Plane* whileHidden = AddPlane(2);  // added while hidden: hidden too
    EXPECT_EQ(Fill(whileHidden).sharedMaterial(), controller->PlaneInvisibleMaterial);
    EXPECT_EQ(Line(whileHidden).sharedMaterial(), controller->PlaneInvisibleMaterial);

    // The first two planes used colours 0 and 1 and the one added while hidden used none, so
    // showing again continues at 2, 3 and 4.
    controller->ToggleArEnvironmentVisibility();
    EXPECT_TRUE(cloud->sceneObject()->activeSelf());
    // Every plane is coloured again, in detection order, with the palette moving on.
    EXPECT_EQ(Line(first).startColor, Palette(2));
    EXPECT_EQ(Line(second).startColor, Palette(3));
    EXPECT_EQ(Line(whileHidden).startColor, Palette(4));
    EXPECT_EQ(Fill(first).material().color(), Faded(Palette(2)));
    EXPECT_EQ(Line(first).sharedMaterial(), controller->PlaneLineMaterial);

    // Showing planes that are already visible recolours them too, and the first moves on to index
    // 5.
    controller->ShowAllPlanes();
    EXPECT_EQ(Line(first).startColor, Palette(5));
}

TEST_F(ArSessionControllerTest, ADisabledControllerLeavesNewPlanesAlone) {
    controller->SetEnabled(false);
    AR::Plane* plane = AddPlane(0);
    EXPECT_EQ(Fill(plane).sharedMaterial()->name(), "Template");
    controller->SetEnabled(true);
    AR::Plane* next = AddPlane(1);
    // Index 0 shows that the plane added while disabled took no colour from the palette.
    EXPECT_EQ(Line(next).startColor, Palette(0));
}

}  // namespace

/*
 * Checks the panel that lets a user pick points of interest by gaze or by tap and asks for a
 * panorama of the chosen one. The scene is assembled as JSON text with two interaction points and
 * one point of another kind. A test aims the camera and steps a frame, in which the panel turns
 * the point under the gaze into its selection; title, action button and point size then follow
 * over a fraction of a second. Requests for a panorama arrive through a listener that records
 * names, so a test can tell which point was opened and how often.
 */
#include <string>
#include <vector>

#include "ExperiencePanelTestUtil.h"
#include "ar_items/ARItemPoiDefault.h"
#include "ar_items/InteractionPoint.h"
#include "localization/Localization.h"
#include "platform/engine/Lookup.h"
#include "ui/ShowingPanelInteractionPoint.h"

using namespace Engine;
using AugmentedReality::Items::ARItemPoiDefault;
using AugmentedReality::Poi::BasePoi;
using AugmentedReality::Poi::InteractionPoint;
using UI::ShowingPanelInteractionPoint;

namespace {

// A point of interest that is not an interaction point.
class OtherPoi : public BasePoi {
public:
    // The type adds no fields of its own for the scene to fill.
    static void DeclareFields(FieldSet<OtherPoi>&) {}
    // Counts the calls so that a test can prove the panel leaves this kind of point alone.
    void GazeOn() override { ++gazeOns; }
    void GazeOff() override {}
    void Show() override {}
    void Hide(bool) override {}
    void UpdateScale(float) override {}
    int gazeOns = 0;
};

// Builds the JSON for one point, with its position given as array text such as "[0, 0.6, 2]". For
// an interaction point the result is two objects separated by a comma, the point and its line, so
// it fits only inside a list of children.
std::string Poi(const char* name, const char* at, const char* type, const char* key) {
    const std::string n = name;
    const bool interaction = std::string(type) == "InteractionPoint";
    // The path must match the object appended below: point A refers to Item/Content/ALine.
    const std::string line =
        interaction ? R"(, "lineRenderer": "Item/Content/)" + n + R"(Line")" : "";
    std::string poi =
        R"({"name": ")" + n + R"(", "layer": "POI", "position": )" + at +
        R"(, "components": [{"type": "SphereCollider", "radius": 0.1}, {"type": ")" + type +
        R"(", "titleTextKey": ")" + key + "\"" + line +
        R"(}], "children": [{"name": "Visual", "components": [{"type": "MeshRenderer"}]}]})";
    if (interaction) {
        poi += R"(, {"name": ")" + n +
               R"(Line", "components": [{"type": "LineRenderer", "useWorldSpace": false}]})";
    }
    return poi;
}

// The camera at the origin looks along +z at three points 2 units away: A left, B right
// (interaction points) and C above (another kind of point).
std::string PoiScene() {
    // The points are spheres of radius 0.1. A and B lie 0.4 to either side of the straight view
    // and C lies 0.6 above it, so a gaze can rest on one of them without touching another.
    return R"({"objects": [
      {"name": "Session", "components": [{"type": "ARDebugSessionController", "debugCamera": "Session/ARCamera"}],
       "children": [{"name": "ARCamera", "components": [{"type": "Camera"}]}]},
      {"name": "Item", "components": [{"type": "ARItemPoiDefault", "scales": [1],
          "itemAnchor": "Item/Content", "indicatorAnchor": "Item/Indicator"}],
       "children": [
         {"name": "Content", "children": [
           {"name": "Floor", "layer": 9, "components": [{"type": "MeshRenderer"}]}, )" +
           Poi("A", "[-0.4, 0, 2]", "InteractionPoint", "morvel_kastell_church") + ", " +
           Poi("B", "[0.4, 0, 2]", "InteractionPoint", "morvel_kastell_excavation") + ", " +
           Poi("C", "[0, 0.6, 2]", "OtherPoi", "morvel_loom_clock") + R"(]},
         {"name": "Indicator", "children": [{"name": "Marker", "components": [{"type": "CanvasGroup"}]}]}]}]})";
}

class ShowingPanelInteractionPointTest : public PanelTest::ExperiencePanelFixture {
protected:
    ShowingPanelInteractionPointTest() {
        // Must come before the scene is loaded, because the scene names this type for point C.
        runtime.types().Register<OtherPoi, BasePoi>("OtherPoi");
        LoadItemScene("Pois", PoiScene());
        item = FindObjectOfType<ARItemPoiDefault>();
        cameraObject = FindObjectOfType<Camera>();
        camera = &cameraObject->transform();
        a = Find("A");
        b = Find("B");
        panel = MakePanel<ShowingPanelInteractionPoint>(
            "ShowingPanel", [&](ShowingPanelInteractionPoint& p, RectTransform* r) {
                AddShowingButtons(p, r);
                p.actionButton.Reset(MakeRoundButton("ActionButton", r));
                p.arrowHideShowButton.Reset(MakeRoundButton("ArrowHideShowButton", r));
                p.info.Reset(MakeText("Info", r));
                // A text as a scene might leave it, so that the first test can see the panel clear
                // it.
                p.info->text = "scene text";
            });
        info = panel->info.get();
        // The connection is kept in the fixture. Names are stored instead of pointers, so the
        // record stays readable whatever happens to the points.
        requests = panel->OnPanoramaRequested().AddListener(
            [this](InteractionPoint* const& p) { requested.push_back(p->objectName()); });
        // The line from the origin runs steeply down, below the three points, so the first frames
        // select nothing.
        Aim({0, -5, 2});
        runtime.Step();
        item->ShowIndicator();
        Seconds(0.25);
        item->ShowFullObject();
        Seconds(0.6);
    }
    // Suits A and B only; C carries a different component.
    InteractionPoint* Find(const char* name) const {
        return item->transform()
            .Find(std::string("Content/") + name)
            ->sceneObject()
            ->GetComponent<InteractionPoint>();
    }
    void Aim(const Vector3& target) { camera->LookAt(target); }
    void AimAt(const InteractionPoint* p) { Aim(p->transform().Position()); }
    std::string Selected() const {
        // Turns a missing selection into "none", which keeps the comparisons and failure messages
        // readable.
        InteractionPoint* p = panel->SelectedInteractionPoint();
        return p ? p->objectName() : "none";
    }
    float VisualScale(const InteractionPoint* p) const {
        return p->VisualTransform()->LocalScale().x;
    }
    Vector3 ScreenPointOf(const InteractionPoint* p) const {
        // The result depends on where the camera is looking at the time of the call, so aim first.
        // The depth is dropped because a touch has only two coordinates.
        Vector3 s = cameraObject->WorldToScreenPoint(p->transform().Position());
        s.z = 0.0f;
        return s;
    }
    static std::string Title(const InteractionPoint* p) {
        return Localization::GetText(p->titleTextKey);
    }

    ARItemPoiDefault* item = nullptr;
    Camera* cameraObject = nullptr;
    Transform* camera = nullptr;
    InteractionPoint* a = nullptr;
    InteractionPoint* b = nullptr;
    ShowingPanelInteractionPoint* panel = nullptr;
    Text* info = nullptr;
    Connection requests;
    std::vector<std::string> requested;
};

TEST_F(ShowingPanelInteractionPointTest, TheGazeSelectsMovesAndLeavesThePoints) {
    EXPECT_TRUE(info->text.empty());  // emptied and transparent from the first frame
    EXPECT_EQ(info->color.a, 0.0f);
    panel->Show();
    Seconds(0.22);
    EXPECT_EQ(ScaleOf(panel->arrowHideShowButton.get()), 1.0f);
    EXPECT_EQ(ScaleOf(panel->actionButton.get()), 0.0f);

    AimAt(a);
    // One frame is enough for the selection and the title text, while the fade and the growing of
    // the button and the point need the wait that follows.
    runtime.Step();
    EXPECT_EQ(Selected(), "A");
    EXPECT_EQ(info->text, Title(a));
    Seconds(0.3);
    EXPECT_FLOAT_EQ(info->color.a, 1.0f);
    EXPECT_EQ(ScaleOf(panel->actionButton.get()), 1.0f);
    EXPECT_FLOAT_EQ(VisualScale(a), a->activeScale);

    // From A to B between two frames: the title switches at once, A goes passive.
    AimAt(b);
    runtime.Step();
    EXPECT_EQ(Selected(), "B");
    EXPECT_EQ(info->text, Title(b));
    Seconds(0.3);
    EXPECT_FLOAT_EQ(VisualScale(a), a->passiveScale);
    EXPECT_FLOAT_EQ(VisualScale(b), b->activeScale);

    // A point of another kind counts as none.
    Aim(item->transform().Find("Content/C")->Position());
    // C is under the gaze here, yet the outcome is the same as looking at nothing: B is let go and
    // C gets no GazeOn call.
    runtime.Step();
    EXPECT_EQ(Selected(), "none");
    EXPECT_EQ(item->transform().Find("Content/C")->sceneObject()->GetComponent<OtherPoi>()->gazeOns,
              0);
    // The title fades out over 0.25 s and keeps its text; the action button goes.
    Seconds(0.12);
    // One frame and 0.12 s into the 0.25 s fade, so the title is partly transparent. The next 0.14
    // s takes it past the end.
    EXPECT_GT(info->color.a, 0.0f);
    EXPECT_LT(info->color.a, 1.0f);
    Seconds(0.14);
    EXPECT_EQ(info->color.a, 0.0f);
    EXPECT_EQ(info->text, Title(b));
    EXPECT_EQ(ScaleOf(panel->actionButton.get()), 0.0f);
    // Gazing at points, however long, never asks for a panorama.
    EXPECT_TRUE(requested.empty());
}

TEST_F(ShowingPanelInteractionPointTest, TheActionAndTapsOpenTheSelectedPoint) {
    panel->Show();
    AimAt(a);
    runtime.Step();
    panel->actionButton->button->Press();
    // The request arrives within the press itself, before another frame runs.
    EXPECT_EQ(requested, std::vector<std::string>{"A"});
    EXPECT_EQ(Selected(), "A");  // the selection stays
    Seconds(0.3);
    EXPECT_FALSE(a->enabled());  // the points hid, animated
    EXPECT_FALSE(b->enabled());

    // A tap while A is selected opens A, even when it lies on B.
    item->ShowPois();
    Seconds(0.3);
    // A selection has priority over the place of the tap: the touch lies on B, but A is asked for
    // again.
    panel->TouchOnBlankScreen(ScreenPointOf(b));
    EXPECT_EQ(requested, (std::vector<std::string>{"A", "A"}));
}

TEST_F(ShowingPanelInteractionPointTest, ATapWithNothingSelectedSelectsAndOpensWhatItHits) {
    panel->Show();
    runtime.Step();
    ASSERT_EQ(Selected(), "none");
    panel->TouchOnBlankScreen(Vector3(5, 5, 0));  // on nothing
    EXPECT_TRUE(requested.empty());
    EXPECT_EQ(Selected(), "none");
    // The camera still looks down, so the gaze cannot have picked B. The tap alone selects it,
    // sets the title and opens it in one call, with no frame between.
    panel->TouchOnBlankScreen(ScreenPointOf(b));
    EXPECT_EQ(requested, std::vector<std::string>{"B"});
    EXPECT_EQ(Selected(), "B");
    EXPECT_EQ(info->text, Title(b));
}

TEST_F(ShowingPanelInteractionPointTest, TheArrowButtonHidesAndShowsEveryPoint) {
    panel->Show();
    panel->arrowHideShowButton->button->Press();
    // Hiding is animated and a point is disabled at its end, so the state is read after a wait.
    // The second press reverses the first.
    Seconds(0.3);
    EXPECT_FALSE(a->enabled());
    EXPECT_FALSE(b->enabled());
    panel->arrowHideShowButton->button->Press();
    Seconds(0.3);
    EXPECT_TRUE(a->enabled());
    EXPECT_TRUE(b->enabled());
}

TEST_F(ShowingPanelInteractionPointTest, AShareClearsTheSelectionSoNoTapOpensAPanoramaMeanwhile) {
    ServeCaptures();
    panel->Show();
    AimAt(a);
    Seconds(0.3);
    ASSERT_EQ(Selected(), "A");

    panel->photoButton->Press();
    // No frame has run since the press, so the checks below show that a share clears the selection
    // and hides the points and controls immediately.
    ASSERT_TRUE(panel->IsSharing());
    EXPECT_EQ(Selected(), "none");
    EXPECT_FALSE(a->enabled());  // hidden at once
    EXPECT_FALSE(b->enabled());
    EXPECT_FALSE(Active(panel->actionButton.get()));
    EXPECT_FALSE(Active(panel->arrowHideShowButton.get()));
    EXPECT_FALSE(Active(info));
    EXPECT_FALSE(Active(panel->photoButton.get()));
    // The gaze still rests on A and a tap falls on it: neither selects nor opens anything.
    panel->TouchOnBlankScreen(ScreenPointOf(a));
    runtime.Step();
    EXPECT_EQ(Selected(), "none");
    panel->TouchOnBlankScreen(ScreenPointOf(a));
    EXPECT_TRUE(requested.empty());

    // The limit makes a share that does not end fail the test instead of hanging it.
    ASSERT_TRUE(runtime.StepUntil([&] { return !panel->IsSharing(); }, 100));
    EXPECT_TRUE(Active(panel->actionButton.get()));
    EXPECT_TRUE(Active(info));
    EXPECT_TRUE(ShowingButtonsActive(*panel));
    EXPECT_TRUE(a->enabled());
    EXPECT_TRUE(b->enabled());
    Seconds(0.3);
    // The camera has not moved, so A is picked up again without any new aiming, and the tap on B
    // then opens A.
    EXPECT_EQ(Selected(), "A");  // the gaze selects again
    panel->TouchOnBlankScreen(ScreenPointOf(b));
    EXPECT_EQ(requested, std::vector<std::string>{"A"});

    // Points the user had hidden with the arrow button come back after a share too.
    panel->arrowHideShowButton->button->Press();
    Seconds(0.3);
    ASSERT_FALSE(a->enabled());
    panel->OnShareScreenShot();
    ASSERT_TRUE(runtime.StepUntil([&] { return !panel->IsSharing(); }, 100));
    // A share shows the points when it ends without remembering that they were hidden before it,
    // so the arrow button's effect is lost.
    EXPECT_TRUE(a->enabled());
    EXPECT_TRUE(b->enabled());
}

TEST_F(ShowingPanelInteractionPointTest, HidingKeepsTheSelection) {
    panel->Show();
    AimAt(a);
    runtime.Step();
    panel->Hide();
    Seconds(0.1);
    // The selection is state of the panel that Hide leaves as it is, unlike a share, which clears
    // it.
    EXPECT_EQ(Selected(), "A");
    panel->Show();
    runtime.Step();
    EXPECT_EQ(Selected(), "A");
    EXPECT_EQ(info->text, Title(a));
}

TEST_F(ShowingPanelInteractionPointTest, WithoutItemOrCameraNothingIsSelectedAndNothingFails) {
    runtime.DestroyNow(*item->sceneObject());
    // The camera's parent is destroyed, which takes the session object and the camera with it. The
    // fixture's pointers to the item, its points and the camera dangle from here on, so its
    // helpers must not be called.
    runtime.DestroyNow(*cameraObject->transform().Parent()->sceneObject());
    Log::ScopedCapture log;
    auto* bare = MakePanel<ShowingPanelInteractionPoint>(
        "BarePanel",
        [&](ShowingPanelInteractionPoint& p, RectTransform* r) { AddShowingButtons(p, r); });
    runtime.Step();
    EXPECT_TRUE(log->Contains(LogLevel::Warning, "no ARItemPoiDefault"));
    EXPECT_TRUE(log->Contains(LogLevel::Warning, "no AR camera"));
    EXPECT_TRUE(log->Contains(LogLevel::Warning, "no actionButton"));
    bare->Show();
    runtime.Step();
    // The tap and the handlers are called directly with nothing behind them. They must return
    // quietly, select nothing and leave the ordinary buttons active after the capture pair.
    bare->TouchOnBlankScreen(Vector3(1, 1, 0));
    bare->PoiActionClicked();
    bare->ArrowHideShowClicked();
    bare->PreCaptureScreenshot();
    bare->PostCaptureScreenshot();
    EXPECT_EQ(bare->SelectedInteractionPoint(), nullptr);
    EXPECT_TRUE(ShowingButtonsActive(*bare));
}

}  // namespace

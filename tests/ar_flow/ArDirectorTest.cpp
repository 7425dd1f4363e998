#include <gmock/gmock.h>

#include "FlowTestUtil.h"
#include "ar_items/InteractionPoint.h"
#include "ar_session/ARDebugSessionController.h"
#include "ar_session/ARDeviceSessionController.h"
#include "ar_session/ClipPlaneOptimizer.h"
#include "platform/ui/CanvasGroup.h"
#include "ui/PanoramaPanel.h"
#include "ui/PlacingPanel.h"
#include "ui/ShowingPanel.h"

using namespace Engine;

namespace UI {
// Raises the showing panel's panorama request as its controls would.
struct ShowingPanelTestAccess {
    static void RequestPanorama(ShowingPanel& panel,
                                AugmentedReality::Poi::InteractionPoint* point) {
        panel.RequestPanorama(point);
    }
};
}  // namespace UI

namespace {

class ArDirectorTest : public FlowTest::FlowFixture {
protected:
    static constexpr int kScanning = ArDirector::STATE_SCANNING;
    static constexpr int kPlacing = ArDirector::STATE_PLACING;
    static constexpr int kPossible = ArDirector::STATE_PLACING_POSSIBLE;
    static constexpr int kShowing = ArDirector::STATE_SHOWING;
    static constexpr int kPanorama = ArDirector::STATE_PANORAMA;

    // From scanning, with the camera turned down at the floor, to placing possible.
    void ToPlacingPossible() {
        Look(0, 35);
        ASSERT_TRUE(StepUntil([this] { return State() == kPossible; }, 1.0));
    }
    void ToShowing() {
        ToPlacingPossible();
        TapBlank();
        ASSERT_EQ(State(), kShowing);
    }
    // A click of a round button's control, as the event system raises it.
    static void Click(Ref<UI::RoundButton>& button) { button->button->onClick.Invoke(); }
    float PlaceButtonScale() {
        return FindObjectOfType<UI::PlacingPanel>(true)->placeButton->transform().LocalScale().x;
    }
    bool PlanesShown() {
        auto* session = FindObjectOfType<AugmentedReality::ARDebugSessionController>();
        return session->debugPlane->GetComponent<MeshRenderer>()->enabled();
    }
    bool ClipPlanesFitted() {
        return FindObjectOfType<CameraHelper::ClipPlaneOptimizer>(true)->enabled();
    }
};

TEST_F(ArDirectorTest, LeadsFromTheAvailabilityCheckThroughScanningAndPlacingToShowing) {
    Log::ScopedCapture log;
    Launch();
    runtime.StepFrames(3);
    EXPECT_TRUE(log->Contains("ArDirector: STATE_CHECKING_AVAILABILITY"));
    EXPECT_TRUE(log->Contains("ArDirector.UpdateCheckAvailability: SessionInitializing"));
    // Looking up: no plane in sight, the scanning panel alone shows.
    EXPECT_EQ(State(), kScanning);
    EXPECT_TRUE(IsShown("ScanningPanel"));
    EXPECT_FALSE(IsShown("PlacingPanel") || IsShown("ShowingPanel") || IsShown("PanoramaPanel"));
    EXPECT_FALSE(PlanesShown());
    TapBlank();  // nothing happens on the scanning panel
    EXPECT_EQ(State(), kScanning);

    // Nearly level: the plane is in sight but the aim misses it.
    Look(0, 10);
    runtime.StepFrames(3);
    EXPECT_EQ(State(), kPlacing);
    EXPECT_FALSE(IsShown("ScanningPanel"));
    EXPECT_TRUE(IsShown("PlacingPanel"));
    EXPECT_TRUE(PlanesShown());
    EXPECT_EQ(PlaceButtonScale(), 0.0f);
    TapBlank();  // a place press that is dropped
    EXPECT_EQ(State(), kPlacing);

    // Aimed at the floor: the preview follows the hit and the buttons come in.
    Look(20, 35);
    runtime.StepFrames(2);
    EXPECT_EQ(State(), kPossible);
    EXPECT_TRUE(Item().IsIndicator());
    runtime.StepSeconds(0.3);
    EXPECT_EQ(PlaceButtonScale(), 1.0f);
    const Vector3 preview = Item().transform().Position();
    EXPECT_NEAR(preview.y, 0.0f, 1e-3f);

    // Scale steps wrap (0.5, 1.0, 0.5 ...) and only act here.
    const Vector3 scale0 = Item().transform().LocalScale();
    Press("PlacingPanel", "ScaleButton");
    const Vector3 scale1 = Item().transform().LocalScale();
    Press("PlacingPanel", "ScaleButton");
    EXPECT_NE(scale0, scale1);
    EXPECT_EQ(Item().transform().LocalScale(), scale0);

    // The place button places: anchored at the hit, the showing panel up, clip planes fitted.
    Press("PlacingPanel", "PlaceButton");
    EXPECT_EQ(State(), kShowing);
    EXPECT_FALSE(IsShown("PlacingPanel"));
    EXPECT_TRUE(IsShown("ShowingPanel"));
    EXPECT_TRUE(ClipPlanesFitted());
    EXPECT_FALSE(PlanesShown());
    EXPECT_EQ(Item().transform().Parent()->sceneObject()->name(), "DebugAnchor");
    EXPECT_FALSE(Item().IsIndicator());
    EXPECT_TRUE(log->Contains("ArDirector: STATE_PLACING_POSSIBLE -> STATE_SHOWING"));

    // Reset: back to placing with the planes and no buttons; the item hidden again (aimed
    // past the plane, so that placing does not become possible at once).
    Look(0, 10);
    Press("ShowingPanel", "ResetButton");
    EXPECT_EQ(State(), kPlacing);
    EXPECT_FALSE(IsShown("ShowingPanel"));
    EXPECT_TRUE(IsShown("PlacingPanel"));
    EXPECT_FALSE(ClipPlanesFitted());
    EXPECT_TRUE(PlanesShown());
    EXPECT_TRUE(Item().IsIndicator());
}

TEST_F(ArDirectorTest, ATapInTheFrameOfTheFirstHitPlacesTheItemFacingTheCamera) {
    Launch();
    Look(0, 10);
    ASSERT_TRUE(StepUntil([this] { return State() == kPlacing; }, 1.0));
    // One frame: the aim reaches the floor (turned 40 degrees) and a tap begins.
    Look(40, 35);
    QueueTap({20, 300});
    runtime.Step();
    EXPECT_EQ(State(), kShowing);
    Transform& item = Item().transform();
    EXPECT_EQ(item.Parent()->sceneObject()->name(), "DebugAnchor");
    const Vector3 forward = Math::Rotate(item.Rotation(), Vector3(0, 0, 1));
    EXPECT_NEAR(std::atan2(forward.x, forward.z) * 180.0f / 3.14159265f, 40.0f, 0.1f);
    EXPECT_NEAR(item.Position().y, 0.0f, 1e-3f);
}

TEST_F(ArDirectorTest, PressesInTheWrongStateChangeNothing) {
    Launch();
    auto* showing = FindObjectOfType<UI::ShowingPanel>(true);
    auto* placing = FindObjectOfType<UI::PlacingPanel>(true);
    auto* poi = SceneObject::Create("Poi")->AddComponent<AugmentedReality::Poi::InteractionPoint>();
    // In scanning: place, scale, reset and a panorama request are dropped.
    const Vector3 scale = Item().transform().LocalScale();
    Click(placing->placeButton);
    Click(placing->scaleButton);
    showing->resetButton->onClick.Invoke();
    UI::ShowingPanelTestAccess::RequestPanorama(*showing, poi);
    runtime.Step();
    EXPECT_EQ(State(), kScanning);
    EXPECT_EQ(Item().transform().LocalScale(), scale);

    ToPlacingPossible();
    showing->resetButton->onClick.Invoke();
    UI::ShowingPanelTestAccess::RequestPanorama(*showing, poi);
    EXPECT_EQ(State(), kPossible);

    // While the buttons shrink after the hit was lost, a place press does nothing.
    Look(0, 10);
    runtime.Step();
    ASSERT_EQ(State(), kPlacing);
    EXPECT_GT(PlaceButtonScale(), 0.0f);
    Click(placing->placeButton);
    EXPECT_EQ(State(), kPlacing);
    EXPECT_FALSE(Item().IsIndicator() && Item().IndicatorTween().IsPlaying() &&
                 !Item().IndicatorTween().IsBackwards());
}

TEST_F(ArDirectorTest, EveryPanelsCloseButtonClosesTheScene) {
    for (const char* panel : {"ScanningPanel", "PlacingPanel", "ShowingPanel"}) {
        SCOPED_TRACE(panel);
        Launch();
        if (std::string(panel) != "ScanningPanel") ToPlacingPossible();
        if (std::string(panel) == "ShowingPanel") TapBlank();
        Press(panel, "CloseButton");
        EXPECT_TRUE(StepUntil([this] { return ActiveSceneName() == "PWA_Root"; }, 3.0));
        ASSERT_TRUE(StepUntil([this] { return !Shell().IsChangingScene(); }, 10.0));
    }
}

// The device stack: its session controller anchors the placed item under a reference
// point and detaches it again (the editor stack's detach does nothing).
class ArDirectorDeviceTest : public ArDirectorTest {
protected:
    ArDirectorDeviceTest() { Application::SetPlatform(RuntimePlatform::Android); }

    AugmentedReality::ARDeviceSessionController& Session() {
        return *FindObjectOfType<AugmentedReality::ARDeviceSessionController>();
    }
    // The device 1.4 m above the floor, turned down by `pitch` degrees (35: the aim meets
    // the floor 2 m ahead; 10: the floor is in sight but the aim passes beyond it).
    static void AimDevice(float pitch) {
        AR::Simulation::SetDevicePose(Pose{{0, 1.4f, 0}, Math::Euler(pitch, 0, 0)});
    }
    // From scanning: a 4 m floor 2 m ahead appears and the device aims at it.
    void ToPlacingPossibleOnDevice() {
        ASSERT_TRUE(StepUntil([this] { return State() == kScanning; }, 3.0));
        AimDevice(35);
        AR::PlaneSpec floor;
        floor.pose.position = {0, 0, 2};
        floor.boundary = {{-2, -2}, {2, -2}, {2, 2}, {-2, 2}};
        AR::Simulation::AddPlane(*Session().planeManager, floor);
        ASSERT_TRUE(StepUntil([this] { return State() == kPossible; }, 2.0));
    }
    void ToShowingOnDevice() {
        ToPlacingPossibleOnDevice();
        TapBlank();
        ASSERT_EQ(State(), kShowing);
    }
    // The reference point the item hangs under, or none.
    AR::ReferencePoint* ItemAnchor() {
        Transform* parent = Item().transform().Parent();
        return parent ? parent->sceneObject()->GetComponent<AR::ReferencePoint>() : nullptr;
    }
    bool Detached() {
        return ItemAnchor() == nullptr && Session().CurrentReferencePoint() == nullptr &&
               Item().transform().Parent() == Session().sessionOrigin->trackablesParent();
    }
    UI::ShowingPanel& ShowingPanel() { return *FindObjectOfType<UI::ShowingPanel>(true); }
    AugmentedReality::Poi::InteractionPoint* MakePoi() {
        auto* poi =
            SceneObject::Create("Poi")->AddComponent<AugmentedReality::Poi::InteractionPoint>();
        poi->titleTextKey = "morvel_duduv_library";
        poi->imageUrl = "relative.jpg";  // no download: the loading error shows
        return poi;
    }
};

// Each state's exit action undoes what its enter action set up, checked right after the
// change it runs in.
TEST_F(ArDirectorDeviceTest, EveryExitActionUndoesItsState) {
    Launch();
    auto* poi = MakePoi();
    struct Step {
        const char* what;
        std::function<void()> change;
        int state;
        std::function<void()> check;
    };
    const std::vector<Step> steps = {
        {"scanning -> placing: the scanning panel goes",
         [&] {
             ASSERT_TRUE(StepUntil([this] { return State() == kScanning; }, 3.0));
             ASSERT_TRUE(IsShown("ScanningPanel"));
             AimDevice(10);  // the floor in sight, but the aim passes beyond it
             AR::PlaneSpec floor;
             floor.pose.position = {0, 0, 2};
             floor.boundary = {{-2, -2}, {2, -2}, {2, 2}, {-2, 2}};
             AR::Simulation::AddPlane(*Session().planeManager, floor);
             ASSERT_TRUE(StepUntil([this] { return State() != kScanning; }, 2.0));
         },
         kPlacing, [&] { EXPECT_FALSE(IsShown("ScanningPanel")); }},
        {"placing possible -> placing: the indicator and the buttons go",
         [&] {
             AimDevice(35);
             ASSERT_TRUE(StepUntil([this] { return State() == kPossible; }, 1.0));
             runtime.StepSeconds(0.3);
             ASSERT_EQ(PlaceButtonScale(), 1.0f);
             AimDevice(10);
             runtime.Step();
         },
         kPlacing,
         [&] {
             EXPECT_TRUE(Item().IndicatorTween().IsBackwards());
             EXPECT_TRUE(IsShown("PlacingPanel"));
             runtime.StepSeconds(0.5);
             EXPECT_EQ(PlaceButtonScale(), 0.0f);
         }},
        {"placing possible -> showing: the placing panel goes at once",
         [&] {
             AimDevice(35);
             ASSERT_TRUE(StepUntil([this] { return State() == kPossible; }, 1.0));
             TapBlank();
         },
         kShowing,
         [&] {
             EXPECT_FALSE(IsShown("PlacingPanel"));
             EXPECT_NE(ItemAnchor(), nullptr);  // what showing set up, for the next steps
             EXPECT_TRUE(ClipPlanesFitted());
         }},
        {"showing -> placing (reset): detached, no clip fitting, the showing panel goes",
         [&] {
             AimDevice(10);
             Press("ShowingPanel", "ResetButton");
         },
         kPlacing,
         [&] {
             EXPECT_TRUE(Detached());
             EXPECT_FALSE(ClipPlanesFitted());
             EXPECT_FALSE(IsShown("ShowingPanel"));
         }},
        {"showing -> panorama: detached, no clip fitting, the showing panel goes",
         [&] {
             AimDevice(35);
             ASSERT_TRUE(StepUntil([this] { return State() == kPossible; }, 1.0));
             TapBlank();
             ASSERT_EQ(State(), kShowing);
             ASSERT_NE(ItemAnchor(), nullptr);
             UI::ShowingPanelTestAccess::RequestPanorama(ShowingPanel(), poi);
         },
         kPanorama,
         [&] {
             EXPECT_TRUE(Detached());
             EXPECT_FALSE(ClipPlanesFitted());
             EXPECT_FALSE(IsShown("ShowingPanel"));
         }},
        {"panorama -> showing: the panorama panel goes",
         [&] { Press("PanoramaPanel", "CloseButton"); }, kShowing,
         [&] { EXPECT_FALSE(IsShown("PanoramaPanel")); }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        ASSERT_EQ(State(), step.state);
        step.check();
    }
}

// The item is detached while the panorama shows and anchored again at the same hit after
// it; the back key returns from the panorama and closes nothing.
TEST_F(ArDirectorDeviceTest, APanoramaDetachesTheItemAndTheBackKeyReturnsToShowing) {
    Launch();
    ToShowingOnDevice();
    ASSERT_NE(ItemAnchor(), nullptr);
    EXPECT_EQ(Session().CurrentReferencePoint(), ItemAnchor());
    const Vector3 placed = Item().transform().Position();
    auto* poi = MakePoi();
    UI::ShowingPanelTestAccess::RequestPanorama(ShowingPanel(), poi);
    EXPECT_EQ(State(), kPanorama);
    EXPECT_EQ(FindObjectOfType<UI::PanoramaPanel>(true)->CurrentInteractionPoint(), poi);
    EXPECT_TRUE(IsShown("PanoramaPanel"));
    EXPECT_FALSE(IsShown("ShowingPanel"));
    EXPECT_FALSE(ClipPlanesFitted());
    EXPECT_TRUE(Detached());
    EXPECT_LT(glm::length(Item().transform().Position() - placed), 1e-4f);  // where it was
    TapBlank();                                                             // taps go nowhere
    EXPECT_EQ(State(), kPanorama);

    PressBack();
    EXPECT_EQ(State(), kShowing);
    // The scene stays: no close starts, however long a close would take to show.
    EXPECT_FALSE(StepUntil(
        [this] { return Shell().IsChangingScene() || ActiveSceneName() != "AR_Test"; }, 2.0));
    EXPECT_EQ(State(), kShowing);
    EXPECT_TRUE(IsShown("ShowingPanel"));
    EXPECT_FALSE(IsShown("PanoramaPanel"));
    ASSERT_NE(ItemAnchor(), nullptr);  // anchored again
    EXPECT_EQ(Session().CurrentReferencePoint(), ItemAnchor());
    EXPECT_LT(glm::length(Item().transform().Position() - placed), 1e-4f);  // same hit

    // The panorama's close button also returns; the back key in showing closes the scene.
    UI::ShowingPanelTestAccess::RequestPanorama(ShowingPanel(), poi);
    Press("PanoramaPanel", "CloseButton");
    EXPECT_EQ(State(), kShowing);
    EXPECT_FALSE(StepUntil([this] { return Shell().IsChangingScene(); }, 2.0));
    PressBack();
    EXPECT_TRUE(StepUntil([this] { return ActiveSceneName() == "PWA_Root"; }, 3.0));
}

TEST_F(ArDirectorDeviceTest, AnUnsupportedDeviceShowsNoPanelAndOnlyCloses) {
    AR::Device::Configure("unsupported");
    Launch();
    ASSERT_TRUE(StepUntil([this] { return State() == ArDirector::STATE_UNSUPPORTED; }, 2.0));
    for (const char* p : {"ScanningPanel", "PlacingPanel", "ShowingPanel", "PanoramaPanel"})
        EXPECT_FALSE(IsShown(p)) << p;
    TapBlank();
    EXPECT_EQ(State(), ArDirector::STATE_UNSUPPORTED);
    PressBack();
    EXPECT_TRUE(StepUntil([this] { return ActiveSceneName() == "PWA_Root"; }, 3.0));
}

TEST_F(ArDirectorDeviceTest, WhileTheArServiceInstallsTheDirectorKeepsChecking) {
    AR::Device::Configure("needs-install");
    Log::ScopedCapture log;
    Launch();
    ASSERT_TRUE(StepUntil([this] { return State() == kScanning; }, 5.0));
    EXPECT_GE(log->Count("ArDirector.UpdateCheckAvailability: Installing"), 2u);
    EXPECT_TRUE(log->Contains("ArDirector: STATE_CHECKING_AVAILABILITY -> STATE_SCANNING"));
}

class ArDirectorPartsTest : public FlowTest::FlowFixture {};

TEST_F(ArDirectorPartsTest, ASceneWithoutItsPartsLogsThemAndStillCloses) {
    WriteScene("AR_Test",
               R"({"objects": [{"name": "ArDirector", "components": [{"type": "ArDirector"}]}]})");
    Log::ScopedCapture log;
    BootToIdle();
    Send("launchArScene%20AR_Test");
    ASSERT_TRUE(StepUntil([this] { return ActiveSceneName() == "AR_Test"; }, 3.0));
    runtime.StepFrames(3);
    for (const char* part : {"scanning panel", "placing panel", "showing panel", "panorama panel",
                             "AR item", "AR session controller"})
        EXPECT_TRUE(log->Contains(LogLevel::Error, part)) << part;
    PressBack();
    EXPECT_TRUE(StepUntil([this] { return ActiveSceneName() == "PWA_Root"; }, 3.0));
}

}  // namespace

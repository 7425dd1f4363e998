/*
 * Follows the AR framework's state from None through the availability check, an optional install
 * and session start to tracking, and back when a session ends or loses tracking. Tests create a
 * session component, advance a stepped clock and compare the recorded changes with an expected
 * sequence. AR::Framework() refers to the framework of the current runtime, so recording must
 * start after the runtime under test exists. Availability is settled once per runtime, while the
 * session states come and go with the sessions.
 */
#include "ArTestUtil.h"
#include "platform/engine/Lookup.h"

using namespace Engine;
using AR::SystemState;
using S = AR::SystemState;

namespace {

class SystemStateTest : public ArTest::ArFixture {};

TEST_F(SystemStateTest, NamesAndNumbersAreFixed) {
    const char* names[] = {"None",       "Unsupported", "CheckingAvailability", "NeedsInstall",
                           "Installing", "Ready",       "SessionInitializing",  "SessionTracking"};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(AR::SystemStateName(static_cast<S>(i)), names[i]);
    EXPECT_THROW(AR::SystemStateName(static_cast<S>(8)), std::out_of_range);
    EXPECT_THROW(AR::SystemStateName(static_cast<S>(-1)), std::out_of_range);
}

TEST_F(SystemStateTest, DeviceAnswerIsSetFromItsText) {
    EXPECT_TRUE(AR::Device::Configure("needs-install"));
    EXPECT_EQ(AR::Device::Settings().support, AR::DeviceSupport::NeedsInstall);
    // Unknown text is refused and leaves the earlier answer in place.
    EXPECT_FALSE(AR::Device::Configure("maybe"));
    EXPECT_EQ(AR::Device::Settings().support, AR::DeviceSupport::NeedsInstall);
    EXPECT_TRUE(AR::Device::Configure("unsupported"));
    EXPECT_EQ(AR::Device::Settings().support, AR::DeviceSupport::Unsupported);
    EXPECT_EQ(AR::ParseDeviceSupport("supported"), AR::DeviceSupport::Supported);
}

TEST_F(SystemStateTest, SessionDrivesTheStateThroughTheDevicesAnswer) {
    // The timelines follow from the durations below: a check ends at step 2, an install begun at 3
    // ends at 6, initializing begins one step after Ready, and tracking comes 4 steps later. That
    // makes 3 + 4 = 7 without an install and 7 + 4 = 11 with one.
    struct Case {
        const char* what;
        AR::DeviceSupport support;
        bool installSucceeds;
        bool attemptUpdate;
        std::vector<std::pair<S, std::uint64_t>> expected;  // state, framework step
    };
    // Check: 2 steps, install: 3 steps, tracking: 4 steps after initializing began.
    const std::vector<Case> cases = {
        {"supported",
         AR::DeviceSupport::Supported,
         true,
         true,
         {{S::CheckingAvailability, 0},
          {S::Ready, 2},
          {S::SessionInitializing, 3},
          {S::SessionTracking, 7}}},
        {"unsupported",
         AR::DeviceSupport::Unsupported,
         true,
         true,
         {{S::CheckingAvailability, 0}, {S::Unsupported, 2}}},
        {"install succeeds",
         AR::DeviceSupport::NeedsInstall,
         true,
         true,
         {{S::CheckingAvailability, 0},
          {S::NeedsInstall, 2},
          {S::Installing, 3},
          {S::Ready, 6},
          {S::SessionInitializing, 7},
          {S::SessionTracking, 11}}},
        {"install fails",
         AR::DeviceSupport::NeedsInstall,
         false,
         true,
         {{S::CheckingAvailability, 0},
          {S::NeedsInstall, 2},
          {S::Installing, 3},
          {S::NeedsInstall, 6}}},
        {"no install allowed",
         AR::DeviceSupport::NeedsInstall,
         true,
         false,
         {{S::CheckingAvailability, 0}, {S::NeedsInstall, 2}}},
    };
    // Copied before the loop, because SetSettings replaces the device's settings in every case and
    // the short durations have to survive.
    const AR::DeviceSettings quick = AR::Device::Settings();  // the fixture's
    for (const Case& c : cases) {
        // A fresh framework and device per case.
        Runtime own(std::make_unique<SteppedClock>(1.0 / 60.0));
        // The new runtime is now the current one, so the framework calls, the session object and
        // RecordStates below belong to it and not to the fixture's runtime.
        AR::RegisterArTypes(own.types());
        own.scenes().SetActiveScene(own.scenes().CreateScene("Case"));
        AR::DeviceSettings d = quick;
        d.support = c.support;
        d.installSucceeds = c.installSucceeds;
        AR::Device::SetSettings(d);
        changes.clear();
        RecordStates();
        EXPECT_EQ(AR::Framework().State(), S::None) << c.what;
        SceneObject::Create("Session")->AddComponent<AR::Session>()->attemptUpdate =
            c.attemptUpdate;
        // The longest timeline ends at step 11; the remaining steps would expose a change too
        // many, such as a second install attempt after the failed one.
        own.StepFrames(20);
        EXPECT_EQ(changes, c.expected) << c.what;
        EXPECT_EQ(AR::Framework().State(), c.expected.back().first) << c.what;
    }
}

TEST_F(SystemStateTest, AvailabilityIsKeptForTheRunAndSessionsComeAndGo) {
    RecordStates();
    AR::Session* first = StartSession();
    runtime.StepFrames(10);
    EXPECT_EQ(AR::Framework().State(), S::SessionTracking);
    EXPECT_EQ(AR::Framework().Availability(), S::Ready);

    Destroy(first->sceneObject());
    runtime.Step();
    EXPECT_EQ(AR::Framework().State(), S::Ready);
    EXPECT_FALSE(AR::Framework().SessionRunning());

    changes.clear();
    AR::Session* second = StartSession();
    EXPECT_EQ(AR::Framework().State(), S::Ready);  // no second availability check
    runtime.StepFrames(5);
    EXPECT_EQ(States(), (std::vector<S>{S::SessionInitializing, S::SessionTracking}));

    changes.clear();
    second->SetEnabled(false);  // the running session ends at once
    EXPECT_EQ(States(), (std::vector<S>{S::Ready}));
}

TEST_F(SystemStateTest, TrackingIsLostAndRegained) {
    StartTracking();
    RecordStates();
    AR::Simulation::SetTrackingLost(true);
    // Ten steps would be enough to begin tracking anew, so staying in SessionInitializing comes
    // from the lost tracking alone. Once it is back, a single step suffices, without the four-step
    // start.
    runtime.StepFrames(10);
    EXPECT_EQ(States(), (std::vector<S>{S::SessionInitializing}));
    AR::Simulation::SetTrackingLost(false);
    runtime.Step();
    EXPECT_EQ(States(), (std::vector<S>{S::SessionInitializing, S::SessionTracking}));
}

TEST_F(SystemStateTest, ResetStartsTrackingAnewAndDropsThePlanes) {
    MakeOrigin();
    StartTracking();
    AddFloor({0, -1, 2});
    runtime.Step();
    ASSERT_EQ(planes->trackableCount(), 1u);
    RecordStates();
    FindObjectOfType<AR::Session>()->Reset();
    EXPECT_EQ(AR::Framework().State(), S::SessionInitializing);
    // Reset changes the state at once, tracking needs its four steps again, and the planes are
    // checked one step later, when the manager has caught up.
    runtime.StepFrames(4);
    EXPECT_EQ(AR::Framework().State(), S::SessionTracking);
    runtime.Step();
    EXPECT_EQ(planes->trackableCount(), 0u);
}

TEST_F(SystemStateTest, EachRuntimeHasItsOwnFramework) {
    StartTracking();
    {
        Runtime other(std::make_unique<SteppedClock>(0.1));
        // The inner runtime takes over as the current one, with an untouched framework and a step
        // count from 0. When the scope ends, the fixture's runtime is current again with its state
        // preserved.
        EXPECT_EQ(AR::Framework().State(), S::None);
        EXPECT_EQ(AR::Simulation::StepCount(), 0u);
        other.StepFrames(3);
        EXPECT_EQ(AR::Simulation::StepCount(), 3u);
    }
    EXPECT_EQ(AR::Framework().State(), S::SessionTracking);
    const std::uint64_t before = AR::Simulation::StepCount();
    runtime.Step();
    EXPECT_EQ(AR::Simulation::StepCount(), before + 1);  // hooked once, not twice
}

}  // namespace

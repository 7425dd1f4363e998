/*
 * Checks how the availability checker turns reported AR states into an answer, and what it leaves
 * behind once it has one. Its scene holds the checker and a disabled session on the same object.
 * One test raises the framework's state event by hand for every state in a table, another lets
 * simulated devices run the check themselves. In both, StartCheck begins the check and a final
 * state ends it, whereupon the session component is removed.
 */
#include "SessionTestUtil.h"
#include "bridge/ArAvailabilityChecker.h"
#include "platform/ar/Session.h"

using namespace Engine;
using S = AR::SystemState;

namespace {

class ArAvailabilityCheckerTest : public SessionTest::SessionFixture {
protected:
    ArAvailabilityCheckerTest() {
        WriteScene("PWA_Root", R"({"objects": [{"name": "Shell", "components": [
            {"type": "ArAvailabilityChecker"}, {"type": "AR.Session", "enabled": false}]}]})");
        runtime.scenes().LoadScene("PWA_Root");
        checker = FindObjectOfType<ArAvailabilityChecker>();
        session = checker->GetComponent<AR::Session>();
    }
    ArAvailabilityChecker* checker = nullptr;
    // A Ref and not a plain pointer, because it reads as null once the component has been
    // destroyed.
    Ref<AR::Session> session;
};

TEST_F(ArAvailabilityCheckerTest, DecidesByTheReportedState) {
    struct Case {
        S state;
        bool finished;
        bool available;
    };
    // The first and third states leave the check open. Unsupported ends it with a no, and the
    // remaining states end it with a yes, even where the AR software has yet to be installed.
    const Case table[] = {
        {S::None, false, false},
        {S::Unsupported, true, false},
        {S::CheckingAvailability, false, false},
        {S::NeedsInstall, true, true},
        {S::Installing, true, true},
        {S::Ready, true, true},
        {S::SessionInitializing, true, true},
        {S::SessionTracking, true, true},
    };
    for (const Case& c : table) {
        // A finished checker has lost its session and no longer listens, so it could not serve for
        // another row.
        Runtime own(std::make_unique<SteppedClock>(0.02));  // a fresh framework and checker per row
        RegisterBridgeArTypes(own.types());
        own.scenes().SetSceneFolder(folder);
        own.scenes().LoadScene("PWA_Root");
        auto* fresh = FindObjectOfType<ArAvailabilityChecker>();
        Ref<AR::Session> freshSession = fresh->GetComponent<AR::Session>();
        fresh->StartCheck();
        ASSERT_EQ(AR::Framework().State(), S::CheckingAvailability);
        EXPECT_FALSE(fresh->CheckFinished());

        Log::ScopedCapture log;
        // Raising the event directly lets a row use any state, whatever the simulated device would
        // report.
        AR::Framework().StateChanged().Invoke(c.state);  // the framework reports the state
        own.Step();
        const std::string line = "AR-State: " + std::string(AR::SystemStateName(c.state));
        EXPECT_TRUE(log->Contains(LogLevel::Info, line)) << line;
        EXPECT_EQ(fresh->CheckFinished(), c.finished) << line;
        EXPECT_EQ(fresh->IsAvailable(), c.available) << line;
        // Finished: the session component is gone and later states are not received.
        EXPECT_EQ(freshSession.get() == nullptr, c.finished) << line;
        // A state that is received adds a line to the log. An unchanged count after another event
        // thus shows that the checker has stopped listening, and a higher one that it still waits.
        const std::size_t lines = log->entries.size();
        AR::Framework().StateChanged().Invoke(S::Unsupported);
        EXPECT_EQ(log->entries.size() > lines, !c.finished) << line;
        if (c.finished) {
            // The late Unsupported must not overturn an answer already given: after Ready the
            // result stays available.
            EXPECT_EQ(fresh->IsAvailable(), c.available) << line;
        }
    }
}

TEST_F(ArAvailabilityCheckerTest, StateOutsideTheTableIsAnOutOfRangeError) {
    checker->StartCheck();
    // The exception comes out of Invoke, so the checker handles the state within that call and not
    // in a later frame.
    EXPECT_THROW(AR::Framework().StateChanged().Invoke(static_cast<S>(8)), std::out_of_range);
}

TEST_F(ArAvailabilityCheckerTest, SimulatedDevicesEndTheCheckOnTheirOwn) {
    struct Case {
        const char* device;
        bool available;
        const char* lastLine;
    };
    const Case cases[] = {{"supported", true, "AR-State: Ready"},
                          {"unsupported", false, "AR-State: Unsupported"},
                          {"needs-install", true, "AR-State: NeedsInstall"}};
    // Taken before the loop, because each runtime below starts with a device of its own at default
    // settings. Configure comes after the copy, so that the kind of device it sets is not
    // overwritten.
    const AR::DeviceSettings fixture = AR::Device::Settings();
    for (const Case& c : cases) {
        Runtime own(std::make_unique<SteppedClock>(0.02));  // its own device, from the defaults
        AR::Device::SetSettings(fixture);
        ASSERT_TRUE(AR::Device::Configure(c.device));
        RegisterBridgeArTypes(own.types());
        own.scenes().SetSceneFolder(folder);
        own.scenes().LoadScene("PWA_Root");
        auto* fresh = FindObjectOfType<ArAvailabilityChecker>();
        Ref<AR::Session> freshSession = fresh->GetComponent<AR::Session>();
        Log::ScopedCapture log;
        own.StepFrames(3);
        EXPECT_FALSE(fresh->CheckFinished()) << c.device;  // nothing starts it but the shell
        EXPECT_EQ(AR::Framework().State(), S::None) << c.device;

        fresh->StartCheck();
        ASSERT_TRUE(own.StepUntil([&] { return fresh->CheckFinished(); }, 20)) << c.device;
        EXPECT_EQ(fresh->IsAvailable(), c.available) << c.device;
        EXPECT_TRUE(log->Contains(LogLevel::Info, "AR-State: CheckingAvailability")) << c.device;
        EXPECT_TRUE(log->Contains(LogLevel::Info, c.lastLine)) << c.device;
        // The extra frames give stray reports time to arrive. The count of two stands for
        // CheckingAvailability and the final state.
        own.StepFrames(20);
        EXPECT_EQ(freshSession.get(), nullptr) << c.device;
        EXPECT_EQ(log->Count("AR-State: "), 2u) << c.device;
        // With no session left, the system stays at the check's answer.
        EXPECT_FALSE(AR::Framework().SessionRunning()) << c.device;
        EXPECT_EQ(AR::Framework().Availability(), AR::Framework().State()) << c.device;
    }
}

}  // namespace

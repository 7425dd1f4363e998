// The run loop against the order written at the top of platform/engine/Runtime.h: the test
// reads the documented phases from the header itself, records every phase of a run's start,
// frames and end, and compares.
#include <fstream>
#include <regex>
#include <sstream>

#include "EngineTestUtil.h"
#include "platform/core/Application.h"
#include "tests/support/SourceDir.h"

using namespace Engine;

namespace {

std::vector<std::string>* g_record = nullptr;

void Note(const std::string& phase) {
    // A phase seen by several probes in a row counts once.
    if (g_record && (g_record->empty() || g_record->back() != phase)) g_record->push_back(phase);
}

// A clock whose frames are seen: the first thing a frame does is read it.
class NotingClock final : public Clock {
public:
    void BeginFrame() override {
        now_ += 0.1;
        Note("Time");
    }
    double Now() const override { return now_; }
    bool IsReal() const override { return false; }

private:
    double now_ = 0.0;
};

class PhaseProbe : public Component {
public:
    Component* victim = nullptr;  // destroyed in the first frame

protected:
    void OnFirstFrame() override { Note("FirstFrame"); }
    void OnFrame() override {
        Note("OnFrame");
        if (victim) Destroy(std::exchange(victim, nullptr));
    }
    void OnAfterFrame() override { Note("OnAfterFrame"); }
    void OnApplicationPause(bool paused) override {
        if (paused && Application::IsQuitting()) Note("Quitting");
        Note(paused ? "Pause" : "Resume");
    }
    void OnApplicationQuit() override { Note("Quit"); }
};

class Victim : public Component {
protected:
    void OnDestroy() override { Note("Destroys"); }
};

// The numbered entries of one block of the header's comment: "//   3. FixedStep ..." gives
// "FixedStep" for the frame, "//     E2. Pause ..." gives "Pause" for the run's end.
std::vector<std::string> Documented(const std::string& header, const std::string& numbering) {
    std::vector<std::string> names;
    const std::regex entry("^//\\s+" + numbering + "\\.\\s+(\\w+)");
    std::istringstream lines(header);
    std::string line;
    std::smatch m;
    while (std::getline(lines, line)) {
        if (std::regex_search(line, m, entry)) names.push_back(m[1]);
    }
    return names;
}

class RunLoopTest : public ::testing::Test {
protected:
    RunLoopTest() : runtime(std::make_unique<NotingClock>()) {
        g_record = &record;
        std::ifstream in(TestSupport::SourceDir() / "platform/engine/Runtime.h");
        std::stringstream text;
        text << in.rdbuf();
        header = text.str();
        folder = TestSupport::FreshTestFolder("vospera-runloop");
        std::ofstream(folder / "Next.json") << R"({"objects": [{"name": "Loaded"}]})";
        runtime.scenes().SetSceneFolder(folder);
    }
    ~RunLoopTest() override {
        g_record = nullptr;
        std::filesystem::remove_all(folder);
    }

    std::vector<std::string> record;
    std::string header;
    std::filesystem::path folder;
    Runtime runtime;
};

TEST_F(RunLoopTest, EveryPhaseOfARunComesInTheDocumentedOrder) {
    const std::vector<std::string> frame = Documented(header, "\\d+");
    const std::vector<std::string> start = Documented(header, "S\\d+");
    const std::vector<std::string> end = Documented(header, "E\\d+");
    ASSERT_GE(frame.size(), 12u) << "the frame order is missing from Runtime.h";
    ASSERT_FALSE(start.empty());
    ASSERT_FALSE(end.empty());

    // Something for every phase to do in the first frame.
    runtime.scenes().SetActiveScene(runtime.scenes().CreateScene("Main"));
    SceneObject* o = SceneObject::Create("Probe");
    auto* probe = o->AddComponent<PhaseProbe>();
    probe->victim = o->AddComponent<Victim>();
    runtime.time().fixedDeltaTime = 0.1f;  // one fixed step a frame
    auto hook = [this](FramePhase phase, std::string name) {
        runtime.AddHook(phase, [name] { Note(name); });
    };
    hook(FramePhase::FixedStep, "FixedStep");
    hook(FramePhase::EarlyFrame, "EarlyFrame");
    hook(FramePhase::Timeline, "Timeline");
    hook(FramePhase::Animation, "Animation");
    hook(FramePhase::Animator, "Animator");
    hook(FramePhase::Render, "Render");
    hook(FramePhase::EndOfFrame, "EndOfFrame");
    hook(FramePhase::RunStart, "RunStart");
    hook(FramePhase::RunEnd, "RunEnd");
    Connection loaded =
        runtime.scenes().sceneLoaded.AddListener([](Scene* const&) { Note("Scenes"); });
    runtime.scenes().LoadSceneAsync("Next");
    auto waits = [](int frames) -> Routine {
        for (int i = 0; i < frames; ++i) {
            co_await WaitFrame{};
            Note("Routines");
            co_await WaitEndOfFrame{};
            Note("EndOfFrame");
        }
    };
    probe->StartRoutine(waits(2));

    runtime.Run(RunLimits{-1.0, 2});

    // Frame one has every frame phase; frame two those that happen in every frame.
    std::vector<std::string> expected(start.begin(), start.end());
    expected.insert(expected.end(), frame.begin(), frame.end());
    for (const std::string& phase : frame) {
        if (phase != "Scenes" && phase != "FirstFrame" && phase != "Destroys")
            expected.push_back(phase);
    }
    expected.insert(expected.end(), end.begin(), end.end());
    EXPECT_EQ(record, expected);
    EXPECT_TRUE(runtime.runEnded());
    EXPECT_EQ(runtime.runFrames(), 2);
    EXPECT_TRUE(Application::IsQuitting());
    EXPECT_TRUE(Application::IsPaused());

    // The run is over: no more frames, and its end does not come twice.
    record.clear();
    EXPECT_FALSE(runtime.RunFrame());
    runtime.EndRun();
    EXPECT_TRUE(record.empty());
}

// However the run ends, its end is the same; a run whose app is already paused gets no
// second pause step.
TEST_F(RunLoopTest, EveryWayARunEndsSendsTheSameEnd) {
    struct Case {
        const char* what;
        std::function<void(Runtime&)> arrange;
        std::int64_t frames;
        std::vector<std::string> tail;
    };
    const std::vector<Case> cases = {
        {"frame limit", [](Runtime&) {}, 1, {"Quitting", "Pause", "Quit"}},
        {"Runtime::Quit",
         [](Runtime& r) { r.AddHook(FramePhase::Render, [&r] { r.Quit(); }); },
         -1,
         {"Quitting", "Pause", "Quit"}},
        {"Application::Quit",
         [](Runtime& r) { r.AddHook(FramePhase::EarlyFrame, [] { Application::Quit(); }); },
         -1,
         {"Quitting", "Pause", "Quit"}},
        {"already paused", [](Runtime&) { Application::SetPaused(true); }, 1, {"Quit"}},
    };
    for (const Case& c : cases) {
        Runtime own(std::make_unique<NotingClock>());
        own.scenes().SetActiveScene(own.scenes().CreateScene("Main"));
        SceneObject::Create("Probe")->AddComponent<PhaseProbe>();
        c.arrange(own);
        record.clear();
        own.Run(RunLimits{-1.0, c.frames});
        ASSERT_GE(record.size(), c.tail.size()) << c.what;
        EXPECT_EQ(std::vector<std::string>(
                      record.end() - static_cast<std::ptrdiff_t>(c.tail.size()), record.end()),
                  c.tail)
            << c.what;
        EXPECT_EQ(own.runFrames(), 1) << c.what;
        EXPECT_EQ(std::count(record.begin(), record.end(), "Quit"), 1) << c.what;
    }
}

// A wait begun in any phase of a frame, however short, ends in a later frame. (Awaiting an
// operation that is already done, or none, is no wait: the routine goes straight on.)
TEST_F(RunLoopTest, ARoutinesWaitNeverEndsInTheFrameItBegan) {
    runtime.scenes().SetActiveScene(runtime.scenes().CreateScene("Main"));
    auto* host = SceneObject::Create("Host")->AddComponent<PhaseProbe>();
    struct Wait {
        const char* name;
        std::function<Routine(std::uint64_t&, std::uint64_t&)> make;
    };
    auto frameNow = [this] { return runtime.frameCount(); };
    const std::vector<Wait> waits = {
        {"frame",
         [&](std::uint64_t& began, std::uint64_t& ended) -> Routine {
             began = frameNow();
             co_await WaitFrame{};
             ended = frameNow();
         }},
        {"zero seconds",
         [&](std::uint64_t& began, std::uint64_t& ended) -> Routine {
             began = frameNow();
             co_await WaitSeconds{0.0f};
             ended = frameNow();
         }},
        {"zero real seconds",
         [&](std::uint64_t& began, std::uint64_t& ended) -> Routine {
             began = frameNow();
             co_await WaitRealSeconds{0.0f};
             ended = frameNow();
         }},
        {"until true",
         [&](std::uint64_t& began, std::uint64_t& ended) -> Routine {
             began = frameNow();
             co_await WaitUntil{[] { return true; }};
             ended = frameNow();
         }},
        {"while false",
         [&](std::uint64_t& began, std::uint64_t& ended) -> Routine {
             began = frameNow();
             co_await WaitWhile{[] { return false; }};
             ended = frameNow();
         }},
        {"scene load",
         [&](std::uint64_t& began, std::uint64_t& ended) -> Routine {
             began = frameNow();
             co_await WaitAsync{runtime.scenes().LoadSceneAsync("Next")};
             ended = frameNow();
         }},
    };
    const std::vector<std::pair<const char*, FramePhase>> phases = {
        {"early", FramePhase::EarlyFrame},
        {"animation", FramePhase::Animation},
        {"render", FramePhase::Render},
        {"end of frame", FramePhase::EndOfFrame},
        {"fixed step", FramePhase::FixedStep}};
    runtime.time().fixedDeltaTime = 0.1f;
    for (const Wait& w : waits) {
        for (const auto& [phaseName, phase] : phases) {
            std::uint64_t began = 0;
            std::uint64_t ended = 0;
            bool started = false;
            Runtime::HookId id = runtime.AddHook(phase, [&] {
                if (!started) host->StartRoutine(w.make(began, ended));
                started = true;
            });
            runtime.StepFrames(3);
            runtime.RemoveHook(id);
            EXPECT_NE(began, 0u) << w.name << " in " << phaseName;
            EXPECT_GT(ended, began) << w.name << " in " << phaseName;
        }
        // Begun inside the routine phase itself, by a routine that waited a frame before.
        std::uint64_t began = 0;
        std::uint64_t ended = 0;
        auto outer = [&]() -> Routine {
            co_await WaitFrame{};
            co_await w.make(began, ended);
        };
        host->StartRoutine(outer());
        runtime.StepFrames(3);
        EXPECT_GT(ended, began) << w.name << " begun among the routines";
    }
}

}  // namespace

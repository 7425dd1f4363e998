// The desktop window with a real web view over the served demo page: layout and
// visibility, input from synthesized window-system events, the frame loop's pacing and
// its end, and the device requests. Needs a display; run under `xvfb-run -a`.
#include <gtk/gtk.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <string>

#include "platform/core/SimulatedAttitude.h"
#include "platform/device/Screen.h"
#include "tests/platform/desktop/DesktopTestUtil.h"

namespace DesktopTest {
namespace {

using Engine::TouchPhase;

// Stands in for the window manager's close button: the delete event goes to the toplevel's own GDK
// window, so the widget must be realized first, which StartShown() sees to.
void PutDelete(GtkWidget* toplevel) {
    GdkEvent* event = gdk_event_new(GDK_DELETE);
    // A GdkEvent owns a reference to its window and drops it when the event is freed. Without the
    // extra reference here, that drop would take one away from the widget.
    event->any.window = static_cast<GdkWindow*>(g_object_ref(gtk_widget_get_window(toplevel)));
    event->any.send_event = TRUE;
    Put(event);
}

// Plays the window manager's part, which a bare Xvfb lacks: it reports that the iconified state
// has changed, without any real change on the screen.
void PutIconified(GtkWidget* toplevel, bool iconified) {
    GdkEvent* event = gdk_event_new(GDK_WINDOW_STATE);
    event->window_state.window =
        static_cast<GdkWindow*>(g_object_ref(gtk_widget_get_window(toplevel)));
    event->window_state.send_event = TRUE;
    // The mask says which state bit changed and the new state gives its value, so a restore is
    // this same mask with a new state of 0.
    event->window_state.changed_mask = GDK_WINDOW_STATE_ICONIFIED;
    event->window_state.new_window_state =
        iconified ? GDK_WINDOW_STATE_ICONIFIED : static_cast<GdkWindowState>(0);
    Put(event);
}

// This process's CPU time (user + system) from /proc/self/stat, in seconds.
double ProcessCpuSeconds() {
    std::ifstream in("/proc/self/stat");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The process name stands in parentheses and may itself hold spaces or a ')', so the fields
    // are counted from the last ')'. Skipping two characters lands on the state: "12 (a b) S 1
    // ..." leaves "S 1 ...", where S is field 3.
    std::istringstream fields(text.substr(text.rfind(')') + 2));
    std::string field;
    unsigned long long utime = 0;
    unsigned long long stime = 0;
    // After the name: state is field 3; utime and stime are fields 14 and 15.
    for (int index = 3; index <= 15 && fields >> field; ++index) {
        if (index == 14) utime = std::stoull(field);
        if (index == 15) stime = std::stoull(field);
    }
    // The fields count clock ticks: at 100 ticks a second, 130 user and 20 system ticks give 1.5
    // s. They cover all threads of this process, but not its child processes, whose times are in
    // other fields.
    return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// The tests share one pattern: note `frames.size()` as a mark, put an event, then pump the main
// loop until a frame recorded from the mark on shows the effect. The mark comes before the event,
// so the frame that reacts can't be missed and older frames can't pass for it.
class DesktopWindowTest : public WindowFixture {
protected:
    GtkWidget* Area() const { return window->EngineView(); }
    int AreaWidth() const { return gtk_widget_get_allocated_width(Area()); }
    int AreaHeight() const { return gtk_widget_get_allocated_height(Area()); }

    // Starts the loop and waits until the engine view is on screen at its size.
    ::testing::AssertionResult StartShown() {
        window->Start();
        // Being mapped is not enough: a GTK widget that has not been laid out yet reports a size
        // of 1 by 1, and the tests work with real coordinates and sizes.
        if (PumpUntil([&] { return gtk_widget_get_mapped(Area()) && AreaHeight() > 1; })) {
            return ::testing::AssertionSuccess();
        }
        return ::testing::AssertionFailure() << "the window was not shown";
    }
    // Needs OpenDemoPage() first, since the message comes from the page itself once it has loaded.
    bool WaitForPage() {
        return PumpUntil([&] { return HasMessage("pwaIsReady"); });
    }
    // The first frame recorded after `mark` that satisfies `match`, or none.
    const FrameRecord* FrameAfter(std::size_t mark,
                                  const std::function<bool(const FrameRecord&)>& match) const {
        // The result points into `frames` rather than at a copy. The tests finish reading it
        // before they pump the loop again, as that appends further records.
        for (std::size_t i = mark; i < frames.size(); ++i) {
            if (match(frames[i])) return &frames[i];
        }
        return nullptr;
    }
    const FrameRecord* WaitForFrame(std::size_t mark,
                                    const std::function<bool(const FrameRecord&)>& match) {
        // The outcome of the wait is dropped on purpose. The search is repeated below to get the
        // record itself, and after a timeout it gives null, which callers check with ASSERT_NE or
        // EXPECT_NE.
        PumpUntil([&] { return FrameAfter(mark, match) != nullptr; }, 5s);
        return FrameAfter(mark, match);
    }
    // Waits until `count` more frames have run.
    void WaitFrames(std::size_t count) {
        // The target is fixed before pumping. A timeout is not reported, so a caller that depends
        // on the frames having run must check that itself.
        std::size_t target = frames.size() + count;
        PumpUntil([&] { return frames.size() >= target; }, 5s);
    }
};

TEST_F(DesktopWindowTest, WebViewCoversTheEngineViewAndTheBridgeShowsAndHidesIt) {
    ASSERT_TRUE(OpenDemoPage());
    ASSERT_TRUE(StartShown());
    ASSERT_TRUE(WaitForPage()) << (errors.empty() ? "no pwaIsReady" : errors.front());
    for (const PageMessage& message : messages) EXPECT_EQ(message.origin, server.Origin());

    // Portrait by default, the page over the whole engine view.
    GtkWidget* page = view->Widget();
    EXPECT_EQ(AreaWidth(), 405);
    EXPECT_EQ(AreaHeight(), 720);
    GtkAllocation pageBox;
    GtkAllocation areaBox;
    gtk_widget_get_allocation(page, &pageBox);
    gtk_widget_get_allocation(Area(), &areaBox);
    // The two allocations can be compared directly because both widgets have the same parent,
    // which is checked below, and so share one coordinate space.
    EXPECT_EQ(pageBox.x, areaBox.x);
    EXPECT_EQ(pageBox.y, areaBox.y);
    EXPECT_EQ(pageBox.width, areaBox.width);
    EXPECT_EQ(pageBox.height, areaBox.height);
    EXPECT_EQ(gtk_widget_get_parent(page), gtk_widget_get_parent(Area()));
    // GTK sizes are in logical units, the window's pixel size in device pixels: at a scale factor
    // of 2 the 405 units are 810 pixels.
    EXPECT_EQ(window->PixelWidth(), 405 * gtk_widget_get_scale_factor(Area()));

    view->SetVisibility(false);
    EXPECT_TRUE(PumpUntil([&] { return !gtk_widget_get_mapped(page); }));
    EXPECT_TRUE(gtk_widget_get_mapped(Area()));
    // A hidden page keeps running.
    std::size_t mark = messages.size();
    view->EvaluateJS("window.vospera.send('still running')");
    // Messages arrive percent-encoded, hence %20 for the space. Searching from `mark` leaves out
    // whatever the page sent before it was hidden.
    EXPECT_TRUE(PumpUntil([&] { return HasMessage("still%20running", mark); }));

    view->SetVisibility(true);
    EXPECT_TRUE(PumpUntil([&] { return gtk_widget_get_mapped(page); }));
    EXPECT_TRUE(view->GetVisibility());
    // GoogleTest evaluates the streamed part only when the check fails, so front() is not called
    // on an empty list.
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(DesktopWindowTest, EscapeIsTheBackKeyAndOtherKeysAreNot) {
    ASSERT_TRUE(StartShown());
    GtkWidget* toplevel = window->Widget();

    std::size_t mark = frames.size();
    // An ordinary key goes first, over enough frames to be noticed, to show that the back key
    // reacts to Escape and not to key events in general.
    PutKey(toplevel, GDK_KEY_PRESS, GDK_KEY_a);
    PutKey(toplevel, GDK_KEY_RELEASE, GDK_KEY_a);
    WaitFrames(5);
    EXPECT_EQ(FrameAfter(mark, [](const FrameRecord& f) { return f.backHeld; }), nullptr);

    mark = frames.size();
    PutKey(toplevel, GDK_KEY_PRESS, GDK_KEY_Escape);
    const FrameRecord* down = WaitForFrame(mark, [](const FrameRecord& f) { return f.backDown; });
    ASSERT_NE(down, nullptr) << "Escape did not press the back key";
    EXPECT_TRUE(down->backHeld);
    // Down for one frame only, held until released; key repeat does not press it again.
    PutKey(toplevel, GDK_KEY_PRESS, GDK_KEY_Escape);
    // A second press without a release between is what key repeat looks like. These frames give it
    // time to show up as another down, which the count below would catch.
    WaitFrames(3);
    std::size_t downs = 0;
    for (std::size_t i = mark; i < frames.size(); ++i) downs += frames[i].backDown;
    EXPECT_EQ(downs, 1u);
    EXPECT_TRUE(frames.back().backHeld);

    // The mark has to move here: frames from before the press also have `backHeld` false and would
    // satisfy the wait without any release.
    mark = frames.size();
    PutKey(toplevel, GDK_KEY_RELEASE, GDK_KEY_Escape);
    EXPECT_NE(WaitForFrame(mark, [](const FrameRecord& f) { return !f.backHeld; }), nullptr);
}

TEST_F(DesktopWindowTest, MouseGivesMouseAndTouchInputFromTheBottomLeft) {
    ASSERT_TRUE(StartShown());
    const float scale = static_cast<float>(gtk_widget_get_scale_factor(Area()));
    const float height = static_cast<float>(AreaHeight());
    // Turns a GTK position (logical units, origin top left, y downwards) into the engine's (device
    // pixels, origin bottom left, y upwards). With height 720 and scale 1, (100, 200) becomes
    // (100, 520).
    auto pixels = [&](double x, double y) {
        return Engine::Vector2(static_cast<float>(x) * scale,
                               (height - static_cast<float>(y)) * scale);
    };

    std::size_t mark = frames.size();
    PutButton(Area(), GDK_BUTTON_PRESS, 1, 100, 200);
    const FrameRecord* pressed =
        WaitForFrame(mark, [](const FrameRecord& f) { return f.mouseDown[0]; });
    ASSERT_NE(pressed, nullptr) << "the click did not reach the engine";
    EXPECT_FLOAT_EQ(pressed->mouse.x, pixels(100, 200).x);
    EXPECT_FLOAT_EQ(pressed->mouse.y, pixels(100, 200).y);
    ASSERT_EQ(pressed->touches.size(), 1u);
    EXPECT_EQ(pressed->touches[0].fingerId, 0);
    EXPECT_EQ(pressed->touches[0].phase, TouchPhase::Began);
    EXPECT_FLOAT_EQ(pressed->touches[0].position.x, pixels(100, 200).x);
    EXPECT_FLOAT_EQ(pressed->touches[0].position.y, pixels(100, 200).y);

    mark = frames.size();
    PutMotion(Area(), 150, 260, GDK_BUTTON1_MASK);
    const FrameRecord* moved = WaitForFrame(mark, [](const FrameRecord& f) {
        return !f.touches.empty() && f.touches[0].phase == TouchPhase::Moved;
    });
    ASSERT_NE(moved, nullptr) << "dragging did not move the touch";
    EXPECT_FLOAT_EQ(moved->touches[0].position.x, pixels(150, 260).x);
    EXPECT_FLOAT_EQ(moved->touches[0].position.y, pixels(150, 260).y);
    // From (100, 200) to (150, 260) is 50 to the right and 60 down. With y pointing up in the
    // engine, the downward move gives a negative delta.
    EXPECT_FLOAT_EQ(moved->touches[0].deltaPosition.x, 50.0f * scale);
    EXPECT_FLOAT_EQ(moved->touches[0].deltaPosition.y, -60.0f * scale);
    EXPECT_TRUE(moved->mouseHeld[0]);

    mark = frames.size();
    PutButton(Area(), GDK_BUTTON_RELEASE, 1, 150, 260);
    const FrameRecord* released =
        WaitForFrame(mark, [](const FrameRecord& f) { return f.mouseUp[0]; });
    ASSERT_NE(released, nullptr);
    ASSERT_EQ(released->touches.size(), 1u);
    EXPECT_EQ(released->touches[0].phase, TouchPhase::Ended);
    // The Ended touch belongs to the frame of the release alone; afterwards the list must be
    // empty, not hold a finished touch.
    WaitFrames(2);
    EXPECT_TRUE(frames.back().touches.empty());

    // The other buttons are mouse buttons only.
    mark = frames.size();
    // GDK numbers the buttons from 1 with the right one as 3, while the engine has the right
    // button at index 1.
    PutButton(Area(), GDK_BUTTON_PRESS, 3, 10, 10);
    const FrameRecord* secondary =
        WaitForFrame(mark, [](const FrameRecord& f) { return f.mouseDown[1]; });
    ASSERT_NE(secondary, nullptr);
    EXPECT_FALSE(secondary->mouseDown[0]);
    EXPECT_TRUE(secondary->touches.empty());
    EXPECT_FLOAT_EQ(secondary->mouse.y, pixels(10, 10).y);
}

TEST_F(DesktopWindowTest, RightDragAndHeldArrowKeysTurnTheSimulatedGyroscope) {
    ASSERT_TRUE(StartShown());
    const float scale = static_cast<float>(gtk_widget_get_scale_factor(Area()));
    // The expected value comes from a separate SimulatedAttitude with the same angles, so the
    // tests can speak in yaw and pitch degrees and compare quaternions only.
    auto attitudeOf = [](float yaw, float pitch) {
        Engine::SimulatedAttitude a;
        a.Set(yaw, pitch);
        return a.Attitude();
    };
    auto reads = [&](float yaw, float pitch) {
        return Engine::Math::Approximately(runtime->input().GyroAttitude(), attitudeOf(yaw, pitch),
                                           0.01f);
    };
    EXPECT_TRUE(reads(0, 0));  // level along +z from the start

    // Right, then up, with the secondary button held: 0.25 degrees a device pixel.
    PutButton(Area(), GDK_BUTTON_PRESS, 3, 100, 200);
    // 40 units to the right at 0.25 degrees each make a yaw of 10 at scale 1. The next motion goes
    // 20 units up and gives a pitch of -5, so upwards is negative.
    PutMotion(Area(), 140, 200, GDK_BUTTON3_MASK);
    EXPECT_TRUE(PumpUntil([&] { return reads(10.0f * scale, 0); }, 5s));
    PutMotion(Area(), 140, 180, GDK_BUTTON3_MASK);
    EXPECT_TRUE(PumpUntil([&] { return reads(10.0f * scale, -5.0f * scale); }, 5s));
    // The release comes before the long move to (300, 300). A drag still active would add 40
    // degrees of yaw at scale 1, far outside the tolerance.
    PutButton(Area(), GDK_BUTTON_RELEASE, 3, 140, 180);
    PutMotion(Area(), 300, 300, 0);  // without the button nothing turns
    WaitFrames(3);
    EXPECT_TRUE(reads(10.0f * scale, -5.0f * scale));

    // A held arrow key turns 90 degrees a second of the frames in which it is held.
    std::size_t mark = frames.size();
    PutKey(window->Widget(), GDK_KEY_PRESS, GDK_KEY_Left);
    // Both keys go down back to back and are released the same way, because the time measured for
    // the left arrow alone is used below for yaw and pitch alike.
    PutKey(window->Widget(), GDK_KEY_PRESS, GDK_KEY_Down);
    ASSERT_NE(
        WaitForFrame(mark, [](const FrameRecord& f) { return f.Held(Engine::Key::LeftArrow); }),
        nullptr);
    PumpFor(300ms);
    PutKey(window->Widget(), GDK_KEY_RELEASE, GDK_KEY_Left);
    PutKey(window->Widget(), GDK_KEY_RELEASE, GDK_KEY_Down);
    ASSERT_NE(WaitForFrame(mark, [](const FrameRecord& f) { return f.Up(Engine::Key::LeftArrow); }),
              nullptr);
    WaitFrames(3);
    // The expected turn is summed from the frames' own time steps instead of the 300 ms of
    // pumping, since the turn advances per frame. Held for 0.3 s at scale 1, yaw goes from 10 to
    // -17 and pitch from -5 to 22.
    float held = 0.0f;
    for (std::size_t i = mark; i < frames.size(); ++i) {
        if (frames[i].Held(Engine::Key::LeftArrow)) held += frames[i].unscaledDeltaTime;
    }
    // Without a real stretch of held time the comparison below would pass with hardly any turn.
    EXPECT_GT(held, 0.1f);
    const float turned = Engine::HandControls::kKeyDegreesPerSecond * held;
    EXPECT_TRUE(reads(10.0f * scale - turned, -5.0f * scale + turned))
        << "held for " << held << " s";

    // Without a turn the window leaves the gyroscope alone: an attitude set by someone else
    // (an input script's look) stays.
    const Engine::Quaternion set = attitudeOf(-60, 20);
    runtime->input().SetGyroAttitude(set);
    WaitFrames(5);
    // Compared exactly, unlike in `reads`: the window must not write the attitude at all in these
    // frames, not even a nearly equal one.
    EXPECT_EQ(runtime->input().GyroAttitude(), set);
}

TEST_F(DesktopWindowTest, LettersAndArrowsAreTheEnginesKeysOnlyWhileTheWebViewIsHidden) {
    ASSERT_TRUE(OpenDemoPage());
    ASSERT_TRUE(StartShown());
    ASSERT_TRUE(WaitForPage()) << (errors.empty() ? "no pwaIsReady" : errors.front());
    GtkWidget* toplevel = window->Widget();
    auto anyFrame = [&](std::size_t mark, Engine::Key key) {
        return FrameAfter(mark, [key](const FrameRecord& f) { return f.Held(key); }) != nullptr;
    };

    // The page covers the window: its keys.
    std::size_t mark = frames.size();
    PutKey(toplevel, GDK_KEY_PRESS, GDK_KEY_w);
    PutKey(toplevel, GDK_KEY_PRESS, GDK_KEY_Up);
    // The keys stay down over several frames. Pressed and released between two frames, a key
    // wrongly given to the engine might not show as held in any record.
    WaitFrames(4);
    PutKey(toplevel, GDK_KEY_RELEASE, GDK_KEY_w);
    PutKey(toplevel, GDK_KEY_RELEASE, GDK_KEY_Up);
    WaitFrames(2);
    EXPECT_FALSE(anyFrame(mark, Engine::Key::W));
    EXPECT_FALSE(anyFrame(mark, Engine::Key::UpArrow));

    // Hidden: each key is the engine's, down for one frame, held until released, either
    // case of a letter the same key.
    view->SetVisibility(false);
    ASSERT_TRUE(PumpUntil([&] { return !gtk_widget_get_mapped(view->Widget()); }));
    const struct {
        guint keyval;
        Engine::Key key;
    } keys[] = {{GDK_KEY_w, Engine::Key::W},
                {GDK_KEY_A, Engine::Key::A},
                {GDK_KEY_s, Engine::Key::S},
                {GDK_KEY_d, Engine::Key::D},
                {GDK_KEY_Left, Engine::Key::LeftArrow},
                {GDK_KEY_Right, Engine::Key::RightArrow},
                {GDK_KEY_Up, Engine::Key::UpArrow},
                {GDK_KEY_Down, Engine::Key::DownArrow}};
    // Each key goes through a full press, repeat and release before the next one, with a fresh
    // mark, so the downs counted belong to this key's single press.
    for (const auto& k : keys) {
        const Engine::Key key = k.key;
        mark = frames.size();
        PutKey(toplevel, GDK_KEY_PRESS, k.keyval);
        const FrameRecord* down =
            WaitForFrame(mark, [key](const FrameRecord& f) { return f.Down(key); });
        ASSERT_NE(down, nullptr) << gdk_keyval_name(k.keyval);
        EXPECT_TRUE(down->Held(key));
        PutKey(toplevel, GDK_KEY_PRESS, k.keyval);  // key repeat
        WaitFrames(3);
        std::size_t downs = 0;
        for (std::size_t i = mark; i < frames.size(); ++i) downs += frames[i].Down(key);
        EXPECT_EQ(downs, 1u) << gdk_keyval_name(k.keyval);
        EXPECT_TRUE(frames.back().Held(key)) << gdk_keyval_name(k.keyval);
        PutKey(toplevel, GDK_KEY_RELEASE, k.keyval);
        // The mark from before the press still serves here, because no frame can report this key
        // as up until it has been released.
        const FrameRecord* up =
            WaitForFrame(mark, [key](const FrameRecord& f) { return f.Up(key); });
        ASSERT_NE(up, nullptr) << gdk_keyval_name(k.keyval);
        EXPECT_FALSE(up->Held(key));
    }

    // A key held when the page comes back is let go by its release, which the page gets too.
    mark = frames.size();
    PutKey(toplevel, GDK_KEY_PRESS, GDK_KEY_d);
    ASSERT_NE(WaitForFrame(mark, [](const FrameRecord& f) { return f.Held(Engine::Key::D); }),
              nullptr);
    // The page is shown while D is down. If the release then went to the page alone, the engine
    // would go on seeing D as held.
    view->SetVisibility(true);
    ASSERT_TRUE(PumpUntil([&] { return gtk_widget_get_mapped(view->Widget()); }));
    PutKey(toplevel, GDK_KEY_RELEASE, GDK_KEY_d);
    EXPECT_NE(WaitForFrame(mark, [](const FrameRecord& f) { return f.Up(Engine::Key::D); }),
              nullptr);
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(DesktopWindowTest, EngineViewShowsTheBackgroundColourOfEachFrame) {
    Engine::Color colour{1.0f, 0.0f, 0.0f, 1.0f};
    // The source captures `colour` by reference, so assigning to the variable later is enough to
    // change what the next frames draw.
    window->SetBackgroundColorSource([&colour] { return colour; });
    ASSERT_TRUE(StartShown());

    // What is on the screen in the middle of the engine view.
    auto screenPixel = [&] {
        // Reads back one pixel from the window itself, so the test sees what was really drawn and
        // not just the colour the window has stored.
        GdkPixbuf* pixbuf = gdk_pixbuf_get_from_window(gtk_widget_get_window(Area()),
                                                       AreaWidth() / 2, AreaHeight() / 2, 1, 1);
        // Matches none of the colours expected below, as each has a channel far above 0. A failed
        // read therefore just keeps PumpUntil trying.
        if (!pixbuf) return std::array<int, 3>{-1, -1, -1};
        const guchar* p = gdk_pixbuf_read_pixels(pixbuf);
        std::array<int, 3> rgb{p[0], p[1], p[2]};
        // The pixels belong to the pixbuf, so they are copied into `rgb` before it is released.
        g_object_unref(pixbuf);
        return rgb;
    };
    auto near = [](std::array<int, 3> a, std::array<int, 3> b) {
        for (std::size_t i = 0; i < 3; ++i) {
            // One step of difference is allowed for rounding: 0.5 of 255 is 127.5, which may be
            // drawn as 127 or 128.
            if (std::abs(a[i] - b[i]) > 1) return false;
        }
        return true;
    };
    EXPECT_TRUE(PumpUntil([&] { return near(screenPixel(), {255, 0, 0}); }, 5s));

    colour = {0.0f, 0.5f, 1.0f, 0.0f};  // alpha plays no part: the view is opaque
    EXPECT_TRUE(PumpUntil(
        [&] {
            return near(screenPixel(), {0, 128, 255});
        },
        5s))
        << "the change was not drawn";
    EXPECT_TRUE(window->BackgroundColor() == colour);

    // A fixed colour takes the place of the source: 0.2, 0.4 and 0.6 of 255 are 51, 102 and 153.
    // The white assigned next would show up if the source were still asked.
    window->SetBackgroundColor({0.2f, 0.4f, 0.6f, 1.0f});
    colour = {1.0f, 1.0f, 1.0f, 1.0f};  // no longer read
    EXPECT_TRUE(PumpUntil([&] { return near(screenPixel(), {51, 102, 153}); }, 5s));
    WaitFrames(3);
    EXPECT_TRUE(near(screenPixel(), {51, 102, 153}));
}

TEST_F(DesktopWindowTest, ClosingTheWindowQuitsAfterThePauseAndQuitSteps) {
    ASSERT_TRUE(OpenDemoPage());
    ASSERT_TRUE(StartShown());
    ASSERT_TRUE(WaitForPage());
    EXPECT_TRUE(steps.empty());

    PutDelete(window->Widget());
    ASSERT_TRUE(PumpUntil([&] { return window->IsFinished(); }, 5s));
    // The order matters: the app hears of the pause before the quit, as code that saves its state
    // on pause would need.
    EXPECT_EQ(steps, (std::vector<std::string>{"pause:1", "quit"}));
    EXPECT_TRUE(runtime->quitRequested());
    EXPECT_TRUE(Engine::Application::IsQuitting());
    EXPECT_TRUE(Engine::Application::IsPaused());
    EXPECT_FALSE(window->IsRunning());

    // No frame runs after the end, and the window is still there for its owner to destroy.
    std::uint64_t frameCount = runtime->frameCount();
    // The main loop keeps turning after the end, so a frame timer left behind would fire here and
    // raise the count.
    PumpFor(300ms);
    EXPECT_EQ(runtime->frameCount(), frameCount);
    EXPECT_TRUE(gtk_widget_get_visible(window->Widget()));
    EXPECT_EQ(steps.size(), 2u);
}

TEST_F(DesktopWindowTest, TimeLimitEndsTheRunWithTheQuitSteps) {
    // A time limit: Run() returns after the frame that reached it.
    double limit = runtime->clock().Now() + 1.0;
    auto begin = std::chrono::steady_clock::now();
    window->Run(limit);
    double elapsed =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    EXPECT_TRUE(window->IsFinished());
    // The limit is a point on the runtime's clock, not a duration, hence Now() plus one second
    // above. The small margin absorbs floating-point rounding.
    EXPECT_GE(runtime->time().realtimeSinceStartup, limit - 1e-6);
    EXPECT_LT(elapsed, 3.0);
    EXPECT_EQ(steps, (std::vector<std::string>{"pause:1", "quit"}));
}

TEST_F(DesktopWindowTest, QuitFromInsideAFrameEndsTheLoopAfterThatFrame) {
    std::uint64_t quitFrame = 0;
    runtime->AddHook(Engine::FramePhase::EarlyFrame, [&] {
        if (runtime->frameCount() == 5) {
            quitFrame = runtime->frameCount();
            Engine::Application::Quit();
        }
    });
    window->Run();
    EXPECT_EQ(quitFrame, 5u);
    // Quitting in the middle of frame 5 lets that frame finish and be counted, and no sixth one
    // starts.
    EXPECT_EQ(runtime->frameCount(), 5u);
    EXPECT_EQ(window->FramesRun(), 5u);
    EXPECT_EQ(steps, (std::vector<std::string>{"pause:1", "quit"}));
}

// The pacing at a low and a usual target frame rate, with the demo page shown. Idle frames
// must sleep in the main loop: the process's CPU time stays a small part of the wall time.
TEST_F(DesktopWindowTest, FrameLoopKeepsTheTargetFrameRateAndSleepsBetweenFrames) {
    ASSERT_TRUE(OpenDemoPage());
    ASSERT_TRUE(StartShown());
    ASSERT_TRUE(WaitForPage());
    PumpFor(500ms);  // the page settles

    for (int fps : {30, 6}) {
        SCOPED_TRACE(fps);
        runtime->time().targetFrameRate = fps;
        // Lets a frame still scheduled at the previous rate pass, so that its interval stays out
        // of the measurement.
        WaitFrames(2);
        const double seconds = 4.0;
        std::uint64_t frames0 = window->FramesRun();
        std::size_t firstRecord = frames.size();
        double cpu0 = ProcessCpuSeconds();
        auto begin = std::chrono::steady_clock::now();
        // The loop below blocks in each iteration until something is due. Polling would burn CPU
        // time in the test itself and spoil the figure. It can overrun `end` by up to one frame,
        // about 167 ms at 6 fps, so the wall time is measured afterwards rather than taken as 4 s.
        auto end = begin + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < end) g_main_context_iteration(nullptr, TRUE);
        double wall =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
        double cpu = ProcessCpuSeconds() - cpu0;
        double framesRun = static_cast<double>(window->FramesRun() - frames0);
        // The rate between the first and the last frame of the stretch (a count over the
        // stretch alone is one frame off in either direction).
        ASSERT_GE(frames.size() - firstRecord, 3u);
        double span = frames.back().realtime - frames[firstRecord].realtime;
        // The records have one interval fewer than their number: 25 frames spread over 4 s are 24
        // intervals, which is 6 fps.
        double rate = static_cast<double>(frames.size() - firstRecord - 1) / span;

        std::cout << "[ pacing ] target " << fps << " fps: " << framesRun << " frames in " << wall
                  << " s (" << rate << " fps), CPU " << cpu << " s (" << 100.0 * cpu / wall
                  << " % of one core)\n";
        // The rate is part of the key because a repeated key within one test would overwrite the
        // earlier value in the report.
        RecordProperty("fps" + std::to_string(fps) + "_cpu_percent",
                       std::to_string(100.0 * cpu / wall));
        EXPECT_NEAR(rate, fps, fps * 0.05);
        // The extra 1.0 covers the frame that may fall on either side of the stretch's ends. Over
        // 4 s that allows 120 give or take 7 frames at 30 fps, and 24 give or take 2.2 at 6 fps.
        EXPECT_NEAR(framesRun, fps * wall, fps * wall * 0.05 + 1.0);
        EXPECT_LT(cpu / wall, 0.25) << "the loop does not sleep between frames";
    }
    window->Close();
    EXPECT_TRUE(PumpUntil([&] { return window->IsFinished(); }, 5s));
}

TEST_F(DesktopWindowTest, DeviceRequestsTurnAndIconifyTheWindow) {
    ASSERT_TRUE(StartShown());
    EXPECT_EQ(window->Orientation(), Engine::WindowOrientation::Portrait);
    EXPECT_TRUE(PumpUntil([&] {
        return Engine::Screen::Width() == window->PixelWidth() &&
               Engine::Screen::Height() == window->PixelHeight();
    })) << "the screen size follows the engine view";

    Engine::Screen::SetOrientation(Engine::ScreenOrientation::LandscapeLeft);
    // The orientation changes with the call itself, while the new size needs a round of layout, so
    // only the size is waited for.
    EXPECT_EQ(window->Orientation(), Engine::WindowOrientation::Landscape);
    EXPECT_TRUE(PumpUntil([&] { return AreaWidth() == 720 && AreaHeight() == 405; }, 5s))
        << AreaWidth() << "x" << AreaHeight();
    EXPECT_TRUE(PumpUntil([&] { return Engine::Screen::Width() == window->PixelWidth(); }));
    EXPECT_EQ(Engine::Screen::Height(), window->PixelHeight());

    Engine::Screen::SetOrientation(Engine::ScreenOrientation::Portrait);
    EXPECT_TRUE(PumpUntil([&] { return AreaWidth() == 405 && AreaHeight() == 720; }, 5s))
        << AreaWidth() << "x" << AreaHeight();

    Engine::Device::MoveAppToBackground();
    // Only the request is counted here. The window's iconified state, and with it the pause,
    // follows the window system's event, which the test supplies next.
    EXPECT_EQ(window->IconifyRequests(), 1);

    // The window system's answer: iconified, later restored.
    PutIconified(window->Widget(), true);
    ASSERT_TRUE(PumpUntil([&] { return window->IsIconified(); }, 5s));
    EXPECT_EQ(steps, (std::vector<std::string>{"pause:1"}));
    EXPECT_TRUE(Engine::Application::IsPaused());
    PutIconified(window->Widget(), false);
    ASSERT_TRUE(PumpUntil([&] { return !window->IsIconified(); }, 5s));
    EXPECT_EQ(steps, (std::vector<std::string>{"pause:1", "pause:0"}));
    EXPECT_FALSE(Engine::Application::IsPaused());

    window->Close();
    ASSERT_TRUE(PumpUntil([&] { return window->IsFinished(); }, 5s));
    // The restored app is paused a second time on closing, so the quit again comes after a pause.
    EXPECT_EQ(steps, (std::vector<std::string>{"pause:1", "pause:0", "pause:1", "quit"}));
}

// A clock that fails in the third frame, to make `Step()` throw.
class FailingClock final : public Engine::Clock {
public:
    void BeginFrame() override {
        // The counter is raised before the comparison, so frames 1 and 2 begin normally and the
        // third call throws.
        if (++frames_ == 3) throw std::runtime_error("clock failed");
    }
    double Now() const override { return clock_.Now(); }
    bool IsReal() const override { return true; }

private:
    Engine::RealClock clock_;
    int frames_ = 0;
};

TEST(DesktopWindowFailureTest, ExceptionFromAFrameEndsTheRunAndIsThrownAgain) {
    std::string problem = DisplayProblem();
    if (!problem.empty()) GTEST_SKIP() << problem;
    std::vector<std::string> steps;
    // The probe reports through a static pointer to this local vector. It is set before the probe
    // is created and cleared before the vector goes out of scope.
    InputProbe::steps = &steps;
    {
        // The runtime is declared before the window that refers to it, so the window is destroyed
        // first at the end of the block.
        Engine::Runtime runtime(std::make_unique<FailingClock>());
        runtime.scenes().SetActiveScene(runtime.scenes().CreateScene("Main"));
        Engine::SceneObject::Create("Probe")->AddComponent<InputProbe>();
        Engine::DesktopWindowOptions options;
        options.followDevice = false;
        Engine::DesktopWindow window(runtime, options);
        EXPECT_THROW(window.Run(), std::runtime_error);
        EXPECT_TRUE(window.IsFinished());
        // The frame that threw is not counted, unlike a frame that asks to quit and still
        // completes.
        EXPECT_EQ(window.FramesRun(), 2u);
    }
    InputProbe::steps = nullptr;
    // The pause and quit steps run even when a frame fails, so components get the same ending as
    // on a normal close.
    EXPECT_EQ(steps, (std::vector<std::string>{"pause:1", "quit"}));
}

}  // namespace
}  // namespace DesktopTest

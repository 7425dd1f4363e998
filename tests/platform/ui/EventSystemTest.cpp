/*
 * Feeds touches and mouse input into a test runtime, steps its frames, and checks what the user
 * interface makes of them. Input goes in as screen pixels and is handled in the next step; the
 * event system then finds the control under the pointer, and a click arrives as a name in the
 * fixture's list. Controls are placed in canvas units, which are half a pixel each here. The tests
 * cover screen rectangles and raycasts first, then buttons under touch and mouse, and finally
 * sliders.
 */
#include <functional>

#include <gmock/gmock.h>

#include "UiTestUtil.h"
#include "platform/device/Screen.h"
#include "platform/engine/Lookup.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

using namespace Engine;

namespace {

// Sets up one event system and one canvas for each test. A box at 100 with a width of 200 units
// covers the pixels 50 to 150, which is the sum to do when choosing a touch position.
class EventSystemTest : public UiTest::UiFixture {
protected:
    EventSystemTest() {
        RegisterUiEventTypes(runtime.types());
        // Half the reference size in both directions: 540 / 1080 and 960 / 1920 are both 0.5, so
        // the canvas scale does not depend on which side it is matched to.
        Screen::SetSize(540, 960);
        events = SceneObject::Create("EventSystem")->AddComponent<EventSystem>();
        canvas = MakeCanvas("Canvas");
    }

    // A screen-space canvas laid out for 1080 x 1920, so half scale on this screen.
    RectTransform* MakeCanvas(const std::string& name, int sortingOrder = 0) {
        RectTransform* root = MakeRect(name);
        auto* scaler = root->sceneObject()->AddComponent<CanvasScaler>();
        scaler->uiScaleMode = ScaleMode::ScaleWithScreenSize;
        scaler->referenceResolution = {1080, 1920};
        root->sceneObject()->AddComponent<Canvas>()->sortingOrder = sortingOrder;
        return root;
    }
    // A rectangle with its lower-left corner at `at` (canvas units) from the parent's
    // lower-left corner.
    RectTransform* MakeBox(const std::string& name, RectTransform* parent, Vector2 at,
                           Vector2 size) {
        RectTransform* r = MakeRect(name, parent);
        // With both anchors in one point the size delta is the size itself, and with the pivot at
        // the lower-left corner the anchored position is that corner.
        r->SetAnchorMin({0, 0});
        r->SetAnchorMax({0, 0});
        r->SetPivot({0, 0});
        r->SetSizeDelta(size);
        r->SetAnchoredPosition(at);
        return r;
    }
    Image* MakeImage(const std::string& name, RectTransform* parent, Vector2 at, Vector2 size) {
        return MakeBox(name, parent, at, size)->sceneObject()->AddComponent<Image>();
    }
    Button* MakeButton(const std::string& name, RectTransform* parent, Vector2 at, Vector2 size) {
        // The image comes with the button because it is what a raycast hits.
        Image* image = MakeImage(name, parent, at, size);
        auto* button = image->sceneObject()->AddComponent<Button>();
        // The listener copies the name, since it is called long after this function's argument has
        // gone.
        connections.push_back(
            button->onClick.AddListener([this, name] { clicks.push_back(name); }));
        return button;
    }
    // A quick tap: down and up within one frame, as the input reports it over two.
    void Tap(Vector2 pixel, int finger = 0) {
        runtime.input().BeginTouch(finger, pixel);
        runtime.input().EndTouch(finger, pixel);
        runtime.Step();
        runtime.Step();
    }

    EventSystem* events = nullptr;
    RectTransform* canvas = nullptr;
    // Names of the clicked buttons in order. The tests compare the whole list, so a second click
    // or a wrong order fails too.
    std::vector<std::string> clicks;
    // Holds the listeners' connections for the length of the test.
    std::vector<Engine::Connection> connections;
};

TEST_F(EventSystemTest, ScreenRectanglesFollowTheCanvasScaleAndTransforms) {
    RectTransform* box = MakeBox("Box", canvas, {100, 200}, {200, 100});
    std::optional<Rect> r = ScreenRectOf(*box);
    // Stops the test here if there is no rectangle, as the lines below read through the optional.
    ASSERT_TRUE(r);
    EXPECT_FLOAT_EQ(r->x, 50);
    EXPECT_FLOAT_EQ(r->y, 100);
    EXPECT_FLOAT_EQ(r->width, 100);
    EXPECT_FLOAT_EQ(r->height, 50);

    // A child scaled by its parent's transform about the parent's pivot.
    RectTransform* child = MakeBox("Child", box, {0, 0}, {100, 100});
    // The box's pivot is its lower-left corner, so that corner stays at pixel 50 while the child
    // doubles from 50 to 100 pixels in width.
    box->transform().SetLocalScale(Vector3(2, 2, 1));
    r = ScreenRectOf(*child);
    ASSERT_TRUE(r);
    EXPECT_FLOAT_EQ(r->x, 50);
    EXPECT_FLOAT_EQ(r->width, 100);

    // No canvas, or a world-space one: no screen rectangle.
    EXPECT_FALSE(ScreenRectOf(*MakeRect("Loose")));
    RectTransform* world = MakeCanvas("World");
    // The box below has a canvas above it, unlike the loose one, and is refused because of the
    // render mode.
    world->GetComponent<Canvas>()->renderMode = RenderMode::WorldSpace;
    EXPECT_FALSE(ScreenRectOf(*MakeBox("InWorld", world, {0, 0}, {10, 10})));
}

TEST_F(EventSystemTest, RaycastsHitOnlyLiveTargetsTopmostFirst) {
    Image* back = MakeImage("Back", canvas, {0, 0}, {1080, 1920});
    Image* front = MakeImage("Front", canvas, {0, 0}, {400, 400});
    // The higher sorting order puts this canvas in front of the first one. Within one canvas the
    // image made later lies on top.
    RectTransform* overlay = MakeCanvas("Overlay", 5);
    Image* top = MakeImage("Top", overlay, {0, 0}, {200, 200});
    // In pixels the images reach to 100 (top), 200 (front) and across the screen (back). The point
    // 50, 50 is in all three, while 150, 150 is outside the top one.
    EXPECT_THAT(RaycastUi({50, 50}), ::testing::ElementsAre(top, front, back));
    EXPECT_THAT(RaycastUi({150, 150}), ::testing::ElementsAre(front, back));

    // One way of taking the top image out of the hits, and how to put it back so that the next row
    // starts from the same scene.
    struct Case {
        const char* what;
        std::function<void()> change;
        std::function<void()> undo;
    };
    const Case cases[] = {
        {"not a raycast target", [&] { top->raycastTarget = false; },
         [&] { top->raycastTarget = true; }},
        {"disabled", [&] { top->SetEnabled(false); }, [&] { top->SetEnabled(true); }},
        {"inactive object", [&] { top->sceneObject()->SetActive(false); },
         [&] { top->sceneObject()->SetActive(true); }},
        {"group does not block",
         [&] { overlay->sceneObject()->AddComponent<CanvasGroup>()->blocksRaycasts = false; },
         [&] {
             Destroy(overlay->GetComponent<CanvasGroup>());
             // Lets the destruction take effect before the raycast that follows.
             runtime.Step();
         }},
        {"scaled to nothing", [&] { top->transform().SetLocalScale(Vector3(0)); },
         [&] { top->transform().SetLocalScale(Vector3(1)); }},
        {"world-space canvas",
         [&] { overlay->GetComponent<Canvas>()->renderMode = RenderMode::WorldSpace; },
         [&] { overlay->GetComponent<Canvas>()->renderMode = RenderMode::ScreenSpaceOverlay; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.change();
        // No frame is stepped between the change and the raycast, so the answer has to come from
        // the present state of the objects.
        EXPECT_THAT(RaycastUi({50, 50}), ::testing::ElementsAre(front, back));
        c.undo();
        // Shows that the undo worked. Without it a row could pass because of what an earlier row
        // left behind.
        EXPECT_THAT(RaycastUi({50, 50}), ::testing::ElementsAre(top, front, back));
    }
}

TEST_F(EventSystemTest, ATapOverAButtonClicksItOnceWhenTheFingerLifts) {
    MakeButton("Place", canvas, {100, 100}, {200, 200});  // pixels 50..150
    // A finger number other than 0, to show that the question below is answered for the finger
    // asked about.
    runtime.input().BeginTouch(3, {100, 100});
    runtime.Step();
    EXPECT_TRUE(events->IsPointerOverGameObject(3));
    EXPECT_FALSE(events->IsPointerOverGameObject(4));  // no such finger
    // The press alone does not click; that waits for the finger to lift.
    EXPECT_TRUE(clicks.empty());
    runtime.input().EndTouch(3, {100, 100});
    runtime.Step();
    EXPECT_THAT(clicks, ::testing::ElementsAre("Place"));
    // Further frames without input must not repeat the click.
    runtime.StepFrames(3);
    EXPECT_THAT(clicks, ::testing::ElementsAre("Place"));

    // Outside every control the pointer is not over the user interface.
    runtime.input().BeginTouch(5, {400, 400});
    runtime.Step();
    EXPECT_FALSE(events->IsPointerOverGameObject(5));
}

// A button shows its state: pressed while a finger that went down on it is held (also
// when the finger slides off), disabled while it or a canvas group above it says so.
TEST_F(EventSystemTest, AButtonsTintShowsPressedAndDisabled) {
    Button* place = MakeButton("Place", canvas, {100, 100}, {200, 200});  // pixels 50..150
    // Compares exactly, since the tint should be one of the set colours itself and not a blend.
    auto same = [](const Color& a, const Color& b) {
        return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
    };
    EXPECT_TRUE(same(place->StateTint(), Color::White()));

    runtime.input().BeginTouch(0, {100, 100});
    runtime.Step();
    EXPECT_TRUE(place->IsHeldDown());
    EXPECT_TRUE(same(place->StateTint(), place->pressedColor));
    // Moves well outside the pixels 50 to 150. The press stays with the button it began on until
    // the finger lifts.
    runtime.input().MoveTouch(0, {400, 400});
    runtime.Step();
    EXPECT_TRUE(same(place->StateTint(), place->pressedColor));
    runtime.input().EndTouch(0, {400, 400});
    runtime.Step();
    EXPECT_FALSE(place->IsHeldDown());
    EXPECT_TRUE(same(place->StateTint(), Color::White()));
    // Another finger elsewhere does not press it.
    runtime.input().BeginTouch(1, {400, 400});
    runtime.Step();
    EXPECT_FALSE(place->IsHeldDown());
    runtime.input().EndTouch(1, {400, 400});
    runtime.Step();

    place->interactable = false;
    // No frame is stepped here: the tint is worked out from the flags when it is asked for.
    EXPECT_TRUE(same(place->StateTint(), place->disabledColor));
    place->interactable = true;
    // The group sits on the canvas, the button's parent. The button's own flag is back to true, so
    // the disabled tint can come from the group alone.
    canvas->sceneObject()->AddComponent<CanvasGroup>()->interactable = false;
    EXPECT_TRUE(same(place->StateTint(), place->disabledColor));
}

TEST_F(EventSystemTest, PressesThatMustNotClick) {
    Button* place = MakeButton("Place", canvas, {100, 100}, {200, 200});
    Button* other = MakeButton("Other", canvas, {600, 100}, {200, 200});  // pixels 300..400
    auto* group = place->sceneObject()->AddComponent<CanvasGroup>();

    // Down on one button, up on another or off every button.
    runtime.input().BeginTouch(0, {100, 100});
    runtime.Step();
    // Lifts over the other button. Neither may click: the first has lost the finger, and the
    // second was never pressed.
    runtime.input().EndTouch(0, {350, 100});
    runtime.Step();
    runtime.input().BeginTouch(1, {100, 100});
    runtime.Step();
    runtime.input().EndTouch(1, {500, 500});
    runtime.Step();
    // A cancelled touch.
    runtime.input().BeginTouch(2, {100, 100});
    runtime.Step();
    // Cancelled while still over the button, where a normal lift would have clicked.
    runtime.input().CancelTouch(2);
    runtime.Step();
    // Not interactable: its flag, its group, a disabled button.
    place->interactable = false;
    Tap({100, 100});
    place->interactable = true;
    group->interactable = false;
    // Each obstacle is removed before the next is set, so every tap here is refused for one
    // reason.
    Tap({100, 100});
    group->interactable = true;
    place->SetEnabled(false);
    Tap({100, 100});
    EXPECT_TRUE(clicks.empty());
    // Calling Press directly goes by the same rule as a tap and reports the refusal.
    EXPECT_FALSE(place->Press());

    place->SetEnabled(true);
    // The same tap now clicks, which shows that the silence above came from the rules and not from
    // a missed position.
    Tap({100, 100});
    Tap({350, 100});
    EXPECT_THAT(clicks, ::testing::ElementsAre("Place", "Other"));
    (void)other;
}

TEST_F(EventSystemTest, TheMouseClicksAndAskingAboutItNeedsNoFinger) {
    MakeButton("Close", canvas, {0, 0}, {100, 100});  // pixels 0..50
    runtime.input().SetMousePosition({20, 20});
    // Asked without a finger, the question is about the mouse. It is answered before any frame has
    // run and with no button held.
    EXPECT_TRUE(events->IsPointerOverGameObject());
    runtime.input().PressMouseButton(0);
    runtime.Step();
    runtime.input().ReleaseMouseButton(0);
    runtime.Step();
    EXPECT_THAT(clicks, ::testing::ElementsAre("Close"));
    // One pointer reported as the mouse and as a touch clicks once.
    runtime.input().PressMouseButton(0);
    runtime.input().BeginTouch(0, {20, 20});
    // Both reports arrive in the same frame here, and both releases in the next. The list must
    // grow by one name, not two.
    runtime.Step();
    runtime.input().ReleaseMouseButton(0);
    runtime.input().EndTouch(0, {20, 20});
    runtime.Step();
    EXPECT_THAT(clicks, ::testing::ElementsAre("Close", "Close"));
    // The same pointer with its two reports in different frames: the mouse press comes
    // first, the touch follows and clicks; the mouse release after the touch has gone
    // must not click a second time.
    runtime.input().PressMouseButton(0);
    runtime.Step();
    runtime.input().BeginTouch(1, {20, 20});
    runtime.Step();
    runtime.input().EndTouch(1, {20, 20});
    runtime.Step();
    // The touch has clicked although the mouse button is still held down.
    EXPECT_THAT(clicks, ::testing::ElementsAre("Close", "Close", "Close"));
    runtime.Step();  // the touch is gone
    runtime.input().ReleaseMouseButton(0);
    runtime.Step();
    runtime.Step();
    EXPECT_THAT(clicks, ::testing::ElementsAre("Close", "Close", "Close"));
    runtime.input().SetMousePosition({200, 20});
    EXPECT_FALSE(events->IsPointerOverGameObject());
    EXPECT_EQ(EventSystem::Current(), events);
}

TEST_F(EventSystemTest, AWholeNumberSliderRoundsClampsAndFollowsTheFinger) {
    RectTransform* box = MakeBox("Stages", canvas, {0, 0}, {800, 100});  // pixels 0..400
    // Gives the pointer something to hit across the whole width of the slider.
    box->sceneObject()->AddComponent<Image>();
    auto* slider = box->sceneObject()->AddComponent<Slider>();
    slider->minValue = 0;
    slider->maxValue = 4;
    slider->wholeNumbers = true;
    std::vector<float> changes;
    auto connection =
        slider->onValueChanged.AddListener([&](const float& v) { changes.push_back(v); });

    slider->SetValue(2.4f);
    slider->SetValue(2.2f);  // rounds to the same value: no event
    slider->SetValue(9.0f);
    slider->SetValue(-3.0f);
    slider->SetValueWithoutNotify(3.0f);
    EXPECT_EQ(slider->Value(), 3.0f);
    // 2.4 rounds to 2, then 9 is clamped to 4 and -3 to 0. The last call set 3 without an event,
    // so it is missing from the list.
    EXPECT_THAT(changes, ::testing::ElementsAre(2.0f, 4.0f, 0.0f));

    // Down at 30 % of the width, dragged to 80 %.
    changes.clear();
    // Pixel 120 of 400 is 0.3 of the range 0 to 4, so 1.2, which rounds to 1. Pixel 320 is 0.8, so
    // 3.2, which rounds to 3. Lifting at the same place adds no event.
    runtime.input().BeginTouch(0, {120, 50});
    runtime.Step();
    runtime.input().MoveTouch(0, {320, 50});
    runtime.Step();
    runtime.input().EndTouch(0, {320, 50});
    runtime.Step();
    EXPECT_THAT(changes, ::testing::ElementsAre(1.0f, 3.0f));

    slider->interactable = false;
    // A tap at the left edge would set 0 if the slider still took input.
    Tap({0, 50});
    EXPECT_EQ(slider->Value(), 3.0f);
}

TEST_F(EventSystemTest, ASlidersFillAndHandleShowItsValue) {
    RectTransform* box = MakeBox("Stages", canvas, {0, 0}, {800, 100});  // pixels 0..400
    box->sceneObject()->AddComponent<Image>();
    RectTransform* fill = MakeRect("Fill", box);
    // The horizontal anchors start at values no row expects, so a fill the slider never moved
    // would fail.
    fill->SetAnchorMin({0.3f, 0.25f});  // the vertical anchors are the fill's own
    fill->SetAnchorMax({0.9f, 0.75f});
    RectTransform* handle = MakeRect("Handle", box);
    auto* slider = box->sceneObject()->AddComponent<Slider>();
    slider->fillRect.Reset(fill);
    slider->handleRect.Reset(handle);
    slider->minValue = 0;
    slider->maxValue = 4;
    slider->wholeNumbers = true;

    // A change to the slider and the part of the range it should then show. There is no undo: each
    // row builds on the one before.
    struct Case {
        const char* what;
        std::function<void()> change;
        float shown;
    };
    // The rows show 1 / 4 = 0.25 and 3 / 4 = 0.75. Then the maximum alone grows and the same value
    // 3 stands at 3 / 6 = 0.5, without any call that sets the value.
    const Case cases[] = {
        {"set value", [&] { slider->SetValue(1.0f); }, 0.25f},
        {"without notify", [&] { slider->SetValueWithoutNotify(3.0f); }, 0.75f},
        {"range grows", [&] { slider->maxValue = 6; }, 0.5f},
        {"dragged to the end",
         [&] {
             // The last pixel inside the box: 399 / 400 * 6 = 5.985, which rounds to the maximum
             // 6.
             runtime.input().BeginTouch(0, {399, 50});
             runtime.Step();
             runtime.input().EndTouch(0, {399, 50});
         },
         1.0f},
    };
    for (const Case& c : cases) {
        c.change();
        // Gives the slider a frame to move its parts. In the last row it also handles the lifted
        // finger.
        runtime.Step();
        SCOPED_TRACE(c.what);
        // The fill reaches from the left edge to the value, while both of the handle's horizontal
        // anchors sit on the value itself.
        EXPECT_FLOAT_EQ(fill->AnchorMin().x, 0.0f);
        EXPECT_FLOAT_EQ(fill->AnchorMax().x, c.shown);
        EXPECT_FLOAT_EQ(fill->AnchorMin().y, 0.25f);
        EXPECT_FLOAT_EQ(fill->AnchorMax().y, 0.75f);
        EXPECT_FLOAT_EQ(handle->AnchorMin().x, c.shown);
        EXPECT_FLOAT_EQ(handle->AnchorMax().x, c.shown);
    }
}

}  // namespace

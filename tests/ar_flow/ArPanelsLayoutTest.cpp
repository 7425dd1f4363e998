// The AR scenes' panels as the canvas lays them out at the window's 405 x 720 and a phone's
// 1080 x 1920 (with a notch's and a home bar's safe-area insets): every button inside the
// safe area and at least 48 dp big, no text over a button, the titles' longest text fitting
// its rectangle; and a screenshot's hidden set: nothing of a control is drawn while the
// showing panel has its controls hidden for the capture.
#include <string>
#include <vector>

#include "ar_items/StoryTypes.h"
#include "platform/device/Screen.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Font.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/TextLayout.h"
#include "tests/ar_flow/FlowTestUtil.h"
#include "trail/TrailTypes.h"
#include "ui/RoundButton.h"
#include "ui/ShowingPanel.h"

namespace {

using Engine::Rect;

// Every AR scene, AR_Default's debug panel (console and toggles) included.
const char* const kScenes[] = {"AR_Builder",      "AR_Poi",         "AR_Riroza",   "AR_Rurodur",
                               "AR_StoryDefault", "AR_Torfstecher", "AR_Webstuhl", "AR_Trail",
                               "AR_Trail_Durudu", "AR_Test",        "AR_Default"};

class ArPanelsLayoutTest : public FlowTest::FlowFixture {
protected:
    ArPanelsLayoutTest() {
        RegisterStoryTypes(runtime.types());
        Experiences::E0_TalvenmarkWeg::RegisterTrailTypes(runtime.types());
        runtime.scenes().SetSceneFolder(FlowTest::SourceScenes());
    }
    Engine::SceneObject* Canvas() {
        for (Engine::SceneObject* r : runtime.scenes().GetActiveScene()->GetRootObjects())
            if (r->name() == "Canvas") return r;
        return nullptr;
    }
    // Whether the graphic reaches the picture: enabled on an active object, not scaled away,
    // not fully transparent itself or through a canvas group above it.
    static bool Drawn(const Engine::Graphic& g) {
        if (!g.enabled() || !g.sceneObject()->activeInHierarchy() || g.color.a <= 0.0f)
            return false;
        for (const Engine::Transform* t = &g.transform(); t != nullptr; t = t->Parent()) {
            const Engine::Vector3 s = t->LocalScale();
            if (s.x == 0.0f || s.y == 0.0f) return false;
            if (auto* group = t->sceneObject()->GetComponent<Engine::CanvasGroup>())
                if (group->alpha <= 0.0f) return false;
        }
        return true;
    }
    static bool Overlap(const Rect& a, const Rect& b) {
        return a.xMin() < b.xMax() && b.xMin() < a.xMax() && a.yMin() < b.yMax() &&
               b.yMin() < a.yMax();
    }
};

std::string Describe(const Rect& r) {
    return "(" + std::to_string(r.x) + ", " + std::to_string(r.y) + ", " + std::to_string(r.width) +
           " x " + std::to_string(r.height) + ")";
}

TEST_F(ArPanelsLayoutTest, ControlsLieInTheSafeAreaAndNoTextCoversOne) {
    struct Size {
        int width, height;
        Rect safe;  // y up from the bottom
    };
    const Size sizes[] = {{405, 720, {0, 12, 405, 708 - 12}}, {1080, 1920, {0, 100, 1080, 1780}}};
    const std::string longestTitle = "Erster m\xC3\xB6glicher Kirchenbau";
    for (const Size& size : sizes) {
        for (const char* scene : kScenes) {
            SCOPED_TRACE(std::string(scene) + " at " + std::to_string(size.width) + "x" +
                         std::to_string(size.height));
            Engine::Screen::SetSize(size.width, size.height);
            Engine::Screen::SetSafeArea(size.safe);
            ASSERT_NE(runtime.scenes().LoadScene(scene), nullptr);
            runtime.StepFrames(2);
            Engine::SceneObject* canvas = Canvas();
            ASSERT_NE(canvas, nullptr);
            Engine::Transform* safeArea = canvas->transform().Find("SafeArea");
            ASSERT_NE(safeArea, nullptr);
            const float dp = static_cast<float>(size.width) / 1080.0f * 126.0f;
            for (std::size_t p = 0; p < safeArea->ChildCount(); ++p) {
                Engine::SceneObject* panel = safeArea->GetChild(p)->sceneObject();
                SCOPED_TRACE(panel->name());
                panel->SetActive(true);
                // Round buttons at their shown size.
                for (auto* b : panel->GetComponentsInChildren<UI::RoundButton>(true)) {
                    b->transform().SetLocalScale(Engine::Vector3(1.0f));
                    if (Engine::Image* s = b->shadow.get())
                        s->transform().SetLocalScale(Engine::Vector3(1.0f));
                }
                std::vector<std::pair<std::string, Rect>> buttons;
                for (auto* b : panel->GetComponentsInChildren<Engine::Button>(true)) {
                    const auto r = Engine::ScreenRectOf(*b->GetComponent<Engine::RectTransform>());
                    ASSERT_TRUE(r.has_value()) << b->objectName();
                    buttons.emplace_back(b->objectName(), *r);
                    EXPECT_GE(r->xMin(), size.safe.xMin() - 0.5f) << b->objectName();
                    EXPECT_LE(r->xMax(), size.safe.xMax() + 0.5f) << b->objectName();
                    EXPECT_GE(r->yMin(), size.safe.yMin() - 0.5f) << b->objectName();
                    EXPECT_LE(r->yMax(), size.safe.yMax() + 0.5f) << b->objectName();
                    EXPECT_GE(std::min(r->width, r->height), dp - 0.5f) << b->objectName();
                }
                for (auto* t : panel->GetComponentsInChildren<Engine::Text>(true)) {
                    const auto r = Engine::ScreenRectOf(*t->GetComponent<Engine::RectTransform>());
                    ASSERT_TRUE(r.has_value()) << t->objectName();
                    for (const auto& [name, br] : buttons)
                        EXPECT_FALSE(Overlap(*r, br)) << t->objectName() << " " << Describe(*r)
                                                      << " covers " << name << " " << Describe(br);
                    if (!t->resizeTextForBestFit) continue;
                    // A title keeps the longest title whole in its rectangle.
                    auto font = Engine::Fonts::Get(t->font, false, t->resizeTextMaxSize);
                    if (!font) continue;
                    const Rect local = t->GetComponent<Engine::RectTransform>()->LocalRect();
                    Engine::TextSettings s;
                    s.width = local.width;
                    s.height = local.height;
                    const int fit = Engine::BestFitFontSize(
                        *font, longestTitle, s, t->resizeTextMinSize, t->resizeTextMaxSize);
                    Engine::TextLayoutResult laid;
                    Engine::LayoutText(*font, longestTitle, s,
                                       static_cast<float>(fit) / font->pixelSize(), laid);
                    EXPECT_EQ(laid.droppedLines, 0) << t->objectName();
                    EXPECT_EQ(laid.brokenWords, 0) << t->objectName();
                    EXPECT_LE(laid.widestLine, local.width) << t->objectName();
                }
            }
            runtime.scenes().UnloadAll();
        }
    }
    Engine::Screen::SetSafeArea({0, 0, 0, 0});
}

// While a screenshot is taken nothing of the showing panel's controls reaches the picture:
// no button, no round button's shadow, no title.
TEST_F(ArPanelsLayoutTest, AScreenshotsHiddenSetHoldsEveryControlPart) {
    for (const char* scene : kScenes) {
        SCOPED_TRACE(scene);
        Engine::Screen::SetSize(1080, 1920);
        ASSERT_NE(runtime.scenes().LoadScene(scene), nullptr);
        runtime.StepFrames(2);
        auto* panel = Engine::FindObjectOfType<UI::ShowingPanel>(true);
        ASSERT_NE(panel, nullptr);
        panel->sceneObject()->SetActive(true);
        panel->Show();
        // Every round button and its shadow shown, and every title with a text, as the
        // experience would have them at some point.
        for (auto* b : panel->GetComponentsInChildren<UI::RoundButton>(true)) b->Show(0.0f);
        runtime.StepFrames(20);
        for (auto* t : panel->GetComponentsInChildren<Engine::Text>(true)) {
            t->text = "Title";
            t->color.a = 1.0f;
        }
        int drawnBefore = 0;
        for (auto* g : panel->GetComponentsInChildren<Engine::Graphic>(true))
            drawnBefore += Drawn(*g) ? 1 : 0;
        EXPECT_GE(drawnBefore, 3);  // at least reset, photo and close are drawn before

        panel->PreCaptureScreenshot();
        for (auto* g : panel->GetComponentsInChildren<Engine::Graphic>(true))
            EXPECT_FALSE(Drawn(*g)) << g->objectName() << " shows in the screenshot";
        panel->PostCaptureScreenshot();
        runtime.scenes().UnloadAll();
    }
}

}  // namespace

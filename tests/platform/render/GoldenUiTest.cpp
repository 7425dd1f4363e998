// The canvas overlay drawn headless: images (plain, textured, see-through, filled) and
// text, over a camera's picture.
#include <gtest/gtest.h>

#include "platform/device/Screen.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/SceneObject.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasDrawer.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiTypes.h"
#include "tests/platform/render/HeadlessFixture.h"
#include "tests/support/TestFolder.h"

using namespace Engine;

namespace {

class GoldenUiTest : public ::testing::Test {
protected:
    GoldenUiTest() {
        RegisterRenderTypes(runtime.types());
        RegisterUiTypes(runtime.types());
        runtime.scenes().SetActiveScene(runtime.scenes().CreateScene("Main"));
    }
    void SetUp() override {
        if (!renderer.ok()) GTEST_SKIP() << renderer.error();
        renderer.frame().SetOverlay(&drawer);
        Screen::SetSize(kWidth, kHeight);
    }
    static constexpr int kWidth = 270;
    static constexpr int kHeight = 480;

    SceneObject* Element(const char* name, SceneObject* parent, Vector2 anchorMin,
                         Vector2 anchorMax, Vector2 size, Vector2 position) {
        SceneObject* o = SceneObject::Create(name, &parent->transform());
        auto* rt = o->AddComponent<RectTransform>();
        rt->SetAnchorMin(anchorMin);
        rt->SetAnchorMax(anchorMax);
        rt->SetSizeDelta(size);
        rt->SetAnchoredPosition(position);
        return o;
    }
    Runtime runtime{std::make_unique<SteppedClock>(0.02)};
    TestSupport::HeadlessRenderer renderer;
    CanvasDrawer drawer;
};

TEST_F(GoldenUiTest, ImagesAndTextOverTheCamera) {
    const auto folder = TestSupport::FreshTestFolder("vospera-ui-golden");
    runtime.scenes().SetSceneFolder(folder);
    std::filesystem::create_directories(folder / "assets" / "sprites");
    // A 4 x 4 sprite: a diagonal of opaque orange on transparent.
    TestSupport::Picture sprite{4, 4, std::vector<std::uint8_t>(64, 0)};
    for (int i = 0; i < 4; ++i) {
        const std::size_t k = (static_cast<std::size_t>(i) * 4 + i) * 4;
        sprite.rgba[k] = 250, sprite.rgba[k + 1] = 140, sprite.rgba[k + 2] = 20,
        sprite.rgba[k + 3] = 255;
    }
    ASSERT_TRUE(TestSupport::WritePng(folder / "assets" / "sprites" / "diagonal.png", sprite));

    SceneObject* cam = SceneObject::Create("Camera");
    cam->transform().SetPosition({0, 0, -10});
    auto* camera = cam->AddComponent<Camera>();
    camera->clearFlags = CameraClearFlags::SolidColor;
    camera->backgroundColor = Color(0.2f, 0.3f, 0.45f, 1);

    // A canvas laid out for 540 x 960, drawn at half that.
    SceneObject* root = SceneObject::Create("Canvas");
    root->AddComponent<RectTransform>();
    auto* scaler = root->AddComponent<CanvasScaler>();
    scaler->uiScaleMode = ScaleMode::ScaleWithScreenSize;
    scaler->referenceResolution = {540, 960};
    root->AddComponent<Canvas>();

    SceneObject* panel = Element("Panel", root, {0, 0}, {1, 0}, {-40, 300}, {0, 190});
    panel->AddComponent<Image>()->color = Color(1, 1, 1, 0.85f);
    SceneObject* title = Element("Title", panel, {0, 1}, {1, 1}, {-40, 80}, {0, -60});
    auto* text = title->AddComponent<Text>();
    text->text = "Talvenmark Weg: <color=#C02020>Station 3</color>";
    text->fontSize = 30;
    text->color = Color(0.1f, 0.1f, 0.1f, 1);
    text->alignment = TextAnchor::MiddleCenter;
    SceneObject* body = Element("Body", panel, {0, 0}, {1, 1}, {-40, -120}, {0, -40});
    auto* bodyText = body->AddComponent<Text>();
    bodyText->text =
        "Ein langer Text, der umbricht und im Rahmen bleibt. Überschüssige Zeilen "
        "werden abgeschnitten, damit nichts über den Rand läuft, auch wenn er viel "
        "länger ist als der Platz, der ihm hier gegeben wird.";
    bodyText->fontSize = 22;
    bodyText->color = Color(0.2f, 0.2f, 0.2f, 1);

    SceneObject* badge = Element("Badge", root, {0.5f, 1}, {0.5f, 1}, {160, 160}, {-120, -140});
    badge->AddComponent<Image>()->sprite = "diagonal";
    SceneObject* pie = Element("Pie", root, {0.5f, 1}, {0.5f, 1}, {140, 140}, {120, -140});
    auto* pieImage = pie->AddComponent<Image>();
    pieImage->color = Color(0.3f, 0.85f, 0.4f, 1);
    pieImage->imageType = ImageType::Filled;
    pieImage->fillAmount = 0.7f;
    SceneObject* faded = Element("Faded", root, {0.5f, 0.5f}, {0.5f, 0.5f}, {300, 90}, {0, 60});
    faded->AddComponent<CanvasGroup>()->alpha = 0.5f;
    faded->AddComponent<Image>()->color = Color(0.9f, 0.2f, 0.2f, 1);
    SceneObject* turned = Element("Turned", root, {0.5f, 0.5f}, {0.5f, 0.5f}, {120, 40}, {0, 200});
    turned->transform().SetLocalEulerAngles({0, 0, 20});
    turned->AddComponent<Image>()->color = Color(1, 0.9f, 0.2f, 1);
    SceneObject* hidden = Element("Hidden", root, {0.5f, 0.5f}, {0.5f, 0.5f}, {500, 500}, {0, 0});
    hidden->AddComponent<Image>()->color = Color(1, 0, 1, 1);
    hidden->SetActive(false);

    const auto picture = renderer.Draw(kWidth, kHeight);
    EXPECT_TRUE(TestSupport::MatchesGolden(picture, "ui_images_text"));
}

}  // namespace

namespace {

// The renderer's check scene, as the app loads it: every kind of thing drawn at once.
TEST_F(GoldenUiTest, RenderCheckScene) {
    const char* source = std::getenv("VOSPERA_SOURCE_DIR");
    const auto scenes = std::filesystem::path(source ? source : ".") / "scenes";
    runtime.LoadProjectSettings(scenes / "project.json");
    runtime.scenes().SetSceneFolder(scenes);
    ASSERT_NE(runtime.scenes().LoadScene("RenderCheck"), nullptr);
    runtime.Step();  // canvases take the screen's size in their first frame
    const auto picture = renderer.Draw(kWidth, kHeight);
    EXPECT_TRUE(TestSupport::MatchesGolden(picture, "render_check_scene"));
}

}  // namespace

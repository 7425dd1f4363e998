// The canvas overlay drawn headless: images (plain, textured, see-through, filled) and
// text, over a camera's picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>
#include <vector>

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
#include "platform/ui/Outline.h"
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
    // A camera clearing to `background` and a screen canvas laid out for 540 x 960.
    SceneObject* CameraAndCanvas(Color background) {
        SceneObject* cam = SceneObject::Create("Camera");
        cam->transform().SetPosition({0, 0, -10});
        auto* camera = cam->AddComponent<Camera>();
        camera->clearFlags = CameraClearFlags::SolidColor;
        camera->backgroundColor = background;
        SceneObject* root = SceneObject::Create("Canvas");
        root->AddComponent<RectTransform>();
        auto* scaler = root->AddComponent<CanvasScaler>();
        scaler->uiScaleMode = ScaleMode::ScaleWithScreenSize;
        scaler->referenceResolution = {540, 960};
        root->AddComponent<Canvas>();
        return root;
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

    // A canvas laid out for 540 x 960, drawn at half that.
    SceneObject* root = CameraAndCanvas(Color(0.2f, 0.3f, 0.45f, 1));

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

// Relative luminance of an sRGB pixel and the contrast ratio of two luminances (WCAG 2).
double Luminance(const std::array<int, 4>& px) {
    auto linear = [](int c) {
        const double v = c / 255.0;
        return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(px[0]) + 0.7152 * linear(px[1]) + 0.0722 * linear(px[2]);
}
double Contrast(double a, double b) {
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

// White text over a pale sky, with and without an outline: the contrast between each glyph
// pixel and the darkest pixel touching it (what the eye sees at the glyph's edge), as the
// median over the glyph pixels. The outline fades with the text.
TEST_F(GoldenUiTest, AnOutlineMakesWhiteTextReadOverAPaleSky) {
    SceneObject* root = CameraAndCanvas(Color(0.78f, 0.88f, 0.98f, 1));
    SceneObject* title = Element("Title", root, {0, 0.5f}, {1, 0.5f}, {-40, 120}, {0, 0});
    auto* text = title->AddComponent<Text>();
    text->text = "Kirche";
    text->fontSize = 56;
    text->alignment = TextAnchor::MiddleCenter;
    auto* outline = title->AddComponent<Outline>();
    outline->effectDistance = {1.5f, 1.5f};  // under a pixel at this size: drawn as one

    auto edgeContrast = [&] {
        const auto picture = renderer.Draw(kWidth, kHeight);
        std::vector<double> ratios;
        for (int y = 1; y + 1 < picture.height; ++y) {
            for (int x = 1; x + 1 < picture.width; ++x) {
                const double glyph = Luminance(picture.At(x, y));
                if (glyph < 0.95) continue;  // not the text's white
                double darkest = glyph;
                for (auto [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}})
                    darkest = std::min(darkest, Luminance(picture.At(x + dx, y + dy)));
                if (darkest < glyph - 1e-6) ratios.push_back(Contrast(glyph, darkest));
            }
        }
        if (ratios.empty()) return 0.0;
        std::nth_element(ratios.begin(), ratios.begin() + ratios.size() / 2, ratios.end());
        return ratios[ratios.size() / 2];
    };
    outline->SetEnabled(false);
    const double plain = edgeContrast();
    outline->SetEnabled(true);
    const double outlined = edgeContrast();
    EXPECT_LT(plain, 1.5);  // the sky itself is nearly as light as the text
    EXPECT_GE(outlined, 4.5);

    // Eight outline copies under the text, in the outline's colour with the text's alpha.
    text->color = Color(1, 1, 1, 0.5f);
    outline->effectColor = Color(0, 0, 0, 0.8f);
    renderer.Draw(kWidth, kHeight);
    const auto& v = drawer.vertices();
    ASSERT_FALSE(v.empty());
    ASSERT_EQ(v.size() % 9, 0u);
    const std::size_t perCopy = v.size() / 9;
    for (std::size_t i = 0; i < v.size(); ++i) {
        SCOPED_TRACE(i);
        const bool outlinePart = i < 8 * perCopy;
        EXPECT_EQ(v[i].color.r, outlinePart ? 0 : 255);
        EXPECT_NEAR(v[i].color.a, outlinePart ? 0.8 * 0.5 * 255 : 0.5 * 255, 1.0);
        const UiVertex& same = v[8 * perCopy + i % perCopy];  // the text's own vertex
        const Vector2 d = v[i].position - same.position;
        if (outlinePart) {
            EXPECT_NEAR(std::max(std::abs(d.x), std::abs(d.y)), 1.0f, 1e-3f);  // one pixel
        }
    }
}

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

// A world-space canvas lying on the floor (as the placement marker does): its image is
// drawn where the camera sees it, growing and fading with its objects; one behind the
// camera, one faded out and one switched off draw nothing.
TEST_F(GoldenUiTest, WorldCanvasesAreDrawnWhereTheCameraSeesThem) {
    SceneObject* cam = SceneObject::Create("Camera");
    cam->SetTag("MainCamera");
    cam->transform().SetPosition({0, 1.4f, -1.5f});
    cam->transform().SetEulerAngles({35, 0, 0});
    auto* camera = cam->AddComponent<Camera>();
    camera->clearFlags = CameraClearFlags::SolidColor;
    camera->backgroundColor = Color(0, 0, 0, 1);

    // A 200 x 200 canvas at 0.002 units per unit: 0.4 wide, flat on the floor at `at`.
    auto floorCanvas = [&](const char* name, Vector3 at, Color color) {
        SceneObject* root = SceneObject::Create(name);
        root->transform().SetPosition(at);
        root->transform().SetEulerAngles({90, 0, 0});
        root->transform().SetLocalScale(Vector3(0.002f));
        auto* canvas = root->AddComponent<Canvas>();
        canvas->renderMode = RenderMode::WorldSpace;
        root->AddComponent<RectTransform>()->SetSizeDelta({200, 200});
        SceneObject* ring = Element("Ring", root, {0, 0}, {1, 1}, {0, 0}, {0, 0});
        ring->AddComponent<Image>()->color = color;
        return root;
    };
    const Vector3 seen(0.0f, 0.0f, 0.5f);
    SceneObject* marker = floorCanvas("Marker", seen, Color(1, 0, 0, 1));
    floorCanvas("Behind", {0, 1.4f, -2.5f}, Color(0, 1, 0, 1));
    floorCanvas("FadedOut", {0.6f, 0, 0.5f}, Color(0, 0, 1, 1))
        ->AddComponent<CanvasGroup>()
        ->alpha = 0.0f;
    floorCanvas("Off", {-0.6f, 0, 0.5f}, Color(0, 1, 1, 1))->SetActive(false);

    auto pixelAt = [&](const TestSupport::Picture& p, Vector3 world) {
        const Vector3 s = camera->WorldToScreenPoint(world);
        return p.At(static_cast<int>(s.x), static_cast<int>(s.y));
    };
    auto counts = [](const TestSupport::Picture& p) {
        std::array<int, 3> n{};  // pixels mostly red, green, blue
        for (int y = 0; y < p.height; ++y) {
            for (int x = 0; x < p.width; ++x) {
                const auto c = p.At(x, y);
                for (int k = 0; k < 3; ++k) n[k] += c[k] > 96 && c[(k + 1) % 3] < 32;
            }
        }
        return n;
    };

    const auto full = renderer.Draw(kWidth, kHeight);
    EXPECT_EQ(pixelAt(full, seen), (std::array<int, 4>{255, 0, 0, 255}));
    EXPECT_EQ(pixelAt(full, {0.0f, 0.0f, 0.95f})[0], 0) << "past the marker's far edge";
    const auto n = counts(full);
    EXPECT_GT(n[0], 200) << "the marker";
    EXPECT_EQ(n[1], 0) << "the canvas behind the camera";
    EXPECT_EQ(n[2], 0) << "the faded-out canvas";
    EXPECT_EQ(pixelAt(full, {-0.6f, 0, 0.5f})[2], 0) << "the switched-off canvas";

    // Shrunk to half its size and faded to half: fewer pixels, half as strong.
    marker->transform().SetLocalScale(Vector3(0.001f));
    marker->AddComponent<CanvasGroup>()->alpha = 0.5f;
    const auto half = renderer.Draw(kWidth, kHeight);
    EXPECT_NEAR(pixelAt(half, seen)[0], 128, 2);
    const int shrunk = counts(half)[0];
    EXPECT_GT(shrunk, 50);
    EXPECT_LT(shrunk, n[0] / 2);
    const Vector3 rim(0.15f, 0.0f, 0.5f);  // inside the full marker, outside the shrunk one
    EXPECT_EQ(pixelAt(full, rim)[0], 255);
    EXPECT_EQ(pixelAt(half, rim)[0], 0);
}

// The desktop window's surface shows the engine's frames: the picture the engine view's
// drawing area paints is the frame drawn before (the window gets each frame a frame late,
// read at the start of the next; the first one after the view was covered at once), the
// right way up and in the right colours. Needs a display; run under `xvfb-run -a`.
#include <gtk/gtk.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/desktop/DesktopWindow.h"
#include "platform/desktop/WindowSurface.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/SceneObject.h"
#include "platform/render/Camera.h"
#include "platform/render/EngineView.h"
#include "platform/render/Material.h"
#include "platform/render/Renderer.h"
#include "tests/platform/desktop/DesktopTestUtil.h"

namespace {

using namespace Engine;

constexpr int kWidth = 120;
constexpr int kHeight = 200;

// 0xRRGGBB of a colour whose channels are multiples of 1/255.
std::uint32_t Rgb(int r, int g, int b) {
    return (static_cast<std::uint32_t>(r) << 16) | (static_cast<std::uint32_t>(g) << 8) |
           static_cast<std::uint32_t>(b);
}

class WindowSurfaceTest : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string problem = DesktopTest::DisplayProblem();
        if (!problem.empty()) GTEST_SKIP() << problem;
        RegisterRenderTypes(runtime.types());
        runtime.scenes().SetActiveScene(runtime.scenes().CreateScene("Main"));
        // Level at the ground's height plus one: the ground fills the lower half of the
        // picture, the background the upper half.
        SceneObject* eye = SceneObject::Create("Camera");
        eye->transform().SetPosition({0, 1, 0});
        camera = eye->AddComponent<Camera>();
        camera->clearFlags = CameraClearFlags::SolidColor;
        camera->farClipPlane = 1000.0f;
        SceneObject* ground = SceneObject::Create("Ground");
        ground->transform().SetLocalScale(Vector3(100.0f));
        auto* r = ground->AddComponent<MeshRenderer>();
        r->mesh = "plane";
        r->SetSharedMaterial(std::make_shared<Material>(
            "Grass", Color(0.0f, 160.0f / 255.0f, 0.0f, 1.0f), "Unlit/Color"));

        DesktopWindowOptions options;
        options.width = kWidth;
        options.height = kHeight;
        options.followDevice = false;
        window = std::make_unique<DesktopWindow>(runtime, options);
        window->Show();
        std::string error;
        surface = WindowSurface::Create(*window, &error);
        ASSERT_NE(surface, nullptr) << error;
        view = EngineView::Create(runtime, surface.get(), &error);
        ASSERT_NE(view, nullptr) << error;
        // The window maps and takes its size.
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!(surface->IsShown() && surface->pixelWidth() == kWidth &&
                 surface->pixelHeight() == kHeight) &&
               std::chrono::steady_clock::now() < limit)
            g_main_context_iteration(nullptr, FALSE);
        ASSERT_TRUE(surface->IsShown());
        ASSERT_EQ(surface->pixelWidth(), kWidth);
        ASSERT_EQ(surface->pixelHeight(), kHeight);
        painted = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kWidth, kHeight);
    }
    void TearDown() override {
        view.reset();
        surface.reset();
        window.reset();
        if (painted) cairo_surface_destroy(painted);
    }
    // Frame with the background colour (r, g, 0), then what the area paints.
    void Frame(int red, int green) {
        camera->backgroundColor = Color(red / 255.0f, green / 255.0f, 0.0f, 1.0f);
        runtime.Step();
        cairo_t* cr = cairo_create(painted);
        cairo_set_source_rgb(cr, 0, 0, 1);  // what shows where nothing was painted
        cairo_paint(cr);
        gtk_widget_draw(window->EngineView(), cr);
        cairo_destroy(cr);
        cairo_surface_flush(painted);
    }
    std::uint32_t PaintedAt(int x, int yFromTop) const {
        const unsigned char* data = cairo_image_surface_get_data(painted);
        const int stride = cairo_image_surface_get_stride(painted);
        return reinterpret_cast<const std::uint32_t*>(data + yFromTop * stride)[x] & 0xffffffu;
    }

    Runtime runtime{std::make_unique<SteppedClock>(1.0 / 60.0)};
    Camera* camera = nullptr;
    std::unique_ptr<DesktopWindow> window;
    std::unique_ptr<WindowSurface> surface;
    std::unique_ptr<EngineView> view;
    cairo_surface_t* painted = nullptr;
};

TEST_F(WindowSurfaceTest, TheAreaPaintsTheFrameDrawnBeforeTheRightWayUp) {
    const std::uint32_t grass = Rgb(0, 160, 0);
    Frame(200, 0);
    for (int k = 1; k <= 4; ++k) {
        SCOPED_TRACE(k);
        const int before = 200 - 40 * (k - 1);
        Frame(200 - 40 * k, 40 * k);
        // The sky of the frame before at the top, the ground at the bottom.
        const std::uint32_t sky = Rgb(before, 40 * (k - 1), 0);
        EXPECT_EQ(PaintedAt(kWidth / 2, kHeight / 10), sky);
        EXPECT_EQ(PaintedAt(5, 2), sky);
        EXPECT_EQ(PaintedAt(kWidth / 2, kHeight - kHeight / 10), grass);
        EXPECT_EQ(PaintedAt(kWidth - 5, kHeight - 2), grass);
    }
    EXPECT_EQ(surface->framesPresented(), 4);
}

// The app at rest: the web view covers the window, and when the page hides it no camera is
// active (the start-up turned the UI camera off). The area then paints the cleared view, from
// the first frame on: not the frame from before the cover, nor an old picture left in the
// surface.
TEST_F(WindowSurfaceTest, UncoveredWithoutACameraTheAreaPaintsTheClearedViewAtOnce) {
    Frame(200, 0);
    Frame(200, 0);
    ASSERT_EQ(PaintedAt(kWidth / 2, kHeight / 10), Rgb(200, 0, 0));

    GtkWidget* page = gtk_drawing_area_new();
    window->AttachWebView(page);
    gtk_widget_show(page);
    ASSERT_TRUE(window->IsEngineViewCovered());
    Frame(0, 200);
    camera->sceneObject()->SetActive(false);
    gtk_widget_hide(page);
    for (int k = 1; k <= 3; ++k) {
        SCOPED_TRACE(k);
        Frame(0, 0);
        EXPECT_EQ(PaintedAt(kWidth / 2, kHeight / 10), Rgb(0, 0, 0));
        EXPECT_EQ(PaintedAt(kWidth / 2, kHeight - kHeight / 10), Rgb(0, 0, 0));
    }
}

}  // namespace

#include "platform/desktop/WindowSurface.h"

#include <gtk/gtk.h>

#include <algorithm>

#include "platform/desktop/DesktopWindow.h"
#include "platform/render/EglContext.h"

namespace Engine {

// Holds the last frame as a cairo image and paints it in the drawing area's "draw".
struct WindowSurface::Painter {
    GtkWidget* area = nullptr;
    gulong handler = 0;
    cairo_surface_t* image = nullptr;
    int width = 0, height = 0;

    ~Painter() {
        if (area && handler) g_signal_handler_disconnect(area, handler);
        if (area) g_object_remove_weak_pointer(G_OBJECT(area), reinterpret_cast<gpointer*>(&area));
        if (image) cairo_surface_destroy(image);
    }

    static gboolean OnDraw(GtkWidget* widget, cairo_t* cr, gpointer data) {
        auto* p = static_cast<Painter*>(data);
        if (p->image == nullptr) return FALSE;
        const double w = gtk_widget_get_allocated_width(widget);
        const double h = gtk_widget_get_allocated_height(widget);
        cairo_save(cr);
        cairo_scale(cr, w / p->width, h / p->height);
        cairo_set_source_surface(cr, p->image, 0, 0);
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
        cairo_paint(cr);
        cairo_restore(cr);
        return FALSE;
    }

    void Take(std::span<const std::uint8_t> rgba, int w, int h) {
        if (image == nullptr || width != w || height != h) {
            if (image) cairo_surface_destroy(image);
            image = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
            width = w;
            height = h;
        }
        cairo_surface_flush(image);
        unsigned char* data = cairo_image_surface_get_data(image);
        const int stride = cairo_image_surface_get_stride(image);
        // Cairo's rows go top first, its pixels are 0xXXRRGGBB words (native order).
        for (int y = 0; y < h; ++y) {
            const std::uint8_t* src = rgba.data() + static_cast<std::size_t>(h - 1 - y) * w * 4;
            auto* dst =
                reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
            for (int x = 0; x < w; ++x, src += 4) {
                dst[x] = (std::uint32_t{src[0]} << 16) | (std::uint32_t{src[1]} << 8) | src[2];
            }
        }
        cairo_surface_mark_dirty(image);
        if (area) gtk_widget_queue_draw(area);
    }
};

WindowSurface::WindowSurface(DesktopWindow& window)
    : window_(window), painter_(std::make_unique<Painter>()) {}

WindowSurface::~WindowSurface() = default;

std::unique_ptr<WindowSurface> WindowSurface::Create(DesktopWindow& window, std::string* error) {
    std::unique_ptr<WindowSurface> s(new WindowSurface(window));
    s->context_ = EglContext::Create(error);
    if (!s->context_) return nullptr;
    Painter& p = *s->painter_;
    p.area = window.EngineView();
    g_object_add_weak_pointer(G_OBJECT(p.area), reinterpret_cast<gpointer*>(&p.area));
    p.handler = g_signal_connect(p.area, "draw", G_CALLBACK(&Painter::OnDraw), &p);
    return s;
}

int WindowSurface::pixelWidth() const {
    return window_.PixelWidth();
}

int WindowSurface::pixelHeight() const {
    return window_.PixelHeight();
}

float WindowSurface::scale() const {
    GtkWidget* area = painter_->area;
    return area ? static_cast<float>(gtk_widget_get_scale_factor(area)) : 1.0f;
}

bool WindowSurface::MakeCurrent() {
    return context_->MakeCurrent();
}

bool WindowSurface::IsShown() const {
    GtkWidget* area = painter_->area;
    if (area == nullptr || !gtk_widget_get_mapped(area)) return false;
    if (window_.IsIconified()) return false;
    return !window_.IsEngineViewCovered();
}

void WindowSurface::Present(std::span<const std::uint8_t> rgba, int width, int height) {
    if (width <= 0 || height <= 0 || rgba.size() < static_cast<std::size_t>(width) * height * 4)
        return;
    painter_->Take(rgba, width, height);
    ++presented_;
}

}  // namespace Engine

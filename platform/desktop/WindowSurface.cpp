#include "platform/desktop/WindowSurface.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <array>
#include <cstdlib>

#include "platform/desktop/DesktopWindow.h"
#include "platform/render/EglContext.h"

namespace Engine {

// Holds the last frame as a cairo image and paints it in the drawing area's "draw". A mapped
// frame is painted from where it lies (an image made once per pixel buffer, kept while the
// buffer stays at that address); a frame given as RGBA is converted into an image of its own.
struct WindowSurface::Painter {
    GtkWidget* area = nullptr;
    gulong handler = 0;
    cairo_surface_t* image = nullptr;  // what "draw" paints: `own` or one of `mapped`
    int width = 0, height = 0;
    cairo_surface_t* own = nullptr;
    struct Mapped {
        const std::uint8_t* pixels = nullptr;
        int width = 0, height = 0, stride = 0;
        cairo_surface_t* image = nullptr;
    };
    std::array<Mapped, 2> mapped{};
    std::size_t nextSlot = 0;

    ~Painter() {
        if (area && handler) g_signal_handler_disconnect(area, handler);
        if (area) g_object_remove_weak_pointer(G_OBJECT(area), reinterpret_cast<gpointer*>(&area));
        if (own) cairo_surface_destroy(own);
        for (Mapped& m : mapped) {
            if (m.image) cairo_surface_destroy(m.image);
        }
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

    void Show(cairo_surface_t* next, int w, int h) {
        image = next;
        width = w;
        height = h;
        if (area) gtk_widget_queue_draw(area);
    }

    void Take(std::span<const std::uint8_t> rgba, int w, int h) {
        if (own == nullptr || cairo_image_surface_get_width(own) != w ||
            cairo_image_surface_get_height(own) != h) {
            if (image == own) image = nullptr;
            if (own) cairo_surface_destroy(own);
            own = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
        }
        cairo_surface_flush(own);
        unsigned char* data = cairo_image_surface_get_data(own);
        const int stride = cairo_image_surface_get_stride(own);
        // Cairo's rows go top first, its pixels are 0xXXRRGGBB words (native order).
        for (int y = 0; y < h; ++y) {
            const std::uint8_t* src = rgba.data() + static_cast<std::size_t>(h - 1 - y) * w * 4;
            auto* dst =
                reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
            for (int x = 0; x < w; ++x, src += 4) {
                dst[x] = (std::uint32_t{src[0]} << 16) | (std::uint32_t{src[1]} << 8) | src[2];
            }
        }
        cairo_surface_mark_dirty(own);
        Show(own, w, h);
    }

    void TakeMapped(const RenderSurface::MappedFrame& f) {
        Mapped* slot = nullptr;
        for (Mapped& m : mapped) {
            if (m.image && m.pixels == f.pixels && m.width == f.width && m.height == f.height &&
                m.stride == f.stride)
                slot = &m;
        }
        if (slot == nullptr) {
            slot = &mapped[nextSlot];
            nextSlot = (nextSlot + 1) % mapped.size();
            if (slot->image) cairo_surface_destroy(slot->image);
            // Cairo only reads the pixels (the image is never drawn into); a negative stride
            // (rows bottom first in memory) is cairo's and pixman's as well.
            slot->image = cairo_image_surface_create_for_data(const_cast<unsigned char*>(f.pixels),
                                                              CAIRO_FORMAT_RGB24, f.width, f.height,
                                                              f.stride);
            slot->pixels = f.pixels;
            slot->width = f.width;
            slot->height = f.height;
            slot->stride = f.stride;
        }
        // New pixels at the same address: what cairo may keep of the old ones is stale.
        cairo_surface_mark_dirty(slot->image);
        Show(slot->image, f.width, f.height);
    }

    // The mapped pixels are about to go: nothing may paint from them.
    void ReleaseMapped() {
        if (image != nullptr && image != own) image = nullptr;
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

bool WindowSurface::TakesMappedFrames() const {
    return true;
}

void WindowSurface::PresentMapped(const MappedFrame& frame) {
    if (frame.pixels == nullptr || frame.width <= 0 || frame.height <= 0 ||
        std::abs(frame.stride) != cairo_format_stride_for_width(CAIRO_FORMAT_RGB24, frame.width))
        return;
    painter_->TakeMapped(frame);
    ++presented_;
}

void WindowSurface::ReleaseMapped() {
    painter_->ReleaseMapped();
}

}  // namespace Engine

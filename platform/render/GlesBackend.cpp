/*
 * Draws frames into an offscreen surface of its own by handing each kind of draw to the drawer for
 * it. BeginFrame deletes released copies, sizes the surface, resets the cached state and binds the
 * surface; SetTarget can then send the draws elsewhere. Impl holds the current target and the
 * GlState and GlResources passed to the drawers. Blit and DrawShadowCasters bind a target of their
 * own and put the previous one back. The pixels leave either as a copy or as a mapped buffer for
 * the window.
 */
#include "platform/render/GlesBackend.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <cstring>

#include "platform/render/GlBlitter.h"
#include "platform/render/GlLineDrawer.h"
#include "platform/render/GlMeshDrawer.h"
#include "platform/render/GlResources.h"
#include "platform/render/GlShadowDrawer.h"
#include "platform/render/GlSkyDrawer.h"
#include "platform/render/GlState.h"
#include "platform/render/GlUiDrawer.h"
#include "platform/render/Material.h"

namespace Engine {
namespace {

// GL_BGRA_EXT (EXT_read_format_bgra), not in the GLES 3 header.
constexpr GLenum kBgra = 0x80E1;

// Matches whole names in the space-separated list: GL_EXT_foo must not be found inside
// GL_EXT_foo_bar. Reading p[n] stays inside the string because the match covers n characters and
// the list ends in a zero.
bool HasGlExtension(const char* name) {
    const auto* list = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    if (list == nullptr) return false;
    const std::size_t n = std::strlen(name);
    for (const char* p = std::strstr(list, name); p != nullptr; p = std::strstr(p + 1, name)) {
        if ((p == list || p[-1] == ' ') && (p[n] == ' ' || p[n] == '\0')) return true;
    }
    return false;
}

}  // namespace

// The order of the first members matters: state refers to stats and resources to both, so they are
// made in this order and destroyed in reverse. Destruction makes GL calls, so the context must
// still be current then.
struct GlesBackend::Impl {
    RenderStats stats;
    GlState state{stats};
    GlResources resources{stats, state};
    GlMeshDrawer meshes;
    GlLineDrawer lines;
    GlSkyDrawer sky;
    GlShadowDrawer shadows;
    GlBlitter blitter;
    GlUiDrawer ui;

    // The surface.
    GLuint framebuffer = 0, color = 0, depth = 0;
    int width = 0, height = 0;
    // The current target and where Blit's "screen" is.
    RenderTexture* target = nullptr;
    RenderTexture* screenTarget = nullptr;
    // Set by Bind together with the target; Blit and DrawUi take their size from here.
    int targetWidth = 0, targetHeight = 0;

    // The window's read: a pixel buffer the surface is read into, mapped for the window
    // until the next read.
    struct WindowRead {
        bool bgra = false;  // the context reads BGRA (EXT_read_format_bgra)
        GLuint buffer = 0;
        // The size of the store now allocated, so that it is allocated again only when the
        // surface's size changes.
        GLsizeiptr bytes = 0;
        bool mapped = false;
    } window;

    ~Impl() {
        Unmap();
        if (window.buffer) glDeleteBuffers(1, &window.buffer);
        if (framebuffer) glDeleteFramebuffers(1, &framebuffer);
        if (color) glDeleteRenderbuffers(1, &color);
        if (depth) glDeleteRenderbuffers(1, &depth);
    }

    // The object names are made once and kept; only their storage is replaced, which loses the old
    // picture. A change of size leaves the surface bound as the framebuffer.
    void ResizeSurface(int w, int h) {
        if (framebuffer && w == width && h == height) return;
        if (!framebuffer) {
            glGenFramebuffers(1, &framebuffer);
            glGenRenderbuffers(1, &color);
            glGenRenderbuffers(1, &depth);
        }
        width = w;
        height = h;
        glBindRenderbuffer(GL_RENDERBUFFER, color);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
        glBindRenderbuffer(GL_RENDERBUFFER, depth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
    }

    // Null selects the surface. A render texture is looked up again at each call because TargetFor
    // may remake it at a new size.
    void Bind(RenderTexture* t) {
        target = t;
        if (t == nullptr) {
            glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
            targetWidth = width;
            targetHeight = height;
        } else {
            const GlResources::Target& rt = resources.TargetFor(*t);
            glBindFramebuffer(GL_FRAMEBUFFER, rt.framebuffer);
            targetWidth = rt.width;
            targetHeight = rt.height;
        }
        glViewport(0, 0, targetWidth, targetHeight);
    }

    void Unmap() {
        if (!window.mapped) return;
        glBindBuffer(GL_PIXEL_PACK_BUFFER, window.buffer);
        glUnmapBuffer(GL_PIXEL_PACK_BUFFER);
        // While a pack buffer is bound, glReadPixels takes its pointer as an offset into that
        // buffer, so Read needs it unbound.
        glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
        window.mapped = false;
    }

    GlesBackend::WindowFrame ReadForWindow() {
        WindowRead& r = window;
        if (!r.bgra) return {};
        // GL refuses to read into a mapped buffer, so the pixels handed out last time become
        // invalid here.
        Unmap();
        const GLsizeiptr bytes = static_cast<GLsizeiptr>(width) * height * 4;
        if (!r.buffer) glGenBuffers(1, &r.buffer);
        glBindBuffer(GL_PIXEL_PACK_BUFFER, r.buffer);
        if (r.bytes != bytes) {
            glBufferData(GL_PIXEL_PACK_BUFFER, bytes, nullptr, GL_STREAM_READ);
            r.bytes = bytes;
        }
        // Saved so that the caller's target is bound again after the read.
        GLint previous = 0;
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glPixelStorei(GL_PACK_ALIGNMENT, 4);
        // The null pointer means offset 0 in the bound pack buffer.
        glReadPixels(0, 0, width, height, kBgra, GL_UNSIGNED_BYTE, nullptr);
        // Mapping waits until the pixels have arrived. If it fails, mapped stays false and the
        // next Unmap does nothing.
        void* p = glMapBufferRange(GL_PIXEL_PACK_BUFFER, 0, bytes, GL_MAP_READ_BIT);
        glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
        if (p == nullptr) return {};
        r.mapped = true;
        // GL's rows go from the bottom: the top row is the last one, and each next row lies
        // a row before it.
        const int stride = width * 4;
        // With a width of 2 and a height of 3 the stride is 8: the top row starts at byte 16, the
        // next at 8 and the bottom one at 0.
        return {
            static_cast<const std::uint8_t*>(p) + static_cast<std::ptrdiff_t>(height - 1) * stride,
            width, height, -stride};
    }

    std::vector<std::uint8_t> Read(GLuint fbo, int w, int h) {
        std::vector<std::uint8_t> pixels;
        Read(fbo, w, h, pixels);
        return pixels;
    }
    // Rows come from the bottom up without padding. The vector keeps its capacity, so another read
    // at the same size allocates nothing.
    void Read(GLuint fbo, int w, int h, std::vector<std::uint8_t>& pixels) {
        pixels.resize(static_cast<std::size_t>(w) * h * 4);
        GLint previous = 0;
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    }
};

GlesBackend::GlesBackend() : impl_(std::make_unique<Impl>()) {}
// Defined here, where Impl is complete, as deleting it through the unique_ptr requires.
GlesBackend::~GlesBackend() = default;

std::unique_ptr<GlesBackend> GlesBackend::Create(std::string* error) {
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    if (version == nullptr) {
        if (error) *error = "no current GL context";
        return nullptr;
    }
    std::unique_ptr<GlesBackend> b(new GlesBackend());
    Impl& i = *b->impl_;
    std::string why;
    // Stops at the first drawer that fails, so why holds that one's reason; the drawers set up
    // before it are freed with b.
    const bool ok = i.meshes.Setup(&why) && i.lines.Setup(&why) && i.sky.Setup(&why) &&
                    i.shadows.Setup(&why) && i.blitter.Setup(&why) && i.ui.Setup(&why);
    if (!ok) {
        if (error) *error = why;
        return nullptr;
    }
    i.ResizeSurface(1, 1);
    // The Setup calls bind objects without telling the cache, so it starts afresh here.
    i.state.Reset();
    i.window.bgra = HasGlExtension("GL_EXT_read_format_bgra");
    return b;
}

void GlesBackend::BeginFrame(int width, int height) {
    Impl& i = *impl_;
    i.stats.Reset();
    i.resources.DeleteReleased();
    i.ResizeSurface(std::max(1, width), std::max(1, height));
    // Has to follow the deletions: GL may hand out a deleted texture's name again, and a cached
    // binding of that name would skip a needed bind.
    i.state.Reset();
    GlResources::SetGenericAttributes();
    i.screenTarget = nullptr;
    // Comes after ResizeSurface, so that the viewport gets the new size.
    i.Bind(nullptr);
}

void GlesBackend::EndFrame() {
    glFlush();
}

int GlesBackend::surfaceWidth() const {
    return impl_->width;
}
int GlesBackend::surfaceHeight() const {
    return impl_->height;
}

void GlesBackend::SetTarget(RenderTexture* target) {
    impl_->Bind(target);
}

void GlesBackend::SetScreenTarget(RenderTexture* target) {
    // Only redirects later Blits that name no destination; the bound target does not change.
    impl_->screenTarget = target;
}

void GlesBackend::Clear(bool color, bool depth, const Color& c) {
    GLbitfield mask = 0;
    if (color) {
        glClearColor(c.r, c.g, c.b, c.a);
        mask |= GL_COLOR_BUFFER_BIT;
    }
    if (depth) {
        impl_->state.Depth(true, true);  // depth writes must be on for the clear
        glClearDepthf(1.0f);
        mask |= GL_DEPTH_BUFFER_BIT;
    }
    if (mask) glClear(mask);
}

void GlesBackend::DrawSky(const Material& sky, const DrawView& view) {
    impl_->sky.Draw(sky, view, impl_->state, impl_->resources);
    ++impl_->stats.drawCalls;
}

void GlesBackend::DrawMesh(const MeshDraw& draw, const DrawView& view,
                           const DrawLighting& lighting) {
    if (draw.mesh == nullptr || draw.material == nullptr) return;
    const ShaderKind kind = draw.material->shaderInfo().kind;
    if (kind == ShaderKind::Line) {
        impl_->lines.DrawChain(draw, view, impl_->state, impl_->resources);
    } else {
        impl_->meshes.Draw(draw, view, lighting, impl_->state, impl_->resources);
    }
    ++impl_->stats.drawCalls;
}

void GlesBackend::DrawLineStrip(std::span<const LineVertex> vertices,
                                std::span<const std::uint32_t> indices, const Material& material,
                                const DrawView& view) {
    impl_->lines.DrawStrip(vertices, indices, material, view, impl_->state, impl_->resources);
    ++impl_->stats.drawCalls;
}

void GlesBackend::DrawShadowCasters(RenderTexture& target, std::span<const MeshDraw> casters,
                                    const Matrix4x4& viewProjection, const Color& shadowColor) {
    Impl& i = *impl_;
    // Taken before Bind overwrites it.
    RenderTexture* previous = i.target;
    i.Bind(&target);
    i.state.Depth(false, false);
    // White is the value for no shadow.
    glClearColor(1.0f, 1.0f, 1.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    i.shadows.Draw(casters, viewProjection, shadowColor, i.state, i.resources);
    i.stats.drawCalls += static_cast<int>(casters.size());
    i.Bind(previous);
}

void GlesBackend::Blit(Texture* source, RenderTexture* destination, Material* material, int pass) {
    Impl& i = *impl_;
    RenderTexture* previous = i.target;
    // No destination means the screen target, and no screen target means the surface.
    RenderTexture* into = destination ? destination : i.screenTarget;
    i.Bind(into);
    const GLuint texture = i.resources.TextureFor(source);
    const int passes = material ? std::max(1, material->passCount()) : 1;
    // A negative pass runs every pass in turn, each from the same source into the same target: a
    // material with 3 passes draws 0, 1 and 2. The whole Blit counts as one draw call.
    if (pass < 0 && passes > 1) {
        for (int p = 0; p < passes; ++p)
            i.blitter.Draw(texture, material, p, i.targetWidth, i.targetHeight, i.state);
    } else {
        i.blitter.Draw(texture, material, pass, i.targetWidth, i.targetHeight, i.state);
    }
    ++i.stats.drawCalls;
    i.Bind(previous);
}

void GlesBackend::DrawUi(std::span<const UiVertex> vertices, std::span<const UiBatch> batches) {
    Impl& i = *impl_;
    i.ui.Draw(vertices, batches, i.targetWidth, i.targetHeight, i.state, i.resources);
    i.stats.drawCalls += static_cast<int>(batches.size());
}

std::vector<std::uint8_t> GlesBackend::ReadSurfacePixels() {
    std::vector<std::uint8_t> pixels;
    ReadSurfacePixels(pixels);
    return pixels;
}

void GlesBackend::ReadSurfacePixels(std::vector<std::uint8_t>& pixels) {
    impl_->Read(impl_->framebuffer, impl_->width, impl_->height, pixels);
    // The picture is opaque: what shows through transparent parts is the window's back.
    for (std::size_t k = 3; k < pixels.size(); k += 4) pixels[k] = 255;
}

bool GlesBackend::CanReadForWindow() const {
    return impl_->window.bgra;
}

GlesBackend::WindowFrame GlesBackend::ReadSurfaceForWindow() {
    return impl_->ReadForWindow();
}

// The alpha stays as drawn, unlike in ReadSurfacePixels.
std::vector<std::uint8_t> GlesBackend::ReadPixels(RenderTexture& texture) {
    const GlResources::Target& t = impl_->resources.TargetFor(texture);
    return impl_->Read(t.framebuffer, t.width, t.height);
}

const RenderStats& GlesBackend::stats() const {
    return impl_->stats;
}

void GlesBackend::Finish() {
    glFinish();
}

// The name stays the same when the surface is resized.
unsigned GlesBackend::surfaceFramebuffer() const {
    return impl_->framebuffer;
}

}  // namespace Engine

/*
 * Opens an EGL display, makes an OpenGL ES 3 context on it and makes that current, trying the
 * surfaceless platform first and the default display second. Create works in a fixed order:
 * display, client API, configuration, context, a pbuffer if one is needed, the first MakeCurrent,
 * then the renderer string. Handles are stored in the object as they are made, so a failure
 * part-way leaves the destructor to give back what exists. MakeCurrent and the destructor read the
 * same handles, null meaning none.
 */
#include "platform/render/EglContext.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES3/gl3.h>

#include <cstring>

namespace Engine {
namespace {

// Matches whole names in a space-separated list. A plain strstr would find EGL_KHR_image inside
// EGL_KHR_image_base; there the character after the match is '_', so the search goes on. A null
// list has no extensions.
bool HasExtension(const char* list, const char* name) {
    if (list == nullptr) return false;
    const std::size_t n = std::strlen(name);
    for (const char* p = std::strstr(list, name); p != nullptr; p = std::strstr(p + 1, name)) {
        if ((p == list || p[-1] == ' ') && (p[n] == ' ' || p[n] == '\0')) return true;
    }
    return false;
}

std::string Hex(EGLint code) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "0x%04x", static_cast<unsigned>(code));
    return buffer;
}

}  // namespace

std::unique_ptr<EglContext> EglContext::Create(std::string* error) {
    // The message is built while c is still alive, because the EGL calls in its destructor would
    // replace the code that eglGetError returns.
    auto fail = [error](const std::string& why) -> std::unique_ptr<EglContext> {
        if (error) *error = why + " (EGL error " + Hex(eglGetError()) + ")";
        return nullptr;
    };
    std::unique_ptr<EglContext> c(new EglContext());
    EGLDisplay display = EGL_NO_DISPLAY;
    const char* clientExtensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    if (HasExtension(clientExtensions, "EGL_MESA_platform_surfaceless")) {
        auto getPlatformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
            eglGetProcAddress("eglGetPlatformDisplayEXT"));
        if (getPlatformDisplay)
            display =
                getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        c->platform_ = "surfaceless";
    }
    EGLint major = 0, minor = 0;
    if (display == EGL_NO_DISPLAY || !eglInitialize(display, &major, &minor)) {
        display = eglGetDisplay(EGL_DEFAULT_DISPLAY);
        c->platform_ = "pbuffer";
        if (display == EGL_NO_DISPLAY || !eglInitialize(display, &major, &minor))
            return fail("no EGL display");
    }
    // From here on an early return releases handles: the destructor does nothing while display_ is
    // null.
    c->display_ = display;
    if (!eglBindAPI(EGL_OPENGL_ES_API)) return fail("no OpenGL ES in EGL");

    const EGLint configAttributes[] = {EGL_SURFACE_TYPE,
                                       EGL_PBUFFER_BIT,
                                       EGL_RENDERABLE_TYPE,
                                       EGL_OPENGL_ES3_BIT,
                                       EGL_RED_SIZE,
                                       8,
                                       EGL_GREEN_SIZE,
                                       8,
                                       EGL_BLUE_SIZE,
                                       8,
                                       EGL_ALPHA_SIZE,
                                       8,
                                       EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    eglChooseConfig(display, configAttributes, &config, 1, &count);
    const char* displayExtensions = eglQueryString(display, EGL_EXTENSIONS);
    const bool configless = HasExtension(displayExtensions, "EGL_KHR_no_config_context") ||
                            HasExtension(displayExtensions, "EGL_MESA_configless_context");
    // count is 0 or 1, as one configuration was asked for. With 0, a context can still be made
    // where the display allows one without a configuration.
    if (count < 1 && !configless) return fail("no EGL configuration for OpenGL ES 3");

    const EGLint contextAttributes[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 0,
                                        EGL_NONE};
    EGLContext context =
        eglCreateContext(display, count > 0 ? config : nullptr, EGL_NO_CONTEXT, contextAttributes);
    if (context == EGL_NO_CONTEXT) return fail("no OpenGL ES 3 context");
    c->context_ = context;

    const bool surfaceless = HasExtension(displayExtensions, "EGL_KHR_surfaceless_context");
    if (!surfaceless) {
        // A configless context can get this far with count at 0, but a pbuffer needs a real
        // configuration.
        if (count < 1) return fail("no configuration for a pbuffer");
        const EGLint pbufferAttributes[] = {EGL_WIDTH, 1, EGL_HEIGHT, 1, EGL_NONE};
        EGLSurface surface = eglCreatePbufferSurface(display, config, pbufferAttributes);
        if (surface == EGL_NO_SURFACE) return fail("no pbuffer surface");
        c->surface_ = surface;
    }
    // glGetString needs a current context, so this comes before the renderer query.
    if (!c->MakeCurrent()) return fail("cannot make the context current");
    const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    c->renderer_ = renderer ? renderer : "";
    return c;
}

// Unbinds first, since EGL puts off destroying a context or surface that is still current. The
// calling thread is left with no current context.
EglContext::~EglContext() {
    if (display_ == nullptr) return;
    eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    if (surface_) eglDestroySurface(display_, surface_);
    if (context_) eglDestroyContext(display_, context_);
    // The display stays initialised: other contexts of the process may share it.
}

bool EglContext::MakeCurrent() {
    EGLSurface surface = surface_ ? static_cast<EGLSurface>(surface_) : EGL_NO_SURFACE;
    return eglMakeCurrent(display_, surface, surface, context_) == EGL_TRUE;
}

}  // namespace Engine

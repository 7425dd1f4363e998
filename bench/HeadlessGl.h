#pragma once
// A headless EGL context with the GLES back end on it, for the drawing benchmarks; `error`
// says why when either could not be made.
#include <memory>
#include <string>

#include "platform/render/EglContext.h"
#include "platform/render/GlesBackend.h"

namespace Engine::BenchSupport {

struct HeadlessGl {
    HeadlessGl() {
        context = EglContext::Create(&error);
        if (context) backend = GlesBackend::Create(&error);
    }
    std::string error;
    std::unique_ptr<EglContext> context;
    std::unique_ptr<GlesBackend> backend;
};

}  // namespace Engine::BenchSupport

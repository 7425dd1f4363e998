#pragma once
// The engine's view of a run: drawn in the window (its surface) or headless, and the
// captures asked for with `--capture-at T FILE`.
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Engine {
class Runtime;
class RenderSurface;
}  // namespace Engine

namespace VosperaApp {

struct Capture {
    double seconds = 0.0;
    std::string file;
};

class Drawing {
public:
    virtual ~Drawing() = default;
};

// Starts drawing the runtime's frames: into `surface` when given (the window), headless
// otherwise. Headless runs draw only the frames they capture. None, with `error` set, when
// drawing is not possible here; a run without captures then goes on undrawn.
std::unique_ptr<Drawing> StartDrawing(Engine::Runtime& runtime, Engine::RenderSurface* surface,
                                      const std::vector<Capture>& captures, std::string& error);

}  // namespace VosperaApp

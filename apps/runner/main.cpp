// Headless scene runner: loads a scene from the scene folder, steps frames and
// writes the engine log to standard output.
//
//   vospera-runner --scene Sample [--frames N | --seconds S] [--fixed-dt DT] [--scenes DIR]
#include <CLI/CLI.hpp>

#include <filesystem>
#include <iostream>

#include "platform/core/Log.h"
#include "platform/engine/Runtime.h"
#include "runner/LifecycleLogger.h"

int main(int argc, char** argv) {
    CLI::App app{"Loads a scene and steps its frames headless"};
    std::string scene = "Sample";
    std::string folder = VOSPERA_SCENE_DIR;
    int frames = -1;
    double seconds = -1.0;
    double fixedDt = 0.0;
    app.add_option("--scene", scene, "Scene name (a file <name>.json in the scene folder)");
    app.add_option("--scenes", folder, "Scene folder");
    app.add_option("--frames", frames, "Number of frames to run");
    app.add_option("--seconds", seconds, "App time to run, in seconds");
    app.add_option("--fixed-dt", fixedDt, "Step the clock by this many seconds per frame, unpaced");
    CLI11_PARSE(app, argc, argv);
    if (frames < 0 && seconds < 0) frames = 3;

    std::unique_ptr<Engine::Clock> clock;
    if (fixedDt > 0.0) {
        clock = std::make_unique<Engine::SteppedClock>(fixedDt);
    } else {
        clock = std::make_unique<Engine::RealClock>();
    }
    Engine::Runtime runtime(std::move(clock));
    runtime.scenes().SetSceneFolder(folder);
    runtime.LoadProjectSettings(std::filesystem::path(folder) / "project.json");
    Runner::RegisterRunnerTypes(runtime.types());

    if (!runtime.scenes().LoadScene(scene)) return 1;
    runtime.Run(Engine::RunLimits{seconds, frames});
    return 0;
}

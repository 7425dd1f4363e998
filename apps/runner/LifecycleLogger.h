#pragma once
// A sample component that logs each lifecycle step it receives.
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/SceneData.h"

namespace Runner {

class LifecycleLogger : public Engine::Component {
public:
    // Frames to log OnFrame for (later frames are counted silently).
    int loggedFrames = 2;
    static void DeclareFields(Engine::FieldSet<LifecycleLogger>& f) {
        f("loggedFrames", &LifecycleLogger::loggedFrames);
    }

protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnFirstFrame() override;
    void OnFrame() override;
    void OnAfterFrame() override;
    void OnDisable() override;
    void OnApplicationQuit() override;
    void OnDestroy() override;

private:
    void Say(const char* step);
    Engine::Routine Wave();
    int frames_ = 0;
};

void RegisterRunnerTypes(Engine::TypeRegistry& types);

}  // namespace Runner

#pragma once
// An on-screen frame-rate counter for development. Over windows of about updateInterval
// seconds it averages the frames' rates (time scale / frame time) and shows
// "{0:F1} FPS\n" in fpsText: red below 10, yellow below 30, green from 30 on. A window
// ends with the first frame that reaches its length.
//
// With hideInReleaseBuild set, a release build deactivates the counter's object when the
// component is created, so it never runs; development builds show it anyway.
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/SceneData.h"
#include "platform/ui/Text.h"

namespace Engine {

class FramesPerSecond : public Component {
public:
    Ref<Text> fpsText;
    float updateInterval = 0.5f;
    bool hideInReleaseBuild = true;

    // Whether this is a release build: set by the build; tests may change it.
    static bool releaseBuild;

    static void DeclareFields(FieldSet<FramesPerSecond>& f) {
        f("fpsText", &FramesPerSecond::fpsText)("updateInterval", &FramesPerSecond::updateInterval);
        f("hideInReleaseBuild", &FramesPerSecond::hideInReleaseBuild);
    }

protected:
    void OnCreate() override;
    void OnFirstFrame() override;
    void OnFrame() override;

private:
    float _accumulated = 0.0f;
    int _frames = 0;
    float _timeLeftover = 0.0f;
};

}  // namespace Engine

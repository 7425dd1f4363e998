/*
 * Adds one rate sample for each counted frame and, when the countdown runs out, writes their mean
 * and a matching colour to the label.
 */
#include "shell/FramesPerSecond.h"

#include "platform/core/Format.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"
#include "platform/math/Math.h"
#include "platform/ui/Text.h"

#ifndef VOSPERA_RELEASE_BUILD
#error "VOSPERA_RELEASE_BUILD must be defined by the build (1 for release builds, else 0)"
#endif

namespace Engine {

bool FramesPerSecond::releaseBuild = VOSPERA_RELEASE_BUILD != 0;

void FramesPerSecond::OnCreate() {
    if (hideInReleaseBuild && releaseBuild) sceneObject()->SetActive(false);
}

void FramesPerSecond::OnFirstFrame() {
    _timeLeftover = updateInterval;
}

void FramesPerSecond::OnFrame() {
    const float frameTime = Time::DeltaTime();
    // A frame without game time (time scale 0) has no rate; it does not count.
    if (frameTime <= 0.0f) return;
    _timeLeftover -= frameTime;
    // Dividing by the time scale gives real time: 0.02 s at scale 1 and 0.01 s at scale 0.5 both
    // add 50.
    _accumulated += Time::TimeScale() / frameTime;
    ++_frames;

    if (_timeLeftover > 0.0f) return;
    // The current frame is already counted, so the divisor is at least 1.
    const float rate = _accumulated / static_cast<float>(_frames);
    if (Text* text = fpsText.get()) {
        if (rate < 10.0f) {
            text->color = Color(1.0f, 0.0f, 0.0f, 1.0f);
        } else if (rate < 30.0f) {
            text->color = Color(1.0f, 235.0f / 255.0f, 4.0f / 255.0f, 1.0f);
        } else {
            text->color = Color(0.0f, 1.0f, 0.0f, 1.0f);
        }
        text->text = Format("{0:F1} FPS\n", rate);
    }
    _accumulated = 0.0f;
    _frames = 0;
    // Overshoot is dropped, not taken off the next window.
    _timeLeftover = updateInterval;
}

}  // namespace Engine

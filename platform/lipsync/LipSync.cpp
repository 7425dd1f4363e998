/*
 * Runs two clocks over one line of data, one for the speech and one for its sound. Play starts
 * both at zero, and OnFrame advances each that is running by the same frame time.
 */
#include "platform/lipsync/LipSync.h"

#include "platform/core/Log.h"
#include "platform/engine/Time.h"

namespace Engine {

void LipSync::DeclareFields(FieldSet<LipSync>& f) {
    f("defaultClip", &LipSync::defaultClip)("blendSystem", &LipSync::blendSystem);
    f.Method("Pause", &LipSync::Pause);
    f.Method("Resume", &LipSync::Resume);
}

void LipSync::Play(LipSyncData* data) {
    if (data == nullptr) return;
    if (BlendSystem* b = blendSystem.get(); b != nullptr && !b->isReady) {
        Log::Warning("LipSync: the blend system of '" + objectName() + "' is not ready", this);
        return;
    }
    current_.Reset(data);
    position_ = 0.0f;
    audioPosition_ = 0.0f;
    playing_ = true;
    paused_ = false;
    audioPlaying_ = true;
}

void LipSync::Pause() {
    if (playing_) paused_ = true;
}

void LipSync::Resume() {
    paused_ = false;
}

void LipSync::Stop(bool stopAudio) {
    playing_ = false;
    // The pause flag holds both clocks, so clearing it lets a sound kept by Stop(false) run on
    // after a Pause.
    paused_ = false;
    if (stopAudio) audioPlaying_ = false;
}

void LipSync::OnFrame() {
    const float dt = Time::DeltaTime();
    LipSyncData* data = current_.get();
    // Without data the length is 0, so a running clock ends on its next unpaused frame.
    const float length = data ? data->length : 0.0f;
    if (audioPlaying_ && !paused_) {
        audioPosition_ += dt;
        if (audioPosition_ >= length) audioPlaying_ = false;
    }
    if (playing_ && !paused_) {
        position_ += dt;
        if (position_ >= length) {
            position_ = length;
            playing_ = false;
        }
    }
}

void LipSync::OnDisable() {
    Stop(true);
}

}  // namespace Engine

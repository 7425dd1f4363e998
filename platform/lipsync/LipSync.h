#pragma once
// Makes a character speak lip-sync data: Play starts the data from its beginning, and the
// component then advances at its own pace, by the scaled frame time of its per-frame
// step, until the data's length has passed. Its sound would run alongside; on the
// desktop no audio is played, the component only keeps the sound's time, so that
// Stop(false) can leave it running to its end and Stop(true) can end it at once.
#include "platform/engine/Component.h"
#include "platform/engine/SceneData.h"
#include "platform/lipsync/BlendSystem.h"
#include "platform/lipsync/LipSyncData.h"

namespace Engine {

class LipSync : public Component {
public:
    Ref<LipSyncData> defaultClip;
    Ref<BlendSystem> blendSystem;  // none: nothing to move, the speech still runs

    static void DeclareFields(FieldSet<LipSync>& f);

    // Starts `data` from its beginning (none: nothing). Refused with a warning while the
    // blend system is not ready.
    void Play(LipSyncData* data);
    void Pause();
    void Resume();
    // Ends the speech; with stopAudio its sound ends too, otherwise the sound plays out.
    void Stop(bool stopAudio);

    bool IsPlaying() const { return playing_; }
    bool IsPaused() const { return paused_; }
    bool IsAudioPlaying() const { return audioPlaying_; }
    // The data being spoken (or last spoken), and how far into it.
    LipSyncData* current() const { return current_.get(); }
    float position() const { return position_; }

protected:
    void OnFrame() override;
    void OnDisable() override;

private:
    Ref<LipSyncData> current_;
    float position_ = 0.0f;
    float audioPosition_ = 0.0f;
    bool playing_ = false;
    bool paused_ = false;
    bool audioPlaying_ = false;
};

}  // namespace Engine

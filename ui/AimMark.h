#pragma once
// The aim mark at the centre of the view, where gazing and brick picking aim (a sprite on
// the showing panel). It keeps out of shared photos: while the showing panel above it
// shares a screenshot, its images are off, and they come back when the share ends. Checked
// after every frame's updates, so a share started by a press is seen before that frame
// is drawn, and the capture (taken a frame later) never holds the mark.
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/SceneData.h"
#include "platform/ui/Image.h"
#include "ui/ShowingPanel.h"

namespace UI {

class AimMark : public Engine::Component {
public:
    static void DeclareFields(Engine::FieldSet<AimMark>& /*f*/) {}

    // Whether the mark shows (false while a photo is being taken).
    bool Shown() const { return _shown; }

protected:
    void OnCreate() override;
    void OnAfterFrame() override;

private:
    void SetShown(bool shown);

    Engine::Ref<ShowingPanel> _panel;
    std::vector<Engine::Ref<Engine::Image>> _images;
    bool _shown = true;
};

}  // namespace UI

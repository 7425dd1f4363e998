#pragma once
// The aim mark at the centre of the view, where gazing and brick picking aim (a sprite on
// the showing panel). It keeps out of shared photos: the showing panel above it hides it
// with its controls before a capture (PreCaptureScreenshot) and shows it again after.
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/SceneData.h"
#include "platform/ui/Image.h"

namespace UI {

class AimMark : public Engine::Component {
public:
    static void DeclareFields(Engine::FieldSet<AimMark>& /*f*/) {}

    // Whether the mark shows (false while a photo is being taken).
    bool Shown() const { return _shown; }
    void SetShown(bool shown);

protected:
    void OnCreate() override;

private:
    std::vector<Engine::Ref<Engine::Image>> _images;
    bool _shown = true;
};

}  // namespace UI

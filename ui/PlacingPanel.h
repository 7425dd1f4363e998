#pragma once
// The panel of the two placing states: the place and scale round buttons over the AR
// view. Show() (the base one) shows the panel without its buttons; ShowButtons brings them
// in, HideButtons takes them away, and Hide() also hides them at once. A tap on the empty
// screen raises the place button's click event, exactly as a press of it would.
#include "platform/engine/Event.h"
#include "platform/engine/SceneData.h"
#include "ui/GenericPanel.h"
#include "ui/RoundButton.h"

namespace UI {

class PlacingPanel : public GenericPanel {
public:
    Engine::Ref<RoundButton> placeButton;
    Engine::Ref<RoundButton> scaleButton;

    static void DeclareFields(Engine::FieldSet<PlacingPanel>& f) {
        f("placeButton", &PlacingPanel::placeButton)("scaleButton", &PlacingPanel::scaleButton);
    }

    Engine::EventSink<> OnPlaceClick();
    Engine::EventSink<> OnScaleClick();

    void ShowButtons();
    void HideButtons(bool immediate);

    void Hide() override;
    void TouchOnBlankScreen(Engine::Vector3 position) override;

private:
    Engine::EventSink<> RoundClick(RoundButton* button, const char* field);
};

}  // namespace UI

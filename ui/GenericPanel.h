#pragma once
// The base of every overlay panel of an AR scene: a user-interface object with a canvas
// group, shown and hidden at once by the scene director, with a close button.
//
// Every panel starts hidden: its first-frame step calls its own class's Hide(). Show()
// makes the group opaque, interactive and ray-blocking and activates the object; Hide()
// does the opposite and deactivates it (which ends its routines and its frame steps).
// TouchOnBlankScreen receives a tap that hit no control; the base ignores it.
//
// Missing scene parts are warned about and skipped: without a canvas group the object is
// still activated and deactivated; without a close button OnCloseClick is an event of the
// panel's own that nothing raises.
#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/SceneData.h"
#include "platform/math/Math.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"

namespace UI {

class GenericPanel : public Engine::Component {
public:
    Engine::Ref<Engine::Button> closeButton;

    static void DeclareFields(Engine::FieldSet<GenericPanel>& f) {
        f("closeButton", &GenericPanel::closeButton);
    }

    virtual void Show();
    virtual void Hide();
    // A tap outside every control, in screen pixels (z 0).
    virtual void TouchOnBlankScreen(Engine::Vector3 position);

    // The close button's click event.
    Engine::EventSink<> OnCloseClick();

protected:
    void OnCreate() override;
    void OnFirstFrame() override { Hide(); }

    // The event of a button, or (with a warning naming the field) an event nothing raises.
    Engine::EventSink<> ClickOf(Engine::Button* button, const char* field);

private:
    Engine::Ref<Engine::CanvasGroup> _canvasGroup;
    Engine::Event<> _missingButtonEvent;
};

}  // namespace UI

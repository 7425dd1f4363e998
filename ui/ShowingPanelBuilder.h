#pragma once
// The showing panel of the brick-builder experience. Five round buttons drive the item:
// place and delete act on the aimed point, the two mode buttons change between place
// and delete mode, and brick selection picks the next template (place mode only).
//
//   place mode:  mode-delete and brick selection shown; place shown while placing is
//                possible
//   delete mode: mode-paint shown; delete shown while a brick is aimed at
//
// The action button of the current mode follows the item every frame while the panel
// is shown; only changes reach the button. A tap on blank screen is that action. The
// buttons and the item's base plate stay out of screenshots.
//
// Missing scene parts are warned about and skipped: a button that is not set is left
// out, and without the item the buttons do nothing.
#include <array>

#include "ar_items/ARItemBuilder.h"
#include "platform/engine/SceneData.h"
#include "ui/RoundButton.h"
#include "ui/ShowingPanel.h"

namespace UI {

class ShowingPanelBuilder : public ShowingPanel {
public:
    Engine::Ref<RoundButton> placeButton;
    Engine::Ref<RoundButton> deleteButton;
    Engine::Ref<RoundButton> modePaintButton;
    Engine::Ref<RoundButton> modeDeleteButton;
    Engine::Ref<RoundButton> brickSelectionButton;

    static void DeclareFields(Engine::FieldSet<ShowingPanelBuilder>& f) {
        f("placeButton", &ShowingPanelBuilder::placeButton);
        f("deleteButton", &ShowingPanelBuilder::deleteButton);
        f("modePaintButton", &ShowingPanelBuilder::modePaintButton);
        f("modeDeleteButton", &ShowingPanelBuilder::modeDeleteButton);
        f("brickSelectionButton", &ShowingPanelBuilder::brickSelectionButton);
    }

    void Show() override;
    void Hide() override;
    void TouchOnBlankScreen(Engine::Vector3 position) override;
    void PreCaptureScreenshot() override;
    void PostCaptureScreenshot() override;

    void PlaceButtonClicked();
    void DeleteButtonClicked();
    void BrickSelectionButtonClicked();
    void ModeButtonClicked();

    bool ActionButtonIsShown() const { return _actionButtonIsShown; }

protected:
    void OnFirstFrame() override;
    void OnFrame() override;

private:
    void UpdateMode(bool immediate);
    void Subscribe(RoundButton* button, const char* field, void (ShowingPanelBuilder::*handler)(),
                   Engine::Connection& connection);
    void SetControlsActive(bool active);
    static void ShowButton(RoundButton* button);
    static void HideButton(RoundButton* button, bool immediate);
    bool InPlaceMode() const;

    Engine::Ref<AugmentedReality::Items::ARItemBuilder> _arItemBuilder;
    bool _actionButtonIsShown = false;
    std::array<Engine::Connection, 5> _connections;
};

}  // namespace UI

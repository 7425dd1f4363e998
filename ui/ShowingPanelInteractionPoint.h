#pragma once
// The showing panel of the experiences whose item owns points of interest. Every frame
// while shown it selects the interaction point that the camera looks at (gaze, 10 units):
// the point highlights itself, its title fades in on `info` and the action button comes
// in. The action button, or a tap anywhere on blank screen, opens the selected point: the
// points hide and OnPanoramaRequested is raised with it. A tap while nothing is selected
// selects and opens the interaction point under the tap. The arrow button shows or hides
// all points; its icon (`arrowIcon`) tells what a tap does: a chevron down while the points
// show (tap hides them), up while they are hidden.
//
// Around a screenshot the action and arrow buttons, the title and the points are out of
// the picture, and the selection is cleared: while the capture runs neither the gaze nor
// a tap selects or opens anything, so no panorama can be requested from a point the user
// cannot see. The points grow back afterwards (also when they had been hidden with the
// arrow button) and the gaze selects again.
//
// Missing scene parts are warned about and skipped: without the item nothing is ever
// selected; without the AR camera there is no gaze and taps are not cast; a missing
// button or title is left out.
#include "ar_items/ARItemPoiDefault.h"
#include "ar_items/InteractionPoint.h"
#include "platform/engine/SceneData.h"
#include "platform/render/Camera.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "ui/RoundButton.h"
#include "ui/ShowingPanel.h"

namespace UI {

class ShowingPanelInteractionPoint : public ShowingPanel {
public:
    static constexpr float RAY_DISTANCE = 10.0f;
    static constexpr float INFO_FADE_DURATION = 0.25f;

    Engine::Ref<RoundButton> actionButton;
    Engine::Ref<RoundButton> arrowHideShowButton;
    Engine::Ref<Engine::Text> info;
    Engine::Ref<Engine::Image> arrowIcon;

    static constexpr const char* kHidePointsIcon = "icon_chevron_down";
    static constexpr const char* kShowPointsIcon = "icon_chevron_up";

    static void DeclareFields(Engine::FieldSet<ShowingPanelInteractionPoint>& f) {
        f("actionButton", &ShowingPanelInteractionPoint::actionButton);
        f("arrowHideShowButton", &ShowingPanelInteractionPoint::arrowHideShowButton);
        f("info", &ShowingPanelInteractionPoint::info);
        f("arrowIcon", &ShowingPanelInteractionPoint::arrowIcon);
    }

    ~ShowingPanelInteractionPoint() override;

    void Show() override;
    void TouchOnBlankScreen(Engine::Vector3 position) override;
    void PreCaptureScreenshot() override;
    void PostCaptureScreenshot() override;

    void PoiGazedOn(AugmentedReality::Poi::InteractionPoint* interactionPoint);
    void PoiGazedOff();
    void PoiActionClicked();
    void ArrowHideShowClicked();

    AugmentedReality::Poi::InteractionPoint* SelectedInteractionPoint() const {
        return _selectedInteractionPoint.get();
    }

protected:
    void OnFirstFrame() override;
    void OnFrame() override;

private:
    bool FindCamera();
    AugmentedReality::Poi::InteractionPoint* Raycast(const Engine::Ray& ray);
    void FadeInfo(float alpha);
    // Sets the arrow button's icon from whether the points show now.
    void UpdateArrowIcon();

    Engine::Ref<AugmentedReality::Items::ARItemPoiDefault> _arItemInteractionPoints;
    Engine::Ref<Engine::Camera> _camera;
    Engine::TransformRef _cameraTransform;
    Engine::Ref<AugmentedReality::Poi::InteractionPoint> _selectedInteractionPoint;
    Engine::Connection _actionConnection;
    Engine::Connection _arrowConnection;
    bool _hasSelection = false;
    bool _capturing = false;
    bool _warnedNoCamera = false;
};

}  // namespace UI

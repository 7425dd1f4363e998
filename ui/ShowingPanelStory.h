#pragma once
// The showing panel of the story experiences. While the story item waits for the user to
// pick, the story object that the camera looks at (gaze, 10 units) lifts and shakes, its
// title shows, the action button comes in and the character's head turns to it for 3 s
// (unscaled time); the action button, or a tap anywhere on blank screen, picks it. A tap
// while nothing is gazed picks the object under the tap (it punches; no title, button or
// head turn come with it). Each pick handed to the item is logged ("ShowingPanelStory:
// picked <object>"); the item may still refuse it. As soon as the item stops waiting, the
// gazed object is let go.
//
// A tap is kept until the panel's next frame and handled after that frame's gaze. A tap
// is dropped while the item does not wait for input and when the panel hides, so a tap
// made during a timeline never picks an object the user has not seen come up.
//
// The action button, the title and the subtitle stay out of screenshots.
//
// Missing scene parts are warned about and skipped: without the story item nothing is
// gazed or picked; without the AR camera there is no gaze and taps are not cast; without
// a head the head simply does not turn; a missing button or text is left out.
#include <optional>

#include "ar_items/ARItemStoryDefault.h"
#include "ar_items/HeadLookAt.h"
#include "ar_items/StoryPoi.h"
#include "platform/engine/SceneData.h"
#include "platform/render/Camera.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Text.h"
#include "ui/RoundButton.h"
#include "ui/ShowingPanel.h"

namespace UI {

class ShowingPanelStory : public ShowingPanel {
public:
    static constexpr float RAY_DISTANCE = 10.0f;
    static constexpr float LOOK_AT_SECONDS = 3.0f;

    Engine::Ref<RoundButton> actionButton;
    Engine::Ref<Engine::Text> titleText;
    Engine::Ref<Engine::Text> subtitleText;
    Engine::TransformRef cameraTransform;
    Engine::Ref<AugmentedReality::Items::ARItemStoryDefault> arItemStoryDefault;
    Engine::Ref<AugmentedReality::Poi::StoryPoi> lastClickableTarget;

    static void DeclareFields(Engine::FieldSet<ShowingPanelStory>& f) {
        f("actionButton", &ShowingPanelStory::actionButton);
        f("titleText", &ShowingPanelStory::titleText);
        f("subtitleText", &ShowingPanelStory::subtitleText);
    }

    ~ShowingPanelStory() override;

    void Hide() override;
    void TouchOnBlankScreen(Engine::Vector3 position) override;
    void PreCaptureScreenshot() override;
    void PostCaptureScreenshot() override;

    void GazeOn(AugmentedReality::Poi::StoryPoi* storyPoi);
    void GazeOff();
    void StartLookAt(Engine::Transform* target);
    void ActionButtonClicked();

    bool HasPendingTap() const { return _touchPosition.has_value(); }

protected:
    void OnFirstFrame() override;
    void OnFrame() override;

    // The story object under the camera's gaze, or none.
    AugmentedReality::Poi::StoryPoi* GazedStoryPoi();
    bool FindCamera();

    Engine::Ref<Engine::Camera> _camera;

private:
    void SetControlsActive(bool active);

    Tween::Handle _lookAtTween;
    Engine::Ref<CharacterHelper::HeadLookAt> _headLookAt;
    std::optional<Engine::Vector3> _touchPosition;
    Engine::Connection _actionConnection;
    bool _warnedNoCamera = false;
};

}  // namespace UI

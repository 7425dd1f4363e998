#pragma once
// The start-up splash: a picture of layers (blue and red mountains, each as a background
// and a foreground layer, a castle, trees, a road, a marker) and a sponsor card. The intro
// flies every element in from off its resting place; while the shell waits for the web
// application, the marker spins as a waiting indicator.
//
// The resting anchored positions are taken from the layout when the component is created,
// together with the screen size in pixels (w, h). The start poses scale with the screen,
// e.g. on 1080 x 1920 the red background mountains start at (756, -540) and the marker at
// (0, -960). The trees' gaps are drawn from the tween manager's random generator.
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/SceneData.h"
#include "platform/math/Math.h"
#include "platform/tween/Tween.h"

namespace Engine {
class RectTransform;
}

namespace UI {

class VosperaUiAnimation : public Engine::Component {
public:
    Engine::Ref<Engine::RectTransform> blueBgAnchor;
    Engine::Ref<Engine::RectTransform> blueFgAnchor;
    Engine::Ref<Engine::RectTransform> blueCastleAnchor;
    Engine::Ref<Engine::RectTransform> redBgAnchor;
    Engine::Ref<Engine::RectTransform> redFgAnchor;
    // Its direct children are trees; so are those of redSingleTreeAnchor.
    Engine::Ref<Engine::RectTransform> redTreesAnchor;
    Engine::Ref<Engine::RectTransform> redSingleTreeAnchor;
    // The first active image on it or below it fills in.
    Engine::Ref<Engine::RectTransform> roadAnchor;
    // Also the spinner.
    Engine::Ref<Engine::RectTransform> markerAnchor;
    Engine::Ref<Engine::RectTransform> sponsorCard;

    // Puts every element at its start pose and returns the intro, already playing:
    // sponsor at 0 s, mountains at 0.5 s, trees and castle at 1 s, road and marker at
    // 1.5 s. It lasts at least 2.75 s (the marker's turn), longer with many trees.
    Tween::Sequence CreateIntroAnimation();
    // Starts the endless spinner: two turns of the marker in 1.25 s, then a rest, every
    // 2 s, until something kills all tweens.
    void CreateSpinnerAnimation();

    static void DeclareFields(Engine::FieldSet<VosperaUiAnimation>& f);

protected:
    void OnCreate() override;

private:
    // Each moves its elements to their start poses at once and returns the way home.
    Tween::Sequence MountainsSequence();
    Tween::Sequence TreesAndCastleSequence();
    Tween::Sequence RoadSequence();
    Tween::Sequence MarkerSequence();
    Tween::Sequence SponsorSequence();

    float _screenWidth = 0.0f;
    float _screenHeight = 0.0f;
    Engine::Vector2 _startValueBlueBgAnchor{0.0f};
    Engine::Vector2 _startValueBlueFgAnchor{0.0f};
    Engine::Vector2 _startValueRedBgAnchor{0.0f};
    Engine::Vector2 _startValueRedFgAnchor{0.0f};
    Engine::Vector2 _startValueMarkerAnchor{0.0f};
    Engine::Vector2 _startValueBlueCastleAnchor{0.0f};
    Engine::Vector2 _startValueSponsorCardAnchor{0.0f};
};

}  // namespace UI

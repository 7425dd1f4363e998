/*
 * Builds the splash intro and the waiting spinner out of tweens. OnCreate records the screen size
 * and resting positions while the layout is untouched; the builders then move elements to their
 * start poses and return sequences that bring them in, and CreateIntroAnimation nests these at
 * fixed offsets. OnCreate must therefore run before the intro is built, or the recorded positions
 * would still be zero. An unset reference costs a warning and its own part of the picture, while
 * the rest still plays.
 */
#include "shell/VosperaUiAnimation.h"

#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/device/Screen.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Transform.h"
#include "platform/tween/TransformTweens.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiTweens.h"

namespace UI {
namespace {

using Engine::RectTransform;
using Engine::Vector2;
using Engine::Vector3;
using Tween::Ease;

// An unset reference gives (0, 0) silently; the warning comes from Part when a sequence is built.
Vector2 AnchoredOf(const Engine::Ref<RectTransform>& rect) {
    const RectTransform* r = rect.get();
    return r ? r->AnchoredPosition() : Vector2(0.0f);
}

// The element, or none with a warning naming the field.
RectTransform* Part(const Engine::Ref<RectTransform>& rect, const char* field,
                    const Engine::Component& owner) {
    RectTransform* r = rect.get();
    if (r == nullptr) Engine::Log::Warning(std::string("VosperaUiAnimation: no ") + field, &owner);
    return r;
}

// Flies one mountain layer in from `start`: an x and a y tween towards its resting position.
void Mountain(Tween::Sequence& seq, RectTransform* layer, Vector2 start, Vector2 rest, float at,
              Ease easeX) {
    if (layer == nullptr) return;
    layer->SetAnchoredPosition(start);
    // Separate x and y tweens allow different easing: with InCubic on x and InOutCubic on y the
    // layer follows a curve, with InOutCubic on both a straight line.
    seq.Insert(at, Tween::AnchorMoveX(*layer, rest.x, 0.5f).SetEase(easeX));
    seq.Insert(at, Tween::AnchorMoveY(*layer, rest.y, 0.5f).SetEase(Ease::InOutCubic));
}

}  // namespace

void VosperaUiAnimation::DeclareFields(Engine::FieldSet<VosperaUiAnimation>& f) {
    // These names match the ones passed to Part for its warnings, so a warning can be traced to
    // its field; rename both together.
    f("blueBgAnchor", &VosperaUiAnimation::blueBgAnchor);
    f("blueFgAnchor", &VosperaUiAnimation::blueFgAnchor);
    f("blueCastleAnchor", &VosperaUiAnimation::blueCastleAnchor);
    f("redBgAnchor", &VosperaUiAnimation::redBgAnchor);
    f("redFgAnchor", &VosperaUiAnimation::redFgAnchor);
    f("redTreesAnchor", &VosperaUiAnimation::redTreesAnchor);
    f("redSingleTreeAnchor", &VosperaUiAnimation::redSingleTreeAnchor);
    f("roadAnchor", &VosperaUiAnimation::roadAnchor);
    f("markerAnchor", &VosperaUiAnimation::markerAnchor);
    f("sponsorCard", &VosperaUiAnimation::sponsorCard);
}

// Reads the positions once, before a builder overwrites them, so building the intro a second time
// still aims at the layout's positions. Trees and road have none here because they only scale or
// fill up to 1. A later change of screen size is not picked up.
void VosperaUiAnimation::OnCreate() {
    _screenWidth = static_cast<float>(Engine::Screen::Width());
    _screenHeight = static_cast<float>(Engine::Screen::Height());
    _startValueBlueBgAnchor = AnchoredOf(blueBgAnchor);
    _startValueBlueFgAnchor = AnchoredOf(blueFgAnchor);
    _startValueRedBgAnchor = AnchoredOf(redBgAnchor);
    _startValueRedFgAnchor = AnchoredOf(redFgAnchor);
    _startValueMarkerAnchor = AnchoredOf(markerAnchor);
    _startValueBlueCastleAnchor = AnchoredOf(blueCastleAnchor);
    _startValueSponsorCardAnchor = AnchoredOf(sponsorCard);
}

Tween::Sequence VosperaUiAnimation::CreateIntroAnimation() {
    // Built in this order, so every element is at its start pose before anything plays.
    Tween::Sequence mountains = MountainsSequence();
    Tween::Sequence treesAndCastle = TreesAndCastleSequence();
    Tween::Sequence road = RoadSequence();
    Tween::Sequence marker = MarkerSequence();
    Tween::Sequence sponsor = SponsorSequence();

    Tween::Sequence intro = Tween::Manager::Current().CreateSequence();
    // Offsets add to those inside each sequence: the last mountain layer starts at 0.5 + 0.25 =
    // 0.75 s and lands at 1.25 s, when the castle is already growing.
    intro.Insert(0.0f, sponsor);
    intro.Insert(0.5f, mountains);
    intro.Insert(1.0f, treesAndCastle);
    intro.Insert(1.5f, road);
    intro.Insert(1.5f, marker);
    return intro;
}

void VosperaUiAnimation::CreateSpinnerAnimation() {
    Tween::Sequence spinner = Tween::Manager::Current().CreateSequence();
    // The interval fixes the loop at 2 s: the turn ends at 1.25 s and 0.75 s of rest remain.
    // Without it each turn would follow the last at once. With no marker the bare interval still
    // loops.
    spinner.AppendInterval(2.0f);
    if (RectTransform* marker = Part(markerAnchor, "markerAnchor", *this)) {
        spinner.Insert(0.0f, Tween::Rotate(marker->transform(), Vector3(0.0f, 720.0f, 0.0f), 1.25f,
                                           Tween::RotateMode::FastBeyond360)
                                 .SetEase(Ease::OutCubic));
    }
    spinner.SetLoops(-1, Tween::LoopType::Restart);
}

Tween::Sequence VosperaUiAnimation::MountainsSequence() {
    const float w = _screenWidth;
    Tween::Sequence seq = Tween::Manager::Current().CreateSequence();
    // Start points are fractions of the screen width, for y as well. With w = 1080 the blue
    // background starts at (-900, -540), the red foreground at (648, -360) and the blue foreground
    // at (-540, -360), so red layers start at positive x and blue ones at negative x.
    Mountain(seq, Part(redBgAnchor, "redBgAnchor", *this), Vector2(w / 10.0f * 7.0f, -0.5f * w),
             _startValueRedBgAnchor, 0.0f, Ease::InOutCubic);
    Mountain(seq, Part(blueBgAnchor, "blueBgAnchor", *this), Vector2(w / 6.0f * -5.0f, -0.5f * w),
             _startValueBlueBgAnchor, 0.0875f, Ease::InOutCubic);
    Mountain(seq, Part(redFgAnchor, "redFgAnchor", *this), Vector2(w / 5.0f * 3.0f, -w / 3.0f),
             _startValueRedFgAnchor, 0.175f, Ease::InCubic);
    Mountain(seq, Part(blueFgAnchor, "blueFgAnchor", *this), Vector2(-0.5f * w, -w / 3.0f),
             _startValueBlueFgAnchor, 0.25f, Ease::InCubic);
    return seq;
}

Tween::Sequence VosperaUiAnimation::TreesAndCastleSequence() {
    Tween::Sequence seq = Tween::Manager::Current().CreateSequence();

    if (RectTransform* castle = Part(blueCastleAnchor, "blueCastleAnchor", *this)) {
        castle->SetAnchoredPosition(Vector2(0.0f, -0.1f * _screenWidth));
        castle->transform().SetLocalScale(Vector3(0.0f));
        seq.Insert(0.0f, Tween::Scale(castle->transform(), 1.0f, 0.5f).SetEase(Ease::InCubic));
        seq.Insert(0.0f, Tween::AnchorMoveY(*castle, _startValueBlueCastleAnchor.y, 0.75f)
                             .SetEase(Ease::OutElastic));
    }

    // Every active rectangle under the two groups, in hierarchy order; the direct children
    // of either group are the trees.
    RectTransform* trees = Part(redTreesAnchor, "redTreesAnchor", *this);
    RectTransform* singleTrees = Part(redSingleTreeAnchor, "redSingleTreeAnchor", *this);
    std::vector<RectTransform*> candidates;
    for (RectTransform* group : {trees, singleTrees}) {
        if (group == nullptr) continue;
        for (RectTransform* r : group->GetComponentsInChildren<RectTransform>(false)) {
            candidates.push_back(r);
        }
    }
    const Engine::Transform* treesParent = trees ? &trees->transform() : nullptr;
    const Engine::Transform* singleParent = singleTrees ? &singleTrees->transform() : nullptr;
    Tween::Manager& tweens = Tween::Manager::Current();
    float delay = 0.0f;
    for (RectTransform* tree : candidates) {
        const Engine::Transform* parent = tree->transform().Parent();
        // Keeps direct children only; deeper rectangles already shrink and grow with their tree.
        // The null test matters when one group is missing: its pointer is null, and a rectangle
        // without a parent would otherwise match it.
        if (parent == nullptr || (parent != treesParent && parent != singleParent)) continue;
        // The delay accumulates, so the trees pop up one after another with random gaps of up to
        // 0.2 s. Draws of 0.5 and 0.25 give delays of 0.1 and 0.15 s, and tweens starting at
        // 0.1175 and 0.1675 s. Rectangles skipped above use up no draw.
        delay += 0.2f * tweens.RandomRange(0.0f, 1.0f);
        tree->transform().SetLocalScale(Vector3(0.0f));
        seq.Insert(delay + 0.0175f,
                   Tween::Scale(tree->transform(), 1.0f, 0.75f).SetEase(Ease::OutElastic));
    }
    return seq;
}

Tween::Sequence VosperaUiAnimation::RoadSequence() {
    Tween::Sequence seq = Tween::Manager::Current().CreateSequence();
    RectTransform* road = Part(roadAnchor, "roadAnchor", *this);
    Engine::Image* image = road ? road->GetComponentInChildren<Engine::Image>(false) : nullptr;
    // A missing road was already reported by Part, so this warning is kept for a road whose image
    // is absent or inactive.
    if (road != nullptr && image == nullptr) {
        Engine::Log::Warning("VosperaUiAnimation: no active image on the road", this);
    }
    if (image != nullptr) {
        image->fillAmount = 0.0f;
        seq.Insert(0.0f, Tween::Fill(*image, 1.0f, 0.25f).SetEase(Ease::OutCirc));
    }
    return seq;
}

Tween::Sequence VosperaUiAnimation::MarkerSequence() {
    Tween::Sequence seq = Tween::Manager::Current().CreateSequence();
    RectTransform* marker = Part(markerAnchor, "markerAnchor", *this);
    if (marker == nullptr) return seq;
    Engine::Transform& t = marker->transform();
    marker->SetAnchoredPosition(Vector2(0.0f, -0.5f * _screenHeight));
    t.SetLocalScale(Vector3(0.0f));
    // The two y tweens start together and act on the same value.
    seq.Insert(0.0f, Tween::Scale(t, 1.0f, 0.75f).SetEase(Ease::OutCubic));
    seq.Insert(0.0f, Tween::MoveY(t, -0.0625f * _screenHeight, 0.5f).SetEase(Ease::Linear));
    seq.Insert(0.0f, Tween::MoveY(t, _startValueMarkerAnchor.y, 0.75f).SetEase(Ease::OutBack));
    seq.Insert(
        0.0f, Tween::Rotate(t, Vector3(0.0f, 720.0f, 0.0f), 1.25f, Tween::RotateMode::FastBeyond360)
                  .SetEase(Ease::OutCubic));
    return seq;
}

Tween::Sequence VosperaUiAnimation::SponsorSequence() {
    Tween::Sequence seq = Tween::Manager::Current().CreateSequence();
    RectTransform* card = Part(sponsorCard, "sponsorCard", *this);
    if (card == nullptr) return seq;
    // Uses the card's height at the time of the call: a height of 200 puts it at y = -100.
    // AnchorMove then brings both coordinates to the resting position.
    card->SetAnchoredPosition(Vector2(0.0f, -0.5f * card->RectSize().y));
    seq.Insert(
        0.0f, Tween::AnchorMove(*card, _startValueSponsorCardAnchor, 0.5f).SetEase(Ease::OutCubic));
    return seq;
}

}  // namespace UI

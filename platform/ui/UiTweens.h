#pragma once
// Tweens of user-interface elements, made in Tween::Manager::Current() with the component
// as their target (kill them with Manager::Kill(&component)). Each reads its start value
// when it starts and uses the manager's default ease unless told otherwise. A tween whose
// component has been destroyed stops touching it (it runs on and writes nothing).
#include <string>

#include "platform/math/Math.h"
#include "platform/tween/Tween.h"

namespace Engine {
class CanvasGroup;
class Graphic;
class Image;
class RectTransform;
class Text;
}  // namespace Engine

namespace Tween {

// Colour (all four channels) of an image or a text.
Handle ColorTo(Engine::Graphic& graphic, const Color& to, float duration);
// Alpha of an image's or a text's colour; the other channels are left as they are.
Handle Fade(Engine::Graphic& graphic, float alpha, float duration);
// Alpha of a canvas group.
Handle Fade(Engine::CanvasGroup& group, float alpha, float duration);
// Fill amount of an image.
Handle Fill(Engine::Image& image, float amount, float duration);
// Anchored position of a rectangle: both axes, or one (the other is left as it is).
Handle AnchorMove(Engine::RectTransform& rect, const Vector2& to, float duration);
Handle AnchorMoveX(Engine::RectTransform& rect, float to, float duration);
Handle AnchorMoveY(Engine::RectTransform& rect, float to, float duration);
// Types the text from what it shows to `to`, letter by letter (see TextTween.h).
Handle TypeText(Engine::Text& text, std::string to, float duration, bool richText = true);

}  // namespace Tween

/*
 * Builds tweens for user-interface components by handing the current Manager a getter, a setter, a
 * target and a duration. The getters and setters hold a Ref instead of a plain reference and look
 * the component up at each call, so a tween may outlast what it animates: reads then give a
 * default and writes do nothing. Single float properties share FloatTween, while colours,
 * positions and typed text build their own pair of functions.
 */
#include "platform/ui/UiTweens.h"

#include <utility>

#include "platform/engine/Object.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace Tween {
namespace {

using Engine::Ref;

// A float property of a component, read and written through member access; a destroyed
// component reads as `fallback` and is not written.
template <class C, class Get, class Set>
Handle FloatTween(C& component, Get get, Set set, float to, float duration) {
    // The lambdas copy this Ref; capturing `component` by reference would leave them dangling once
    // it is destroyed.
    Ref<C> ref(&component);
    return Manager::Current().To<float>(
        [ref, get]() -> float {
            C* c = ref.get();
            return c ? get(*c) : 0.0f;
        },
        [ref, set](const float& v) {
            if (C* c = ref.get()) set(*c, v);
        },
        to, duration, &component);
}

}  // namespace

Handle ColorTo(Engine::Graphic& graphic, const Color& to, float duration) {
    Ref<Engine::Graphic> ref(&graphic);
    return Manager::Current().To<Color>(
        [ref] {
            Engine::Graphic* g = ref.get();
            return g ? g->color : Color();
        },
        [ref](const Color& c) {
            if (Engine::Graphic* g = ref.get()) g->color = c;
        },
        to, duration, &graphic);
}

Handle Fade(Engine::Graphic& graphic, float alpha, float duration) {
    Ref<Engine::Graphic> ref(&graphic);
    // The getter and setter carry the whole colour, though the target is an alpha alone.
    return Manager::Current().FadeTo(
        [ref] {
            Engine::Graphic* g = ref.get();
            return g ? g->color : Color();
        },
        [ref](const Color& c) {
            if (Engine::Graphic* g = ref.get()) g->color = c;
        },
        alpha, duration, &graphic);
}

Handle Fade(Engine::CanvasGroup& group, float alpha, float duration) {
    // Animates the group's own alpha and leaves the colours of the graphics in it as they are.
    return FloatTween(
        group, [](const Engine::CanvasGroup& g) { return g.alpha; },
        [](Engine::CanvasGroup& g, float v) { g.alpha = v; }, alpha, duration);
}

Handle Fill(Engine::Image& image, float amount, float duration) {
    // The amount is passed on unclamped, and the image type is not changed: on an image that is
    // not Filled, the share has no meaning.
    return FloatTween(
        image, [](const Engine::Image& i) { return i.fillAmount; },
        [](Engine::Image& i, float v) { i.fillAmount = v; }, amount, duration);
}

Handle AnchorMove(Engine::RectTransform& rect, const Vector2& to, float duration) {
    Ref<Engine::RectTransform> ref(&rect);
    // The target is an anchored position, and each write adds the anchor reference of that moment.
    // If the parent is resized during the tween, the rectangle therefore still heads for the same
    // offset from its anchors.
    return Manager::Current().To<Vector2>(
        [ref] {
            Engine::RectTransform* r = ref.get();
            return r ? r->AnchoredPosition() : Vector2(0.0f);
        },
        [ref](const Vector2& p) {
            if (Engine::RectTransform* r = ref.get()) r->SetAnchoredPosition(p);
        },
        to, duration, &rect);
}

Handle AnchorMoveX(Engine::RectTransform& rect, float to, float duration) {
    return FloatTween(
        rect, [](const Engine::RectTransform& r) { return r.AnchoredPosition().x; },
        [](Engine::RectTransform& r, float v) {
            // y is read again at each write, so a tween made by AnchorMoveY, or other code, can
            // move y at the same time without being overwritten.
            r.SetAnchoredPosition(Vector2(v, r.AnchoredPosition().y));
        },
        to, duration);
}

Handle AnchorMoveY(Engine::RectTransform& rect, float to, float duration) {
    return FloatTween(
        rect, [](const Engine::RectTransform& r) { return r.AnchoredPosition().y; },
        [](Engine::RectTransform& r, float v) {
            // The same in reverse: the current x is kept, so the two axes can run with different
            // durations.
            r.SetAnchoredPosition(Vector2(r.AnchoredPosition().x, v));
        },
        to, duration);
}

Handle TypeText(Engine::Text& text, std::string to, float duration, bool richText) {
    Ref<Engine::Text> ref(&text);
    // Each step replaces the component's whole string, so text set by other code during the tween
    // is lost at the next write.
    return Manager::Current().TypeText(
        [ref] {
            Engine::Text* t = ref.get();
            return t ? t->text : std::string();
        },
        [ref](const std::string& s) {
            if (Engine::Text* t = ref.get()) t->text = s;
        },
        std::move(to), duration, richText, &text);
}

}  // namespace Tween

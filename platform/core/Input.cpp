#include "platform/core/Input.h"

#include <algorithm>
#include <stdexcept>

namespace Engine {
namespace {

bool ValidButton(int button) {
    return button >= 0 && button < InputState::kMouseButtonCount;
}

bool IsLifted(TouchPhase phase) {
    return phase == TouchPhase::Ended || phase == TouchPhase::Canceled;
}

}  // namespace

bool InputState::GetMouseButtonDown(int button) const {
    return ValidButton(button) && mouseDown_[static_cast<std::size_t>(button)];
}

bool InputState::GetMouseButton(int button) const {
    return ValidButton(button) && mouseHeld_[static_cast<std::size_t>(button)];
}

bool InputState::GetMouseButtonUp(int button) const {
    return ValidButton(button) && mouseUp_[static_cast<std::size_t>(button)];
}

const Touch& InputState::GetTouch(int index) const {
    if (index < 0 || index >= TouchCount()) throw std::out_of_range("InputState::GetTouch index");
    return touches_[static_cast<std::size_t>(index)];
}

void InputState::PressBack() {
    if (!backHeld_) backDown_ = true;
    backHeld_ = true;
}

void InputState::ReleaseBack() {
    backHeld_ = false;
}

void InputState::PressMouseButton(int button) {
    if (!ValidButton(button)) return;
    const auto b = static_cast<std::size_t>(button);
    if (!mouseHeld_[b]) mouseDown_[b] = true;
    mouseHeld_[b] = true;
}

void InputState::ReleaseMouseButton(int button) {
    if (!ValidButton(button)) return;
    const auto b = static_cast<std::size_t>(button);
    if (mouseHeld_[b]) mouseUp_[b] = true;
    mouseHeld_[b] = false;
}

void InputState::PressKey(Key key) {
    const std::size_t k = Index(key);
    if (!keyHeld_[k]) keyDown_[k] = true;
    keyHeld_[k] = true;
}

void InputState::ReleaseKey(Key key) {
    const std::size_t k = Index(key);
    if (keyHeld_[k]) keyUp_[k] = true;
    keyHeld_[k] = false;
}

void InputState::ReleaseAllKeys() {
    for (int k = 0; k < kKeyCount; ++k) ReleaseKey(static_cast<Key>(k));
}

bool InputState::LiftPending(int fingerId) const {
    return std::any_of(pendingLifts_.begin(), pendingLifts_.end(),
                       [fingerId](const auto& p) { return p.first == fingerId; });
}

Touch* InputState::FindLive(int fingerId) {
    if (LiftPending(fingerId)) return nullptr;
    for (Touch& t : touches_) {
        if (t.fingerId == fingerId && !IsLifted(t.phase)) return &t;
    }
    return nullptr;
}

bool InputState::BeginTouch(int fingerId, Vector2 position) {
    if (FindLive(fingerId) != nullptr || LiftPending(fingerId)) return false;
    Touch t;
    t.fingerId = fingerId;
    t.phase = TouchPhase::Began;
    t.position = position;
    touches_.push_back(t);
    return true;
}

bool InputState::MoveTouch(int fingerId, Vector2 position) {
    Touch* t = FindLive(fingerId);
    if (t == nullptr) return false;
    if (t->phase != TouchPhase::Began) {
        t->deltaPosition += position - t->position;
        t->phase = TouchPhase::Moved;
    }
    t->position = position;
    return true;
}

bool InputState::Lift(int fingerId, TouchPhase phase, const Vector2* position) {
    Touch* t = FindLive(fingerId);
    if (t == nullptr) return false;
    if (position != nullptr) {
        if (t->phase != TouchPhase::Began) t->deltaPosition += *position - t->position;
        t->position = *position;
    }
    if (t->phase == TouchPhase::Began) {
        pendingLifts_.emplace_back(fingerId, phase);
    } else {
        t->phase = phase;
    }
    return true;
}

bool InputState::EndTouch(int fingerId, Vector2 position) {
    return Lift(fingerId, TouchPhase::Ended, &position);
}

bool InputState::CancelTouch(int fingerId) {
    return Lift(fingerId, TouchPhase::Canceled, nullptr);
}

void InputState::EndFrame() {
    backDown_ = false;
    mouseDown_.fill(false);
    mouseUp_.fill(false);
    mouseDelta_ = Vector2(0.0f);
    keyDown_.fill(false);
    keyUp_.fill(false);
    std::erase_if(touches_, [](const Touch& t) { return IsLifted(t.phase); });
    for (Touch& t : touches_) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = Vector2(0.0f);
        for (const auto& [finger, phase] : pendingLifts_) {
            if (finger == t.fingerId) t.phase = phase;
        }
    }
    pendingLifts_.clear();
}

}  // namespace Engine

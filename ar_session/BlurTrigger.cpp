/*
 * The trigger callbacks only record what they saw: enter and exit move a counter, stay sets a
 * flag. The per-frame step combines the two into one wanted state and passes it on when it differs
 * from the last.
 */
#include "ar_session/BlurTrigger.h"

#include <algorithm>
#include <cctype>

#include "platform/core/Log.h"
#include "platform/engine/SceneObject.h"

namespace CameraHelper {

bool BlurTrigger::Counts(const Engine::Collider* collider) {
    if (collider == nullptr || collider->sceneObject() == nullptr) return false;
    const std::string& tag = collider->sceneObject()->tag();
    // This form of std::equal also compares lengths, so a tag that merely begins with the valid
    // one does not match.
    return std::equal(tag.begin(), tag.end(), VALID_TAG.begin(), VALID_TAG.end(),
                      [](char a, char b) {
                          // std::tolower is undefined for negative char values other than EOF,
                          // hence the casts.
                          return std::tolower(static_cast<unsigned char>(a)) ==
                                 std::tolower(static_cast<unsigned char>(b));
                      });
}

void BlurTrigger::OnCreate() {
    if (GetComponent<Engine::Collider>() == nullptr)
        Engine::Log::Warning("BlurTrigger: no collider on the object; the blur never switches",
                             this);
}

void BlurTrigger::OnTriggerEnter(Engine::Collider& other) {
    if (Counts(&other)) ++_activeTriggerCount;
}

void BlurTrigger::OnTriggerExit(Engine::Collider& other) {
    if (Counts(&other)) --_activeTriggerCount;
}

void BlurTrigger::OnTriggerStay(Engine::Collider& other) {
    if (Counts(&other)) _triggerStay = true;
}

void BlurTrigger::OnFrame() {
    const bool wanted = _triggerStay || _activeTriggerCount > 0;
    if (wanted != _blurEnabled) {
        _blurEnabled = wanted;
        if (BlurOnCollisionPostProcessing* effect = blurOnCollisionPostProcessing.get())
            effect->SetEnabled(wanted);
    }
    // A stay report lasts for one frame step; in frames without a new one, the counter alone keeps
    // the blur on.
    _triggerStay = false;
}

}  // namespace CameraHelper

#pragma once
// Switches its blur effect on while the trigger collider on its object is inside a volume
// tagged "blurcollider" (any case), and off once it has left them all. It counts the volumes
// entered and not left, and a stay report since the last frame also keeps the blur on, so a
// missed enter cannot keep it off. The effect is switched only when the wanted state changes.
#include <string_view>

#include "ar_session/BlurOnCollisionPostProcessing.h"
#include "platform/engine/Component.h"
#include "platform/engine/SceneData.h"
#include "platform/physics/Collider.h"
#include "platform/physics/TriggerListener.h"

namespace CameraHelper {

class BlurTrigger : public Engine::Component, public Engine::TriggerListener {
public:
    static constexpr std::string_view VALID_TAG = "blurcollider";

    Engine::Ref<BlurOnCollisionPostProcessing> blurOnCollisionPostProcessing;

    static void DeclareFields(Engine::FieldSet<BlurTrigger>& f) {
        f("blurOnCollisionPostProcessing", &BlurTrigger::blurOnCollisionPostProcessing);
    }

    // A collider that exists and whose object's tag is "blurcollider", ignoring case.
    static bool Counts(const Engine::Collider* collider);

    int activeTriggerCount() const { return _activeTriggerCount; }
    bool blurEnabled() const { return _blurEnabled; }

protected:
    void OnCreate() override;
    void OnFrame() override;

private:
    void OnTriggerEnter(Engine::Collider& other) override;
    void OnTriggerStay(Engine::Collider& other) override;
    void OnTriggerExit(Engine::Collider& other) override;

    int _activeTriggerCount = 0;
    bool _triggerStay = false;
    bool _blurEnabled = false;
};

}  // namespace CameraHelper

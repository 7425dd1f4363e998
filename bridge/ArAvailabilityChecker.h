#pragma once
// Finds out once per run, at start-up, whether the device can run AR, so that the shell
// can answer the web application's "checkArAvailability". It uses the AR session
// component on its own object for this check alone and destroys that component when
// the answer is known.
//
// States and decisions: none (0) and checking availability (2) keep the check waiting;
// unsupported (1) ends it as not available; needs install (3), installing (4), ready (5),
// session initializing (6) and session tracking (7) end it as available.
#include <optional>

#include "platform/ar/ArTypes.h"
#include "platform/ar/Session.h"
#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/SceneData.h"

class ArAvailabilityChecker : public Engine::Component {
public:
    // Subscribes to the AR system's state changes, then enables the session component,
    // which starts the framework's availability check. Called once, by the shell.
    void StartCheck();
    // Whether the availability is known.
    bool CheckFinished() const { return _checkFinished; }
    // The answer; meaningful once CheckFinished() is true.
    bool IsAvailable() const { return _isAvailable; }

protected:
    void OnCreate() override;
    void OnDestroy() override;

private:
    // The decision for a state: empty while the check keeps waiting, else whether AR is
    // available. std::out_of_range for a value outside 0 to 7.
    static std::optional<bool> Decide(Engine::AR::SystemState state);
    void OnArSystemStateChanged(Engine::AR::SystemState state);
    void OnAvailabilityDetermined(bool isAvailable);

    bool _checkFinished = false;
    bool _isAvailable = false;
    Engine::Ref<Engine::AR::Session> _arSession;
    Engine::Connection _stateListener;
};

// Registers "ArAvailabilityChecker" (and the AR framework's types it needs).
void RegisterBridgeArTypes(Engine::TypeRegistry& registry);

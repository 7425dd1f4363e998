/*
 * Turns the AR framework's state changes into a single yes-or-no answer. `StartCheck` connects the
 * listener and enables the session; each reported state then goes through `Decide`, and one that
 * yields a decision stores the answer, ends the listening and destroys the session component.
 * `OnCreate` has to run before `StartCheck`, because it fills the session reference that
 * `StartCheck` enables.
 */
#include "bridge/ArAvailabilityChecker.h"

#include <stdexcept>
#include <string>

#include "platform/ar/ArFramework.h"
#include "platform/core/Log.h"
#include "platform/engine/SceneObject.h"

std::optional<bool> ArAvailabilityChecker::Decide(Engine::AR::SystemState state) {
    using S = Engine::AR::SystemState;
    switch (state) {
        case S::None:
        case S::CheckingAvailability:
            return std::nullopt;
        case S::Unsupported:
            return false;
        case S::NeedsInstall:
        case S::Installing:
        case S::Ready:
        case S::SessionInitializing:
        case S::SessionTracking:
            return true;
    }
    // Reached only by a value that matches no enumerator, such as 8 cast to the type.
    throw std::out_of_range("AR system state out of range: " +
                            std::to_string(static_cast<int>(state)));
}

void ArAvailabilityChecker::OnCreate() {
    _arSession.Reset(GetComponent<Engine::AR::Session>());
    if (!_arSession) {
        Engine::Log::Warning("ArAvailabilityChecker: no AR session component on the object", this);
    }
}

void ArAvailabilityChecker::OnDestroy() {
    // The listener captures `this`, so it must not stay connected once the component is gone.
    _stateListener.Disconnect();
}

void ArAvailabilityChecker::StartCheck() {
    // A repeated call while still listening adds no second listener.
    if (!_stateListener.connected()) {
        _stateListener = Engine::AR::Framework().StateChanged().AddListener(
            [this](const Engine::AR::SystemState& state) { OnArSystemStateChanged(state); });
    }
    if (Engine::AR::Session* session = _arSession.get()) session->SetEnabled(true);
}

void ArAvailabilityChecker::OnArSystemStateChanged(Engine::AR::SystemState state) {
    Engine::Log::Info("AR-State: " + std::string(Engine::AR::SystemStateName(state)), this);
    const std::optional<bool> decision = Decide(state);
    if (decision) OnAvailabilityDetermined(*decision);
}

void ArAvailabilityChecker::OnAvailabilityDetermined(bool isAvailable) {
    _isAvailable = isAvailable;
    _checkFinished = true;
    _stateListener.Disconnect();
    if (Engine::AR::Session* session = _arSession.get()) {
        session->SetEnabled(false);
        Engine::Destroy(session);
    }
    // Drops the reference to the component just handed to `Destroy`, so nothing here reaches it
    // again.
    _arSession.Reset();
}

void RegisterBridgeArTypes(Engine::TypeRegistry& registry) {
    Engine::AR::RegisterArTypes(registry);
    if (!registry.Find(typeid(ArAvailabilityChecker)))
        registry.Register<ArAvailabilityChecker>("ArAvailabilityChecker");
}

#pragma once
// A hidden gesture for testers: while three or more fingers are on the screen, the AR
// session on the same object is reset, in every frame.
#include "platform/ar/Session.h"
#include "platform/engine/Component.h"

class SecretReset : public Engine::Component {
protected:
    void OnCreate() override;
    void OnFrame() override;

private:
    Engine::Ref<Engine::AR::Session> _session;
};

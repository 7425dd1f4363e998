/*
 * Finds the session once at creation and polls the touch count in OnFrame.
 */
#include "ar_session/SecretReset.h"

#include "platform/core/Log.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/SceneObject.h"

void SecretReset::OnCreate() {
    _session.Reset(GetComponent<Engine::AR::Session>());
    if (!_session) Engine::Log::Warning("SecretReset: no AR session on the object", this);
}

void SecretReset::OnFrame() {
    // Two touches still return here; a third lets the reset through.
    if (Engine::Input::State().TouchCount() <= 2) return;
    if (Engine::AR::Session* session = _session.get()) session->Reset();
}

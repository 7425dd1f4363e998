#pragma once
// The blend system of characters whose speech moves bones only: it has no blendables of
// its own and is ready as soon as its settings are known (and after every change).
#include "platform/engine/SceneData.h"
#include "platform/lipsync/BlendSystem.h"

class BonesOnlyBlendSystem : public Engine::BlendSystem {
protected:
    void OnVariableChanged() override { isReady = true; }
};

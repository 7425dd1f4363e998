#pragma once
// The base of what a lip-sync component drives to move a character's face: blend shapes,
// bones, or both. A lip-sync component plays only while its blend system is ready.
// OnVariableChanged is the hook for a changed setting: it runs when the component is
// created (its settings have been read) and on every NotifyVariableChanged.
#include "platform/engine/Component.h"

namespace Engine {

class BlendSystem : public Component {
public:
    bool isReady = false;

    void NotifyVariableChanged() { OnVariableChanged(); }

protected:
    BlendSystem() = default;
    virtual void OnVariableChanged() {}
    void OnCreate() override { OnVariableChanged(); }
};

}  // namespace Engine

#pragma once
// One spoken line for a lip-sync component: how long it lasts. Its name is its object's
// name. Kept in scene data (an object per line) and named by timelines through their
// directors' scene references. The line's sound is not played on the desktop.
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/SceneData.h"

namespace Engine {

class LipSyncData : public Component {
public:
    float length = 0.0f;  // seconds

    const std::string& dataName() const { return objectName(); }

    static void DeclareFields(FieldSet<LipSyncData>& f) { f("length", &LipSyncData::length); }
};

}  // namespace Engine

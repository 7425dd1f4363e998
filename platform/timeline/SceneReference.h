#pragma once
// A clip asset's reference to a scene object, by name: the timeline asset cannot hold
// scene objects itself, so the director that plays it keeps the name-to-object table
// (its `sceneReferences`) and resolves the name when the graph is built.
// Scene data: the name as a string, "DefaultClip": "Hello".
#include <string>

#include "platform/engine/SceneData.h"
#include "platform/timeline/TimelineDirector.h"

namespace Engine {

template <class T>
struct SceneReference {
    std::string exposedName;

    // The component of type T that the director's table gives the name; none when the
    // name is empty, unknown, or names another type.
    T* Resolve(const TimelineDirector& director) const {
        if (exposedName.empty()) return nullptr;
        return dynamic_cast<T*>(director.GetReferenceValue(exposedName));
    }
};

template <class T>
struct FieldCodec<SceneReference<T>> {
    static void Read(const FieldValue& j, SceneReference<T>& out, LoadContext& ctx) {
        if (j.isNull()) {
            out.exposedName.clear();
            return;
        }
        FieldCodec<std::string>::Read(j, out.exposedName, ctx);
    }
};

}  // namespace Engine

#pragma once
// A component kept for the scenes that carry it: it has its two settings and does nothing.
#include "platform/engine/Component.h"
#include "platform/engine/SceneData.h"

class PinchZoom : public Engine::Component {
public:
    float perspectiveZoomSpeed = 0.5f;
    float orthoZoomSpeed = 0.5f;

    static void DeclareFields(Engine::FieldSet<PinchZoom>& f) {
        f("perspectiveZoomSpeed", &PinchZoom::perspectiveZoomSpeed);
        f("orthoZoomSpeed", &PinchZoom::orthoZoomSpeed);
    }
};

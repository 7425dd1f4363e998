#pragma once
// The base of the drawn user-interface elements (images and texts): a colour and
// whether the element catches pointer rays. Drawing comes with the renderer.
#include "platform/engine/Component.h"
#include "platform/engine/SceneData.h"
#include "platform/math/Math.h"

namespace Engine {

class Graphic : public Component {
public:
    Color color = Color::White();
    bool raycastTarget = true;

    static void DeclareFields(FieldSet<Graphic>& f) {
        f("color", &Graphic::color)("raycastTarget", &Graphic::raycastTarget);
    }

protected:
    Graphic() = default;
};

}  // namespace Engine

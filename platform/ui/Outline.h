#pragma once
// An outline round the glyphs of the text on the same object, so that it reads over any
// picture: the canvas drawer draws the glyphs in effectColor eight times, moved by
// effectDistance (canvas units, at least one screen pixel) to each side and corner, under
// the text. The outline's alpha is effectColor's times the glyph's and the canvas groups',
// so it fades with the text.
#include "platform/engine/Component.h"
#include "platform/engine/SceneData.h"
#include "platform/math/Math.h"

namespace Engine {

class Outline final : public Component {
public:
    Color effectColor = Color(0.0f, 0.0f, 0.0f, 1.0f);
    Vector2 effectDistance{2.0f, 2.0f};

    static void DeclareFields(FieldSet<Outline>& f) {
        f("effectColor", &Outline::effectColor)("effectDistance", &Outline::effectDistance);
    }
};

}  // namespace Engine

#pragma once
// A user-interface image: a sprite (by asset name; none draws a plain rectangle of the
// colour) and, for filled images, how much of it shows.
#include <string>

#include "platform/ui/Graphic.h"

namespace Engine {

enum class ImageType { Simple = 0, Sliced = 1, Tiled = 2, Filled = 3 };
enum class FillMethod { Horizontal = 0, Vertical = 1, Radial90 = 2, Radial180 = 3, Radial360 = 4 };

class Image final : public Graphic {
public:
    std::string sprite;
    ImageType imageType = ImageType::Simple;  // "type" names the component in scene data
    FillMethod fillMethod = FillMethod::Radial360;
    int fillOrigin = 0;
    bool fillClockwise = true;
    // Share of a filled image that shows, 0 to 1 (drawing clamps it).
    float fillAmount = 1.0f;
    bool preserveAspect = false;

    static void DeclareFields(FieldSet<Image>& f) {
        f("sprite", &Image::sprite)("imageType", &Image::imageType)("fillMethod",
                                                                    &Image::fillMethod);
        f("fillOrigin", &Image::fillOrigin)("fillClockwise", &Image::fillClockwise);
        f("fillAmount", &Image::fillAmount)("preserveAspect", &Image::preserveAspect);
    }
};

}  // namespace Engine

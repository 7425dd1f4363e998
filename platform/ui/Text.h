#pragma once
// A user-interface text element: the text, its font and size, where it sits in the
// rectangle and what happens to text that does not fit. With best fit the text is drawn
// at the largest size from resizeTextMaxSize down to resizeTextMinSize at which it fits
// its rectangle (see BestFitFontSize); fontSize is then not used.
#include <string>

#include "platform/ui/Graphic.h"

namespace Engine {

enum class TextAnchor {
    UpperLeft = 0,
    UpperCenter = 1,
    UpperRight = 2,
    MiddleLeft = 3,
    MiddleCenter = 4,
    MiddleRight = 5,
    LowerLeft = 6,
    LowerCenter = 7,
    LowerRight = 8,
};
enum class FontStyle { Normal = 0, Bold = 1, Italic = 2, BoldAndItalic = 3 };
// Wrap breaks lines at the rectangle's width; Overflow lets them run on.
enum class HorizontalWrapMode { Wrap = 0, Overflow = 1 };
// Truncate drops lines below the rectangle; Overflow lets them run on.
enum class VerticalWrapMode { Truncate = 0, Overflow = 1 };

class Text final : public Graphic {
public:
    std::string text;
    std::string font;  // font asset name; empty for the default font
    int fontSize = 14;
    FontStyle fontStyle = FontStyle::Normal;
    float lineSpacing = 1.0f;
    bool richText = true;
    TextAnchor alignment = TextAnchor::UpperLeft;
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
    bool resizeTextForBestFit = false;
    int resizeTextMinSize = 10;
    int resizeTextMaxSize = 40;

    static void DeclareFields(FieldSet<Text>& f) {
        f("text", &Text::text)("font", &Text::font)("fontSize", &Text::fontSize);
        f("fontStyle", &Text::fontStyle)("lineSpacing", &Text::lineSpacing);
        f("richText", &Text::richText)("alignment", &Text::alignment);
        f("horizontalOverflow", &Text::horizontalOverflow);
        f("verticalOverflow", &Text::verticalOverflow);
        f("resizeTextForBestFit", &Text::resizeTextForBestFit);
        f("resizeTextMinSize", &Text::resizeTextMinSize)("resizeTextMaxSize",
                                                         &Text::resizeTextMaxSize);
    }
};

}  // namespace Engine

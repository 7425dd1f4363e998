#pragma once
// Fonts for user-interface text: a TrueType file rasterised with stb_truetype into a glyph
// atlas per pixel size (Latin-1 and the common typographic marks: dashes, quotes, the
// ellipsis, the euro sign). Glyph metrics are in pixels, y up, from the baseline.
//
// Font names: empty for the default font (DejaVu Sans, from fonts-dejavu-core), a name
// for assets/fonts/<name>.ttf under the scene folder; bold uses the default bold face.
// A font that cannot be read gives none and is logged once.
#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/render/Texture.h"

namespace Engine {

struct Glyph {
    float advance = 0.0f;
    // The quad relative to the pen on the baseline, in pixels, y up.
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    // Atlas coordinates (texture space, v up).
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
    bool visible = false;
};

// One font file at one pixel size.
class FontAtlas {
public:
    // None when the file cannot be read or is not a font.
    static std::shared_ptr<FontAtlas> Load(const std::filesystem::path& file, int pixelSize);

    int pixelSize() const { return pixelSize_; }
    float ascent() const { return ascent_; }
    float descent() const { return descent_; }  // negative
    float lineGap() const { return lineGap_; }
    float lineHeight() const { return ascent_ - descent_ + lineGap_; }
    // The glyph of a code point; the replacement for one the atlas lacks ('?').
    const Glyph& Find(char32_t codePoint) const;
    const std::shared_ptr<Texture2D>& texture() const { return texture_; }

private:
    int pixelSize_ = 0;
    float ascent_ = 0, descent_ = 0, lineGap_ = 0;
    std::unordered_map<char32_t, Glyph> glyphs_;
    Glyph missing_;
    std::shared_ptr<Texture2D> texture_;
};

namespace Fonts {
// The atlas of a font name (see the top of this file) at a pixel size (clamped to 4..256).
std::shared_ptr<FontAtlas> Get(std::string_view name, bool bold, int pixelSize);
// Where the default font files are looked for.
std::filesystem::path DefaultFontFile(bool bold);
}  // namespace Fonts

// Decodes UTF-8; invalid bytes become U+FFFD.
std::u32string DecodeUtf8(std::string_view text);

}  // namespace Engine

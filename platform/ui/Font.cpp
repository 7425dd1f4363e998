/*
 * Rasterises TrueType files into glyph atlases and decodes the text that is looked up in them.
 * Fonts::Get picks a file, falling back to the default font, and keeps each loaded atlas in a
 * cache keyed by path and pixel size. On a miss FontAtlas::Load packs a fixed set of code points
 * into one square texture and records metrics and texture coordinates per glyph. Both convert from
 * stb's downward y to the upward y used here, and the texture rows and v coordinates have to be
 * flipped together.
 */
#include <stb/stb_rect_pack.h>
#include <stb/stb_truetype.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <set>

#include "platform/core/Log.h"
#include "platform/render/RenderAssets.h"
#include "platform/ui/Font.h"

namespace Engine {
namespace {

// An unreadable file gives an empty vector, which Load treats the same as an empty file.
std::vector<unsigned char> ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return {};
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The code points every atlas holds.
const std::vector<char32_t>& CodePoints() {
    static const std::vector<char32_t> points = [] {
        std::vector<char32_t> p;
        for (char32_t c = 32; c < 127; ++c) p.push_back(c);
        for (char32_t c = 160; c < 256; ++c) p.push_back(c);
        for (char32_t c : {0x2013, 0x2014, 0x2018, 0x2019, 0x201A, 0x201C, 0x201D, 0x201E, 0x2022,
                           0x2026, 0x20AC, 0xFFFD})
            p.push_back(c);
        return p;
    }();
    return points;
}

}  // namespace

std::shared_ptr<FontAtlas> FontAtlas::Load(const std::filesystem::path& file, int pixelSize) {
    const std::vector<unsigned char> data = ReadFile(file);
    if (data.empty()) return nullptr;
    stbtt_fontinfo info;
    if (!stbtt_InitFont(&info, data.data(), stbtt_GetFontOffsetForIndex(data.data(), 0)))
        return nullptr;
    auto atlas = std::shared_ptr<FontAtlas>(new FontAtlas());
    atlas->pixelSize_ = pixelSize;
    // Converts font units to pixels with the em square mapped to pixelSize; the glyph packing
    // below has to use the same mapping.
    const float scale = stbtt_ScaleForMappingEmToPixels(&info, static_cast<float>(pixelSize));
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
    atlas->ascent_ = ascent * scale;
    atlas->descent_ = descent * scale;
    atlas->lineGap_ = gap * scale;

    const std::vector<char32_t>& points = CodePoints();
    std::vector<int> codepoints(points.begin(), points.end());
    std::vector<stbtt_packedchar> packed(points.size());
    // Grow the atlas until every glyph fits.
    for (int side = 256; side <= 4096; side *= 2) {
        std::vector<unsigned char> alpha(static_cast<std::size_t>(side) * side, 0);
        stbtt_pack_context pack;
        // The padding of 1 keeps a pixel between neighbouring glyphs, so filtered sampling does
        // not pick up the next one.
        if (!stbtt_PackBegin(&pack, alpha.data(), side, side, 0, 1, nullptr)) return nullptr;
        stbtt_PackSetOversampling(&pack, 1, 1);
        stbtt_pack_range range{};
        // STBTT_POINT_SIZE makes stb size by the em square. A plain number would mean the height
        // from ascent to descent, and glyphs would not match the line metrics above.
        range.font_size = STBTT_POINT_SIZE(static_cast<float>(pixelSize));
        range.array_of_unicode_codepoints = codepoints.data();
        range.num_chars = static_cast<int>(codepoints.size());
        range.chardata_for_range = packed.data();
        const int ok = stbtt_PackFontRanges(&pack, data.data(), 0, &range, 1);
        stbtt_PackEnd(&pack);
        // Not everything fitted: the partial result is dropped and the next size, twice as wide
        // and high, starts from a cleared buffer.
        if (!ok) continue;
        // The atlas texture: white, the coverage in alpha, rows from the bottom.
        auto texture = std::make_shared<Texture2D>(side, side);
        std::vector<Color32> pixels(static_cast<std::size_t>(side) * side);
        for (int y = 0; y < side; ++y) {
            for (int x = 0; x < side; ++x) {
                // Row 0 from stb is the top, so at side 256 it goes to row 255.
                pixels[static_cast<std::size_t>(side - 1 - y) * side + x] = {
                    255, 255, 255, alpha[static_cast<std::size_t>(y) * side + x]};
            }
        }
        texture->SetPixels32(pixels);
        texture->Apply();
        texture->SetName(file.stem().string() + " " + std::to_string(pixelSize) + "px");
        atlas->texture_ = texture;
        const float inv = 1.0f / static_cast<float>(side);
        for (std::size_t i = 0; i < points.size(); ++i) {
            const stbtt_packedchar& p = packed[i];
            Glyph g;
            g.advance = p.xadvance;
            g.x0 = p.xoff;
            g.x1 = p.xoff2;
            // Negating also swaps the ends: yoff -10 and yoff2 2 become y1 = 10 and y0 = -2.
            g.y0 = -p.yoff2;  // stb's y runs down
            g.y1 = -p.yoff;
            g.u0 = p.x0 * inv;
            g.u1 = p.x1 * inv;
            // Matches the flipped rows: a box from y0 = 0 to y1 = 16 at side 256 gets v0 = 0.9375
            // and v1 = 1.
            g.v0 = 1.0f - p.y1 * inv;
            g.v1 = 1.0f - p.y0 * inv;
            // A glyph with an empty box has nothing to draw, but its advance still counts.
            g.visible = p.x1 > p.x0 && p.y1 > p.y0;
            atlas->glyphs_.emplace(points[i], g);
        }
        // '?' is among the packed code points, so at() finds it.
        atlas->missing_ = atlas->glyphs_.at(U'?');
        return atlas;
    }
    return nullptr;
}

const Glyph& FontAtlas::Find(char32_t codePoint) const {
    auto it = glyphs_.find(codePoint);
    return it == glyphs_.end() ? missing_ : it->second;
}

namespace Fonts {

std::filesystem::path DefaultFontFile(bool bold) {
    const char* name = bold ? "DejaVuSans-Bold.ttf" : "DejaVuSans.ttf";
    for (const char* folder : {"/usr/share/fonts/truetype/dejavu", "/usr/share/fonts/dejavu",
                               "/usr/local/share/fonts/dejavu"}) {
        const std::filesystem::path p = std::filesystem::path(folder) / name;
        if (std::filesystem::exists(p)) return p;
    }
    // Returns a path even when no file exists, which gives the warning in Get a name to report.
    return std::filesystem::path("/usr/share/fonts/truetype/dejavu") / name;
}

std::shared_ptr<FontAtlas> Get(std::string_view name, bool bold, int pixelSize) {
    // Clamped before the key is built, so sizes 1 and 4 share one atlas.
    pixelSize = std::clamp(pixelSize, 4, 256);
    std::filesystem::path file;
    if (!name.empty()) file = RenderAssets::Resolve("fonts/" + std::string(name) + ".ttf");
    // bold matters only here; a named font that is found ignores it.
    if (file.empty() || !std::filesystem::exists(file)) file = DefaultFontFile(bold);
    static std::map<std::pair<std::string, int>, std::shared_ptr<FontAtlas>> cache;
    static std::set<std::string> reported;
    const auto key = std::make_pair(file.string(), pixelSize);
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    auto atlas = FontAtlas::Load(file, pixelSize);
    if (!atlas) {
        // Failures are not cached, so each call tries the file again, while the set limits the
        // warning to one per path.
        if (reported.insert(file.string()).second)
            Log::Warning("Cannot read the font " + file.string() + "; texts are not drawn");
        return nullptr;
    }
    cache.emplace(key, atlas);
    return atlas;
}

}  // namespace Fonts

std::u32string DecodeUtf8(std::string_view text) {
    std::u32string out;
    out.reserve(text.size());
    const std::size_t n = text.size();
    for (std::size_t i = 0; i < n;) {
        const auto c = static_cast<unsigned char>(text[i]);
        std::size_t extra = 0;
        char32_t cp = c;
        if (c >= 0x80) {
            // The leading bits give the sequence length: 110 for two bytes, 1110 for three, 11110
            // for four. The mask keeps the payload bits.
            if ((c >> 5) == 6) {
                extra = 1;
                cp = c & 0x1F;
            } else if ((c >> 4) == 14) {
                extra = 2;
                cp = c & 0x0F;
            } else if ((c >> 3) == 30) {
                extra = 3;
                cp = c & 0x07;
            } else {
                out.push_back(0xFFFD);
                ++i;
                continue;
            }
        }
        // Checked first so the loop does not read past the end when the text stops inside a
        // sequence.
        bool valid = i + extra < n;
        for (std::size_t k = 1; valid && k <= extra; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            valid = (next & 0xC0) == 0x80;
            // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC, the
            // euro sign.
            cp = (cp << 6) | (next & 0x3F);
        }
        if (!valid) {
            out.push_back(0xFFFD);
            // Skips just the lead byte, so what follows is decoded afresh: C3 41 gives U+FFFD and
            // then 'A'.
            ++i;
            continue;
        }
        out.push_back(cp);
        i += extra + 1;
    }
    return out;
}

}  // namespace Engine

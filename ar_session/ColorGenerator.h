#pragma once
// The palette of the test tools: 14 colours handed out in turn, for ever.
#include <array>
#include <cstdint>

#include "platform/math/Math.h"

class ColorGenerator {
public:
    static constexpr std::size_t kColorCount = 14;

    ColorGenerator();

    // The colour at the current position, then the position moves on; after the 14th colour
    // the first comes again.
    Engine::Color GetNext();

    // Where the next colour is taken from, in [0, 14): the position wraps round, so handing
    // out colours for ever cannot overflow it.
    std::uint32_t Position() const { return _next; }

private:
    std::array<Engine::Color, kColorCount> _colors;
    std::uint32_t _next = 0;
};

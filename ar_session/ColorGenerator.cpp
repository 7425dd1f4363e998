/*
 * Hands out a fixed palette of opaque colours in a cycle; the position in the palette is the one
 * thing that changes.
 */
#include "ar_session/ColorGenerator.h"

ColorGenerator::ColorGenerator()
    : _colors{{
          {0.956f, 0.262f, 0.211f, 1.0f},
          {0.913f, 0.117f, 0.388f, 1.0f},
          {0.611f, 0.152f, 0.654f, 1.0f},
          {0.403f, 0.227f, 0.717f, 1.0f},
          {0.247f, 0.317f, 0.709f, 1.0f},
          {0.129f, 0.588f, 0.952f, 1.0f},
          {0.011f, 0.662f, 0.956f, 1.0f},
          {0.0f, 0.737f, 0.831f, 1.0f},
          {0.0f, 0.588f, 0.533f, 1.0f},
          {0.298f, 0.686f, 0.313f, 1.0f},
          {0.545f, 0.764f, 0.29f, 1.0f},
          {0.803f, 0.862f, 0.223f, 1.0f},
          {1.0f, 0.921f, 0.231f, 1.0f},
          {1.0f, 0.756f, 0.027f, 1.0f},
      }} {}

Engine::Color ColorGenerator::GetNext() {
    // Copied before the position moves: the first call returns entry 0 and leaves 1, and at 13,
    // (13 + 1) % 14 gives 0.
    const Engine::Color c = _colors[_next];
    _next = (_next + 1) % kColorCount;
    return c;
}

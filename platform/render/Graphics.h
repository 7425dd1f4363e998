#pragma once
// Drawing a texture into another through a material pass (image effects), and the record
// of such draws that tests read.
#include <functional>
#include <string>
#include <vector>

namespace Engine {

class Material;
class RenderTexture;
class Texture;

struct BlitRecord {
    int sourceWidth = 0;
    int sourceHeight = 0;
    int destinationWidth = 0;  // the target's size when the destination is the screen
    int destinationHeight = 0;
    bool toScreen = false;
    const Material* material = nullptr;
    std::string materialName;  // "" without a material
    int pass = -1;             // -1: every pass of the material in turn
};

namespace Graphics {

// Draws `source` over the whole of `destination` (none: the current camera's target)
// with the material's pass (-1: each pass in turn; without a material, a plain copy).
// The material's "_MainTex" is the source while it draws. Recorded in the blit record.
void Blit(Texture* source, RenderTexture* destination, Material* material = nullptr, int pass = -1);

// The blits of the last rendered frame, in order (the record starts anew with each
// frame the renderer draws).
const std::vector<BlitRecord>& Blits();
void ClearBlits();

// For the back end: who carries the blits out, and the size of "the screen" meanwhile.
using BlitHandler =
    std::function<void(Texture* source, RenderTexture* destination, Material* material, int pass)>;
void SetBlitHandler(BlitHandler handler, int screenWidth, int screenHeight);

}  // namespace Graphics
}  // namespace Engine

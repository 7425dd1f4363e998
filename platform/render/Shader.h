#pragma once
// Shaders as the scene data names them, and the process-wide table of shader property
// identifiers.
//
// A shader here is a description the back end draws with: its lighting, blending, render
// queue and number of passes. The known shaders:
//   "Standard"              lit (the scene's directional light and ambient), opaque
//   "Transparent"           lit, alpha blended (also "Standard/Transparent")
//   "Unlit"                 colour times main texture, opaque (also "Unlit/Color",
//                           "Unlit/Texture")
//   "Unlit/Transparent"     colour times main texture, alpha blended
//   "Skybox/Panoramic"      an equirectangular main texture around the camera
//   "Hidden/Blur"           two passes: 0 reduces and blurs, 1 blurs back to full size
//                           ("_BlurSize", in units of the picture's width)
//   "Line"                  the mesh-chain line layout, widened into camera-facing strips
//                           ("_WorldData": positions in world space when not 0)
//   "Projector/Shadow"      a projector's receiver pass: darkens by "_ShadowTex"
//   "UI/Default"            user-interface quads (vertex colour times main texture)
// An unknown name draws as "Standard" (Shader::Find logs a warning once per name).
#include <cstdint>
#include <string>
#include <string_view>

namespace Engine {

enum class ShaderLighting { Unlit, Lit };
enum class ShaderBlend { Opaque, Alpha, Multiply };
enum class ShaderKind { Surface, Sky, Blur, Line, ProjectorShadow, Ui };

// Render queues: lower draws first; from Transparent on, renderers are alpha blended and
// drawn back to front.
namespace RenderQueue {
inline constexpr int Background = 1000;
inline constexpr int Geometry = 2000;
inline constexpr int AlphaTest = 2450;
inline constexpr int Transparent = 3000;
inline constexpr int Overlay = 4000;
// Queues at or above this count as transparent.
inline constexpr int TransparentStart = 2500;
}  // namespace RenderQueue

struct ShaderInfo {
    std::string name;
    ShaderKind kind = ShaderKind::Surface;
    ShaderLighting lighting = ShaderLighting::Lit;
    ShaderBlend blend = ShaderBlend::Opaque;
    int renderQueue = RenderQueue::Geometry;
    int passCount = 1;
    bool known = true;  // false: an unknown name standing in for "Standard"
};

class Shader {
public:
    Shader() = delete;

    // The identifier of a property name, the same for the whole process; ids are small,
    // dense and never 0 for a non-empty name. The empty name has id 0.
    static int PropertyToID(std::string_view name);
    // The name behind an id ("" for an id never handed out).
    static const std::string& PropertyName(int id);

    // The description of a shader name (see the top of this file).
    static const ShaderInfo& Find(std::string_view name);
};

// Property ids the renderer itself uses.
namespace ShaderProperty {
int Color();      // "_Color"
int MainTex();    // "_MainTex"
int BlurSize();   // "_BlurSize"
int WorldData();  // "_WorldData"
int ShadowTex();  // "_ShadowTex"
}  // namespace ShaderProperty

}  // namespace Engine

#pragma once
// The narrow interface between what the scene asks to be drawn (FrameRenderer, the UI
// drawing) and a drawing back end (GlesBackend; a device back end later). A back end owns
// every GPU resource (buffers, textures, render targets, programs) and keeps them current
// with the CPU data it is given (by the meshes' dirty channels and the textures'
// versions); it draws one kind of thing per call.
//
// Coordinates: left-handed world space, y up; clip space as the camera's projection
// gives it; front faces clockwise. Targets: none is the surface the back end draws the
// engine's view into; a RenderTexture is drawn into its own GPU image.
#include <cstdint>
#include <span>
#include <vector>

#include "platform/math/Math.h"
#include "platform/render/Texture.h"

namespace Engine {

class Material;
class Mesh;
class RenderTexture;

struct DrawView {
    Matrix4x4 view{1.0f};
    Matrix4x4 projection{1.0f};
    Matrix4x4 viewProjection{1.0f};
    Vector3 cameraPosition{0.0f};
    Vector3 cameraRight{1.0f, 0.0f, 0.0f};
    Vector3 cameraUp{0.0f, 1.0f, 0.0f};
    Vector3 cameraForward{0.0f, 0.0f, 1.0f};
};

struct DrawLighting {
    bool hasLight = false;
    Vector3 direction{0.0f, -1.0f, 0.0f};  // the way the light travels
    Color color = Color::White();
    Color ambient{0.2f, 0.2f, 0.2f, 1.0f};
};

// A projected shadow that falls on a receiver: world to the shadow texture's [0, 1]
// square (z in [0, 1] inside the projector's reach).
struct ShadowProjection {
    Matrix4x4 worldToShadow{1.0f};
    const Texture* texture = nullptr;
};

inline constexpr int kMaxShadowsPerDraw = 2;

struct MeshDraw {
    const Mesh* mesh = nullptr;
    int subMesh = 0;
    const Material* material = nullptr;
    Matrix4x4 model{1.0f};
    std::span<const ShadowProjection> shadows;
};

struct LineVertex {
    Vector3 position{0.0f};
    Color32 color;
    Vector2 uv{0.0f};
};

// User-interface vertices in target pixels, the origin at the bottom-left corner.
struct UiVertex {
    Vector2 position{0.0f};
    Vector2 uv{0.0f};
    Color32 color;
};

// Consecutive triangles (three vertices each) with one texture (none: white).
struct UiBatch {
    const Texture* texture = nullptr;
    int firstVertex = 0;
    int vertexCount = 0;
};

struct RenderStats {
    int drawCalls = 0;
    int programChanges = 0;
    int textureBinds = 0;
    int meshUploads = 0;
    int textureUploads = 0;
    int uniformWrites = 0;  // values sent to the mesh program's uniforms
    void Reset() { *this = RenderStats(); }
};

class RenderBackend {
public:
    virtual ~RenderBackend() = default;

    // Starts a frame whose surface is width x height pixels (resizing it when needed);
    // deletes the GPU copies of released meshes and textures.
    virtual void BeginFrame(int width, int height) = 0;
    virtual void EndFrame() = 0;
    virtual int surfaceWidth() const = 0;
    virtual int surfaceHeight() const = 0;

    // Where the next draws go (none: the surface); the viewport becomes the whole target.
    virtual void SetTarget(RenderTexture* target) = 0;
    virtual void Clear(bool color, bool depth, const Color& clearColor) = 0;

    // A "Skybox/Panoramic" material's equirectangular main texture, around the camera,
    // behind everything.
    virtual void DrawSky(const Material& sky, const DrawView& view) = 0;
    // A mesh's sub-mesh with a material: surface shaders (lit or unlit, opaque or
    // blended, with projected shadows) and the "Line" layout.
    virtual void DrawMesh(const MeshDraw& draw, const DrawView& view,
                          const DrawLighting& lighting) = 0;
    // Triangles of a camera-facing strip built on the CPU, unlit, alpha blended.
    virtual void DrawLineStrip(std::span<const LineVertex> vertices,
                               std::span<const std::uint32_t> indices, const Material& material,
                               const DrawView& view) = 0;
    // Clears `target` to white and draws the casters' silhouettes in `shadowColor`.
    virtual void DrawShadowCasters(RenderTexture& target, std::span<const MeshDraw> casters,
                                   const Matrix4x4& viewProjection, const Color& shadowColor) = 0;
    // `source` over the whole of `destination` (none: the current camera's target) with a
    // material pass (-1 every pass in turn; no material: a copy).
    virtual void Blit(Texture* source, RenderTexture* destination, Material* material,
                      int pass) = 0;
    // Sets what Blit draws into when given no destination.
    virtual void SetScreenTarget(RenderTexture* target) = 0;
    // User-interface triangles over the current target, alpha blended, no depth.
    virtual void DrawUi(std::span<const UiVertex> vertices, std::span<const UiBatch> batches) = 0;

    // The surface's pixels, RGBA8, rows from the bottom.
    virtual std::vector<std::uint8_t> ReadSurfacePixels() = 0;
    // The pixels of a render texture, the same way.
    virtual std::vector<std::uint8_t> ReadPixels(RenderTexture& texture) = 0;

    virtual const RenderStats& stats() const = 0;
};

}  // namespace Engine

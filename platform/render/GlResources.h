#pragma once
// The GPU copies of meshes, textures and render textures, keyed by their ids and kept
// current: a mesh's dirty channels are uploaded when it is next drawn, a texture whose
// version changed is uploaded again, and copies of released meshes and textures are
// deleted at the start of a frame. The copies belong to the render world of the runtime
// whose frames are drawn (RenderWorld.h): their releases are queued there.
//
// Vertex attribute locations shared by every program: 0 position, 1 normal, 2 uv0,
// 3 uv1, 4 colour (normalised bytes). A mesh without a channel leaves its attribute off,
// and the program then reads the generic value (normal up, uv 0, colour white).
#include <GLES3/gl3.h>

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/render/GlState.h"
#include "platform/render/RenderBackend.h"

namespace Engine {

struct GpuReleaseQueue;
class Mesh;
class Texture;
class RenderTexture;

namespace GlAttribute {
inline constexpr GLuint Position = 0;
inline constexpr GLuint Normal = 1;
inline constexpr GLuint Uv0 = 2;
inline constexpr GLuint Uv1 = 3;
inline constexpr GLuint Color = 4;
}  // namespace GlAttribute

class GlResources {
public:
    struct GpuMesh {
        GLuint vao = 0;
        GLuint buffers[5] = {};  // by attribute location
        GLuint indices = 0;
        GLenum indexType = GL_UNSIGNED_SHORT;
        std::vector<GLsizei> counts;    // per sub-mesh
        std::vector<GLintptr> offsets;  // per sub-mesh, bytes
        bool has[5] = {};
    };
    struct Target {
        GLuint framebuffer = 0;
        GLuint color = 0;
        GLuint depth = 0;
        int width = 0;
        int height = 0;
    };

    GlResources(RenderStats& stats, GlState& state);
    ~GlResources();
    GlResources(const GlResources&) = delete;
    GlResources& operator=(const GlResources&) = delete;

    // The mesh's GPU copy, its dirty channels uploaded first.
    const GpuMesh& MeshFor(const Mesh& mesh);
    // The GL texture to sample for a texture (none or destroyed: 1 x 1 white).
    GLuint TextureFor(const Texture* texture);
    // The framebuffer of a render texture, made (or remade at a new size) as needed; the
    // framebuffer bound before stays bound.
    const Target& TargetFor(RenderTexture& texture);
    // Deletes the copies of meshes and textures that were released (in the current render
    // world, and in the one of the frame before if that was another).
    void DeleteReleased();
    GLuint white() const { return white_; }

    // Sets the generic attribute values that missing channels read.
    static void SetGenericAttributes();

private:
    struct GpuTexture {
        GLuint id = 0;
        std::uint64_t version = 0;
    };
    void Upload(const Mesh& mesh, GpuMesh& gpu);
    void DeleteReleased(GpuReleaseQueue& queue);

    RenderStats& stats_;
    GlState& state_;
    std::shared_ptr<GpuReleaseQueue> releases_;  // the current frame's world's
    std::unordered_map<std::uint64_t, GpuMesh> meshes_;
    std::unordered_map<std::uint64_t, GpuTexture> textures_;
    std::unordered_map<std::uint64_t, Target> targets_;
    std::vector<std::uint16_t> shortIndices_;
    std::vector<std::uint32_t> longIndices_;
    GLuint white_ = 0;
};

}  // namespace Engine

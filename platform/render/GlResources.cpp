/*
 * Keeps the GPU copies of meshes, textures and render textures, keyed by object id, and creates or
 * refreshes them when a draw asks. MeshFor and TextureFor compare dirty flags or versions and
 * upload only when something changed; TargetFor rebuilds a framebuffer when its size no longer
 * fits. Deletion runs the other way: ids arrive in a release queue, and DeleteReleased frees what
 * was stored under them. Bindings go through the shared GlState where possible, which has to be
 * told to forget names that are deleted.
 */
#include "platform/render/GlResources.h"

#include "platform/render/Mesh.h"
#include "platform/render/RenderWorld.h"
#include "platform/render/Texture.h"

namespace Engine {
namespace {

// The texture unit used for uploads, which no program samples.
constexpr int kScratchUnit = 7;

void DeleteMesh(GlResources::GpuMesh& m) {
    glDeleteBuffers(5, m.buffers);
    if (m.indices) glDeleteBuffers(1, &m.indices);
    if (m.vao) glDeleteVertexArrays(1, &m.vao);
}

// Resetting to a default Target puts framebuffer back to 0, which TargetFor reads as not built
// yet.
void DeleteTarget(GlResources::Target& t) {
    if (t.framebuffer) glDeleteFramebuffers(1, &t.framebuffer);
    if (t.color) glDeleteTextures(1, &t.color);
    if (t.depth) glDeleteRenderbuffers(1, &t.depth);
    t = GlResources::Target();
}

// Works on the texture bound to the active unit, so the caller binds it first. Without mipmaps the
// minifying filter must be a plain one: GL's default expects a full mip chain and would treat the
// texture as incomplete.
void ApplySampling(const Texture& t, bool mipmaps) {
    const bool point = t.filterMode == FilterMode::Point;
    const GLint mag = point ? GL_NEAREST : GL_LINEAR;
    const GLint min = mipmaps ? (point ? GL_NEAREST_MIPMAP_NEAREST : GL_LINEAR_MIPMAP_LINEAR) : mag;
    const GLint wrap = t.wrapMode == TextureWrapMode::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, min);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, mag);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
}

// Needs the mesh's vertex array bound, since that is where the pointer and the enabled flag are
// stored. An empty channel is switched off, and the shader then reads the constant set by
// SetGenericAttributes.
template <class T>
void Channel(GLuint buffer, GLuint location, const std::vector<T>& data, GLint components,
             GLenum type, GLboolean normalised, GLenum usage) {
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(T)),
                 data.empty() ? nullptr : data.data(), usage);
    if (data.empty()) {
        glDisableVertexAttribArray(location);
    } else {
        glVertexAttribPointer(location, components, type, normalised, 0, nullptr);
        glEnableVertexAttribArray(location);
    }
}

}  // namespace

GlResources::GlResources(RenderStats& stats, GlState& state)
    : stats_(stats), state_(state), releases_(RenderWorld::Current().releases) {
    // One white pixel stands in for absent textures; multiplying by it changes nothing, so the
    // shaders need no untextured variant.
    glGenTextures(1, &white_);
    glBindTexture(GL_TEXTURE_2D, white_);
    const std::uint8_t pixel[4] = {255, 255, 255, 255};
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
}

GlResources::~GlResources() {
    for (auto& [id, m] : meshes_) DeleteMesh(m);
    for (auto& [id, t] : textures_) glDeleteTextures(1, &t.id);
    for (auto& [id, t] : targets_) DeleteTarget(t);
    glDeleteTextures(1, &white_);
}

// These constants belong to the context and not to a vertex array, so one call serves every mesh.
// A mesh without colours draws white, and one without normals gets (0,1,0).
void GlResources::SetGenericAttributes() {
    glVertexAttrib3f(GlAttribute::Normal, 0.0f, 1.0f, 0.0f);
    glVertexAttrib4f(GlAttribute::Uv0, 0.0f, 0.0f, 0.0f, 0.0f);
    glVertexAttrib4f(GlAttribute::Uv1, 0.0f, 0.0f, 0.0f, 0.0f);
    glVertexAttrib4f(GlAttribute::Color, 1.0f, 1.0f, 1.0f, 1.0f);
}

const GlResources::GpuMesh& GlResources::MeshFor(const Mesh& mesh) {
    GpuMesh& gpu = meshes_[mesh.id()];
    // A new map entry has vao 0, so the GL names are made once per mesh id.
    if (gpu.vao == 0) {
        glGenVertexArrays(1, &gpu.vao);
        glGenBuffers(5, gpu.buffers);
        glGenBuffers(1, &gpu.indices);
    }
    if (mesh.dirtyChannels() != 0) Upload(mesh, gpu);
    return gpu;
}

void GlResources::Upload(const Mesh& mesh, GpuMesh& gpu) {
    const std::uint32_t dirty = mesh.dirtyChannels();
    const GLenum usage = mesh.isDynamic() ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW;
    // Must come first: the attribute pointers and the index buffer bound below are recorded in
    // this vertex array.
    state_.BindVertexArray(gpu.vao);
    if (dirty & kChannelPositions)
        Channel(gpu.buffers[0], GlAttribute::Position, mesh.vertices(), 3, GL_FLOAT, GL_FALSE,
                usage);
    if (dirty & kChannelNormals)
        Channel(gpu.buffers[1], GlAttribute::Normal, mesh.normals(), 3, GL_FLOAT, GL_FALSE, usage);
    if (dirty & kChannelUv0)
        Channel(gpu.buffers[2], GlAttribute::Uv0, mesh.uv(0), 4, GL_FLOAT, GL_FALSE, usage);
    if (dirty & kChannelUv1)
        Channel(gpu.buffers[3], GlAttribute::Uv1, mesh.uv(1), 4, GL_FLOAT, GL_FALSE, usage);
    if (dirty & kChannelColors)
        Channel(gpu.buffers[4], GlAttribute::Color, mesh.colors32(), 4, GL_UNSIGNED_BYTE, GL_TRUE,
                usage);
    gpu.has[0] = !mesh.vertices().empty();
    gpu.has[1] = !mesh.normals().empty();
    gpu.has[2] = !mesh.uv(0).empty();
    gpu.has[3] = !mesh.uv(1).empty();
    gpu.has[4] = !mesh.colors32().empty();
    // All submeshes share one index buffer. Lists of 6 and 3 indices give counts 6 and 3, with
    // byte offsets 0 and 12 for 16-bit indices or 0 and 24 for 32-bit ones.
    if (dirty & kChannelIndices) {
        const bool shortIndices = mesh.indexFormat() == IndexFormat::UInt16;
        gpu.indexType = shortIndices ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT;
        gpu.counts.clear();
        gpu.offsets.clear();
        shortIndices_.clear();
        longIndices_.clear();
        for (int s = 0; s < mesh.subMeshCount(); ++s) {
            const auto& list = mesh.GetTriangles(s);
            const std::size_t first = shortIndices ? shortIndices_.size() : longIndices_.size();
            gpu.offsets.push_back(static_cast<GLintptr>(first * (shortIndices ? 2 : 4)));
            gpu.counts.push_back(static_cast<GLsizei>(list.size()));
            if (shortIndices) {
                // The cast keeps the low 16 bits, so a mesh in this format must hold its indices
                // below 65536.
                for (std::uint32_t i : list) shortIndices_.push_back(static_cast<std::uint16_t>(i));
            } else {
                longIndices_.insert(longIndices_.end(), list.begin(), list.end());
            }
        }
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.indices);
        if (shortIndices) {
            glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(shortIndices_.size() * 2),
                         shortIndices_.empty() ? nullptr : shortIndices_.data(), usage);
        } else {
            glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(longIndices_.size() * 4),
                         longIndices_.empty() ? nullptr : longIndices_.data(), usage);
        }
    }
    // Clearing the flags lets the next MeshFor skip the upload. The mesh is also given the queue
    // that DeleteReleased reads.
    const_cast<Mesh&>(mesh).ClearDirty();
    const_cast<Mesh&>(mesh).MarkUploaded(releases_);
    ++stats_.meshUploads;
}

// Returns a name that can be bound in every case. Render textures go to TargetFor; other textures
// are uploaded when their version differs from the stored one.
GLuint GlResources::TextureFor(const Texture* texture) {
    if (texture == nullptr || texture->IsDestroyed() || texture->width() <= 0) return white_;
    if (auto* rt = dynamic_cast<const RenderTexture*>(texture)) {
        return TargetFor(const_cast<RenderTexture&>(*rt)).color;
    }
    const auto* t2 = static_cast<const Texture2D*>(texture);
    GpuTexture& gpu = textures_[texture->id()];
    if (gpu.id != 0 && gpu.version == texture->version()) return gpu.id;
    // With no pixels to send, the earlier upload stays in use, or white if there was none.
    if (t2->pixels().empty()) return gpu.id != 0 ? gpu.id : white_;
    if (gpu.id == 0) glGenTextures(1, &gpu.id);
    // Uploading on the scratch unit leaves units 0 to 2, which the draws sample, as they were.
    state_.BindTexture(kScratchUnit, gpu.id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t2->width(), t2->height(), 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, t2->pixels().data());
    if (t2->mipChain()) glGenerateMipmap(GL_TEXTURE_2D);
    ApplySampling(*t2, t2->mipChain());
    gpu.version = texture->version();
    const_cast<Texture2D*>(t2)->Uploaded(releases_);
    ++stats_.textureUploads;
    return gpu.id;
}

// Reuses the target while its size matches and the texture still counts as created, and otherwise
// builds it anew with undefined contents.
const GlResources::Target& GlResources::TargetFor(RenderTexture& texture) {
    Target& t = targets_[texture.id()];
    if (t.framebuffer != 0 && t.width == texture.width() && t.height == texture.height() &&
        texture.IsCreated())
        return t;
    DeleteTarget(t);
    // GL may hand out a deleted texture name again, and a binding remembered under the old name
    // would then pass for the new texture.
    state_.ForgetTextures();
    GLint previous = 0;
    // TextureFor can lead here in the middle of a draw, so the caller's framebuffer is noted and
    // bound again at the end.
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    texture.Create();
    texture.MarkUploaded(releases_);
    t.width = std::max(1, texture.width());
    t.height = std::max(1, texture.height());
    glGenTextures(1, &t.color);
    state_.BindTexture(kScratchUnit, t.color);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t.width, t.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 nullptr);
    ApplySampling(texture, false);
    glGenFramebuffers(1, &t.framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, t.framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.color, 0);
    if (texture.depthBits() > 0) {
        glGenRenderbuffers(1, &t.depth);
        glBindRenderbuffer(GL_RENDERBUFFER, t.depth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, t.width, t.height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, t.depth);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    return t;
}

// Empties the queue held so far before moving to the current RenderWorld's, so releases still
// waiting in the old one are not lost when the world changes.
void GlResources::DeleteReleased() {
    DeleteReleased(*releases_);
    const std::shared_ptr<GpuReleaseQueue>& current = RenderWorld::Current().releases;
    if (current != releases_) {
        releases_ = current;
        DeleteReleased(*releases_);
    }
}

void GlResources::DeleteReleased(GpuReleaseQueue& queue) {
    for (std::uint64_t id : queue.meshes) {
        auto it = meshes_.find(id);
        // An id with nothing stored under it is passed over.
        if (it == meshes_.end()) continue;
        // The vertex array may be the one bound now, so it is forgotten before its name is freed
        // for reuse.
        state_.ForgetVertexArray();
        DeleteMesh(it->second);
        meshes_.erase(it);
    }
    queue.meshes.clear();
    // Plain and render textures share this list, so each id is looked up in both maps.
    for (std::uint64_t id : queue.textures) {
        if (auto it = textures_.find(id); it != textures_.end()) {
            glDeleteTextures(1, &it->second.id);
            textures_.erase(it);
            state_.ForgetTextures();
        }
        if (auto it = targets_.find(id); it != targets_.end()) {
            DeleteTarget(it->second);
            targets_.erase(it);
        }
    }
    queue.textures.clear();
}

}  // namespace Engine

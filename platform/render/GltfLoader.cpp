// tinygltf's implementation is compiled here with its image and file-writing parts off;
// the file is built with warnings off (third-party code, set in CMakeLists.txt).
#define TINYGLTF_IMPLEMENTATION
#define TINYGLTF_NO_STB_IMAGE
#define TINYGLTF_NO_STB_IMAGE_WRITE
#define TINYGLTF_NO_EXTERNAL_IMAGE
#include <tiny_gltf.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <span>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/render/GltfLoader.h"
#include "platform/render/Mesh.h"

namespace Engine {
namespace {

// A model file or a buffer file it names: larger ones are refused.
constexpr std::uintmax_t kMaxFileBytes = 64u << 20;
// JSON nested deeper than this is refused before it is parsed (the parser's reading of
// extras recurses once per level).
constexpr int kMaxJsonDepth = 64;
// Primitives may share their accessors, so what a mesh holds is not bounded by the file's
// size: these bound it (a mesh's vertices, its indices, and its vertices times its morph
// targets).
constexpr std::size_t kMaxVertices = std::size_t{1} << 22;
constexpr std::size_t kMaxIndices = std::size_t{1} << 24;
// Compared with vertices times targets: a mesh of 100000 vertices may have at most 167 targets.
constexpr std::size_t kMaxMorphValues = std::size_t{1} << 24;

// Reports success without decoding anything: only geometry is taken from the model, so a file must
// not fail because of its images.
bool IgnoreImage(tinygltf::Image*, const int, std::string*, std::string*, int, int,
                 const unsigned char*, int, void*) {
    return true;
}

// ---- files a .gltf names -------------------------------------------------------------------

// Buffer files are read only from the model's own folder (no way out through "..", an
// absolute name or a link), only regular files, and only up to kMaxFileBytes.
struct BufferFolder {
    std::filesystem::path folder;  // canonical; empty: no files at all
};

// Returns the canonical path of a buffer file that may be read, or an empty path when it may not;
// BufferFileExists and ReadBufferFile both decide by it. The data pointer is the BufferFolder
// given to SetFsCallbacks.
std::filesystem::path InsideFolder(const std::string& name, void* data) {
    const auto* where = static_cast<const BufferFolder*>(data);
    if (where == nullptr || where->folder.empty()) return {};
    std::error_code ec;
    // Resolves links and "..", and fails for a file that does not exist, so the comparison below
    // sees the real location.
    const std::filesystem::path file = std::filesystem::canonical(name, ec);
    if (ec) return {};
    // Compares whole path components, not characters: with the folder /models/a, the file
    // /models/a/x.bin passes and /models/ab/x.bin does not.
    if (std::mismatch(where->folder.begin(), where->folder.end(), file.begin(), file.end()).first !=
        where->folder.end())
        return {};
    // A query that fails sets ec, which refuses the file as well.
    if (!std::filesystem::is_regular_file(file, ec) ||
        std::filesystem::file_size(file, ec) > kMaxFileBytes || ec)
        return {};
    return file;
}

bool BufferFileExists(const std::string& name, void* data) {
    return !InsideFolder(name, data).empty();
}

// Stands in for the expansion of paths: names pass through unchanged, so neither "~" nor a
// variable in them is replaced.
std::string KeepName(const std::string& name, void*) {
    return name;
}

// Checks the name again instead of relying on an earlier BufferFileExists call. The reason is
// appended to err, which may already hold text.
bool ReadBufferFile(std::vector<unsigned char>* out, std::string* err, const std::string& name,
                    void* data) {
    const std::filesystem::path file = InsideFolder(name, data);
    std::ifstream in(file, std::ios::binary);
    if (file.empty() || !in) {
        if (err) *err += "cannot read the buffer file " + name + "\n";
        return false;
    }
    out->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

// Fills the callback for writing files, which loading does not need, and reports failure if it is
// called.
bool WriteNothing(std::string*, const std::string&, const std::vector<unsigned char>&, void*) {
    return false;
}

// ---- the document --------------------------------------------------------------------------

// How deep the JSON text nests its lists and objects (strings skipped).
int JsonDepth(std::string_view text) {
    // The text [{"a":[1]},[2]] gives 3: depth falls again at each closing bracket while deepest
    // keeps the highest value.
    int depth = 0, deepest = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            // Steps over the escaped character, so that \" does not end the string.
            if (c == '\\') {
                ++i;
            } else if (c == '"') {
                inString = false;
            }
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            deepest = std::max(deepest, ++depth);
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return deepest;
}

// Reads little-endian whatever the host's byte order: the hex bytes 2C 01 00 00 give 300.
std::uint32_t ReadU32(const unsigned char* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

// The JSON text of a .gltf, or of a .glb's first chunk (empty when the container is not
// sound; the parser then says why).
std::string_view JsonText(std::span<const unsigned char> bytes, bool binary) {
    const auto* chars = reinterpret_cast<const char*>(bytes.data());
    if (!binary) return {chars, bytes.size()};
    // A .glb has a 12-byte header, then the first chunk's length at byte 12, its type at 16 and
    // its data from 20. The size is checked first so that the subtractions below cannot wrap.
    if (bytes.size() < 20) return {};
    const std::uint32_t length = ReadU32(bytes.data() + 12);
    // A file of 64 bytes leaves room for a chunk of at most 44.
    if (length > bytes.size() - 20) return {};
    return {chars + 20, length};
}

// ---- accessors -----------------------------------------------------------------------------

// What an accessor may hold where it is used.
struct Allowed {
    std::initializer_list<int> types;           // TINYGLTF_TYPE_*
    std::initializer_list<int> componentTypes;  // TINYGLTF_COMPONENT_TYPE_*
};
constexpr int kFloat = TINYGLTF_COMPONENT_TYPE_FLOAT;
constexpr int kUByte = TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE;
constexpr int kUShort = TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT;
constexpr int kUInt = TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT;
// Integer components are accepted where the loader converts them; positions, normals, morph deltas
// and matrices must be floats.
const Allowed kVec3 = {{TINYGLTF_TYPE_VEC3}, {kFloat}};
const Allowed kTexCoord = {{TINYGLTF_TYPE_VEC2}, {kFloat, kUByte, kUShort}};
const Allowed kColor = {{TINYGLTF_TYPE_VEC3, TINYGLTF_TYPE_VEC4}, {kFloat, kUByte, kUShort}};
const Allowed kJoints = {{TINYGLTF_TYPE_VEC4}, {kUByte, kUShort}};
const Allowed kWeights = {{TINYGLTF_TYPE_VEC4}, {kFloat, kUByte, kUShort}};
const Allowed kIndices = {{TINYGLTF_TYPE_SCALAR}, {kUByte, kUShort, kUInt}};
const Allowed kMatrices = {{TINYGLTF_TYPE_MAT4}, {kFloat}};

bool Contains(std::initializer_list<int> list, int value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

// An accessor's elements, checked against the file: where the first one starts, how far
// apart they are, and what each holds.
struct Elements {
    // Points into the model's buffer and is not a copy, so it is valid only as long as the model
    // is.
    const unsigned char* first = nullptr;
    std::size_t count = 0;
    // Bytes from the start of one element to the start of the next; larger than an element when
    // attributes are interleaved.
    std::size_t stride = 0;
    int components = 0;
    int componentType = 0;
    int componentSize = 0;
    bool normalized = false;
};

// Locates accessor `index`; the reason when the file does not hold what it says.
std::string Locate(const tinygltf::Model& model, int index, const Allowed& allowed, Elements& out) {
    const auto have = [](std::size_t n, const char* what) {
        return " (the file has " + std::to_string(n) + " " + what + ")";
    };
    // The chain from accessor to buffer view to buffer is followed link by link, each index being
    // checked before it is used, and the first broken link is reported. The caller may use the
    // elements only when the returned text is empty.
    if (index < 0 || static_cast<std::size_t>(index) >= model.accessors.size())
        return "accessor " + std::to_string(index) + " does not exist" +
               have(model.accessors.size(), "accessors");
    const tinygltf::Accessor& a = model.accessors[static_cast<std::size_t>(index)];
    const std::string name = "accessor " + std::to_string(index);
    if (a.sparse.isSparse) return name + " is sparse, which is not supported";
    if (!Contains(allowed.types, a.type)) return name + " has an element type not allowed here";
    if (!Contains(allowed.componentTypes, a.componentType))
        return name + " has component type " + std::to_string(a.componentType) +
               ", not allowed here";
    if (a.bufferView < 0) return name + " has no buffer view";
    if (static_cast<std::size_t>(a.bufferView) >= model.bufferViews.size())
        return name + " names buffer view " + std::to_string(a.bufferView) +
               ", which does not exist" + have(model.bufferViews.size(), "buffer views");
    const tinygltf::BufferView& view = model.bufferViews[static_cast<std::size_t>(a.bufferView)];
    const std::string viewName = "buffer view " + std::to_string(a.bufferView);
    if (view.buffer < 0 || static_cast<std::size_t>(view.buffer) >= model.buffers.size())
        return viewName + " names buffer " + std::to_string(view.buffer) +
               ", which does not exist" + have(model.buffers.size(), "buffers");
    const std::vector<unsigned char>& data =
        model.buffers[static_cast<std::size_t>(view.buffer)].data;
    // Subtracting after the first test avoids adding offset and length, a sum that could wrap for
    // huge values in the file.
    if (view.byteOffset > data.size() || view.byteLength > data.size() - view.byteOffset)
        return viewName + " covers bytes " + std::to_string(view.byteOffset) + " to " +
               std::to_string(view.byteOffset + view.byteLength) + " of buffer " +
               std::to_string(view.buffer) + ", which has " + std::to_string(data.size());

    out.components = tinygltf::GetNumComponentsInType(static_cast<std::uint32_t>(a.type));
    out.componentSize =
        tinygltf::GetComponentSizeInBytes(static_cast<std::uint32_t>(a.componentType));
    out.componentType = a.componentType;
    out.normalized = a.normalized;
    out.count = a.count;
    const std::size_t element =
        static_cast<std::size_t>(out.components) * static_cast<std::size_t>(out.componentSize);
    // A stride of 0 in the view means tightly packed: a VEC3 of floats then advances by 3 * 4 = 12
    // bytes.
    out.stride = view.byteStride != 0 ? view.byteStride : element;
    // Besides refusing overlapping elements, this keeps the stride above 0 for the division below.
    if (out.stride < element)
        return viewName + " has a stride of " + std::to_string(out.stride) +
               " bytes, less than the element size of " + name + " (" + std::to_string(element) +
               ")";
    // The elements must lie inside the view: offset + (count - 1) * stride + element.
    const std::size_t room = a.byteOffset <= view.byteLength ? view.byteLength - a.byteOffset : 0;
    // Dividing avoids the product count * stride, which could overflow. With 48 bytes of room,
    // 12-byte elements and a stride of 16, (48 - 12) / 16 = 2, so 3 elements fit and a count of 4
    // is refused. An accessor with no elements passes.
    if (a.count > 0 && (a.byteOffset > view.byteLength || room < element ||
                        (a.count - 1) > (room - element) / out.stride))
        return name + " reads " + std::to_string(a.count) + " elements of " +
               std::to_string(element) + " bytes " + std::to_string(out.stride) +
               " apart from byte " + std::to_string(a.byteOffset) + " of " + viewName +
               ", which has " + std::to_string(view.byteLength);
    out.first = data.data() + view.byteOffset + a.byteOffset;
    return {};
}

// Component `c` of element `i` as a float (normalised integers scaled to [0, 1]).
float Component(const Elements& e, std::size_t i, int c) {
    const unsigned char* q =
        e.first + e.stride * i +
        static_cast<std::size_t>(c) * static_cast<std::size_t>(e.componentSize);
    switch (e.componentType) {
        case kFloat: {
            float v;
            // Copied byte by byte because q need not be aligned for a float.
            std::memcpy(&v, q, 4);
            return v;
        }
        case kUByte:
            // A normalised 51 becomes 0.2; without the flag it stays 51, which is the form joint
            // numbers need.
            return e.normalized ? *q / 255.0f : *q;
        case kUShort: {
            std::uint16_t s;
            std::memcpy(&s, q, 2);
            return e.normalized ? s / 65535.0f : s;
        }
        default: {
            std::uint32_t u;
            std::memcpy(&u, q, 4);
            return static_cast<float>(u);
        }
    }
}

// Finds the element as Component does but keeps whole integers: a float holds every integer
// exactly only up to 2^24, and an index in the file can be larger.
std::uint32_t Index(const Elements& e, std::size_t i) {
    const unsigned char* q = e.first + e.stride * i;
    switch (e.componentType) {
        case kUByte:
            return *q;
        case kUShort: {
            std::uint16_t s;
            std::memcpy(&s, q, 2);
            return s;
        }
        // Locate with kIndices lets only three component types through, so this is the unsigned
        // int.
        default: {
            std::uint32_t u;
            std::memcpy(&u, q, 4);
            return u;
        }
    }
}

// Reads accessor `index` as `components` floats an element (those the file lacks are 0);
// the reason when it cannot. `count`, when not npos, is the element count it must have.
std::string ReadFloats(const tinygltf::Model& model, int index, const Allowed& allowed,
                       int components, std::size_t count, std::vector<float>& out) {
    Elements e;
    if (std::string why = Locate(model, index, allowed, e); !why.empty()) return why;
    // Each attribute of a primitive must have as many elements as its positions, because the
    // caller walks them with one index.
    if (count != std::string::npos && e.count != count)
        return "accessor " + std::to_string(index) + " has " + std::to_string(e.count) +
               " elements, the positions " + std::to_string(count);
    // Refills the vector, so a caller may pass the same one again. A VEC3 read with 4 components
    // fills three floats of each element and leaves the fourth 0.
    out.assign(e.count * static_cast<std::size_t>(components), 0.0f);
    const int read = std::min(components, e.components);
    for (std::size_t i = 0; i < e.count; ++i) {
        for (int c = 0; c < read; ++c)
            out[i * static_cast<std::size_t>(components) + static_cast<std::size_t>(c)] =
                Component(e, i, c);
    }
    return {};
}

// Gives -1 for an attribute the primitive does not have, a value that Locate refuses as an index.
int Attribute(const tinygltf::Primitive& p, const char* name) {
    auto it = p.attributes.find(name);
    return it == p.attributes.end() ? -1 : it->second;
}

}  // namespace

// Does the file system's part: type and size are checked before the bytes are read, so that a pipe
// or an oversized file is not loaded, and the overload below does the parsing.
std::shared_ptr<Mesh> LoadGltfMesh(const std::filesystem::path& file, std::string_view meshName,
                                   std::string* error) {
    auto fail = [&](std::string why) -> std::shared_ptr<Mesh> {
        if (error) *error = file.string() + ": " + why;
        return nullptr;
    };
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) return fail("no such file");
    if (!std::filesystem::is_regular_file(file, ec)) return fail("not a regular file");
    const std::uintmax_t size = std::filesystem::file_size(file, ec);
    if (ec) return fail("cannot read it");
    if (size > kMaxFileBytes)
        return fail("larger than " + std::to_string(kMaxFileBytes >> 20) + " MB");
    std::ifstream in(file, std::ios::binary);
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)),
                                     std::istreambuf_iterator<char>());
    // Catches a failed open, which sets the fail bit without reaching the end of the file. An
    // empty file passes and is left to the parser.
    if (!in.good() && !in.eof()) return fail("cannot read it");
    // Links are resolved before parent_path is taken, so buffers are looked for beside the real
    // file and not beside a link to it. If this fails, the folder stays empty and no buffer file
    // can be read.
    std::filesystem::path folder = std::filesystem::canonical(file, ec).parent_path();
    if (ec) folder.clear();
    return LoadGltfMesh(bytes, file, folder, meshName, error);
}

// Builds one mesh in three steps: it checks limits and parses, gathers the triangle primitives
// into shared arrays, and hands those to a new Mesh. A failure it detects returns null and, when
// error is not null, writes the reason there with the file's name in front. The file path serves
// only for messages and for a default mesh name; nothing is opened through it here.
std::shared_ptr<Mesh> LoadGltfMesh(std::span<const unsigned char> bytes,
                                   const std::filesystem::path& file,
                                   const std::filesystem::path& bufferFolder,
                                   std::string_view meshName, std::string* error) {
    auto fail = [&](std::string why) -> std::shared_ptr<Mesh> {
        if (error) *error = file.string() + ": " + why;
        return nullptr;
    };
    if (bytes.size() > kMaxFileBytes)
        return fail("larger than " + std::to_string(kMaxFileBytes >> 20) + " MB");
    // The first four bytes decide between the two forms, not the file's extension.
    const bool binary = bytes.size() >= 4 && std::memcmp(bytes.data(), "glTF", 4) == 0;
    if (JsonDepth(JsonText(bytes, binary)) > kMaxJsonDepth)
        return fail("its JSON nests deeper than " + std::to_string(kMaxJsonDepth) + " levels");

    // Has to outlive the load call, as the callbacks are given its address.
    BufferFolder folder;
    std::error_code ec;
    if (!bufferFolder.empty()) folder.folder = std::filesystem::canonical(bufferFolder, ec);
    // Without a folder InsideFolder refuses every name, so a model that needs a buffer file cannot
    // get it.
    if (ec) folder.folder.clear();
    tinygltf::TinyGLTF loader;
    loader.SetImageLoader(IgnoreImage, nullptr);
    loader.SetFsCallbacks({&BufferFileExists, &KeepName, &ReadBufferFile, &WriteNothing, &folder});
    tinygltf::Model model;
    std::string err, warn;
    const std::string baseDir = folder.folder.string();
    bool ok = false;
    // Turns a standard exception thrown while parsing into an ordinary error message.
    try {
        // The size limit above keeps this cast from losing bits.
        const auto length = static_cast<unsigned int>(bytes.size());
        ok = binary
                 ? loader.LoadBinaryFromMemory(&model, &err, &warn, bytes.data(), length, baseDir)
                 : loader.LoadASCIIFromString(&model, &err, &warn,
                                              reinterpret_cast<const char*>(bytes.data()), length,
                                              baseDir);
    } catch (const std::exception& e) {
        ok = false;
        err = e.what();
    }
    if (!ok) return fail(err.empty() ? "not a glTF file" : err);

    const tinygltf::Mesh* source = nullptr;
    for (const auto& m : model.meshes) {
        // An empty name takes the first mesh, and of several meshes with the wanted name the first
        // one wins.
        if (meshName.empty() || m.name == meshName) {
            source = &m;
            break;
        }
    }
    if (source == nullptr) return fail("no mesh '" + std::string(meshName) + "'");

    // What the mesh would hold, before any of it is read (what the accessors say that cannot
    // be read is reported below).
    std::size_t vertexTotal = 0, indexTotal = 0, targetMost = 0;
    for (const tinygltf::Primitive& p : source->primitives) {
        // The reading loop below skips by the same test; if the two differ, the totals no longer
        // describe what is read.
        if (p.mode != TINYGLTF_MODE_TRIANGLES && p.mode != -1) continue;
        Elements e;
        if (!Locate(model, Attribute(p, "POSITION"), kVec3, e).empty()) continue;
        // Added before the next line fills e again with the indices.
        vertexTotal += e.count;
        // A primitive without indices adds nothing here: the indices made for it below equal its
        // vertices in number, which the vertex limit bounds.
        if (p.indices >= 0 && Locate(model, p.indices, kIndices, e).empty()) indexTotal += e.count;
        targetMost = std::max(targetMost, p.targets.size());
    }
    if (vertexTotal > kMaxVertices)
        return fail("the mesh has " + std::to_string(vertexTotal) + " vertices, more than " +
                    std::to_string(kMaxVertices));
    if (indexTotal > kMaxIndices)
        return fail("the mesh has " + std::to_string(indexTotal) + " indices, more than " +
                    std::to_string(kMaxIndices));
    // Dividing keeps the product of targets and vertices from overflowing, and the first test
    // keeps the divisor from being 0.
    if (vertexTotal > 0 && targetMost > kMaxMorphValues / vertexTotal)
        return fail("the mesh's " + std::to_string(targetMost) + " morph targets of " +
                    std::to_string(vertexTotal) + " vertices are more than " +
                    std::to_string(kMaxMorphValues) + " values");

    std::vector<Vector3> positions, normals;
    std::vector<Vector4> uv0, uv1;
    std::vector<Color32> colors;
    std::vector<BoneWeight> weights;
    std::vector<std::vector<std::uint32_t>> subMeshes;
    std::vector<std::vector<Vector3>> targetPositions, targetNormals;
    // A channel is kept only if every triangle primitive has it. With primitives of 100 and 50
    // vertices and normals in the first alone, there would be 100 normals for 150 positions, so
    // the channel is dropped for the whole mesh.
    bool hasNormals = true, hasUv0 = true, hasUv1 = true, hasColors = true, hasSkin = true;

    for (std::size_t pi = 0; pi < source->primitives.size(); ++pi) {
        const tinygltf::Primitive& p = source->primitives[pi];
        if (p.mode != TINYGLTF_MODE_TRIANGLES && p.mode != -1) continue;
        const std::string where =
            "primitive " + std::to_string(pi) + " of mesh '" + source->name + "'";
        // An attribute the primitive names must be there and hold what it says.
        auto read = [&](const char* what, int index, const Allowed& allowed, int components,
                        std::size_t count, std::vector<float>& out) -> std::string {
            std::string why = ReadFloats(model, index, allowed, components, count, out);
            return why.empty() ? why : where + ", " + what + ": " + why;
        };
        std::vector<float> pos;
        if (Attribute(p, "POSITION") < 0) return fail(where + " has no positions");
        if (std::string why =
                read("POSITION", Attribute(p, "POSITION"), kVec3, 3, std::string::npos, pos);
            !why.empty())
            return fail(why);
        // The number of vertices from earlier primitives: it is added to this primitive's indices,
        // and the morph arrays are padded to it.
        const std::size_t base = positions.size();
        const std::size_t n = pos.size() / 3;
        // Negating x turns glTF's right-handed axes into left-handed ones; normals, morph deltas,
        // winding and bind matrices below have to follow.
        for (std::size_t i = 0; i < n; ++i)
            positions.emplace_back(-pos[i * 3], pos[i * 3 + 1], pos[i * 3 + 2]);

        std::vector<float> f;
        if (const int a = Attribute(p, "NORMAL"); a >= 0) {
            if (std::string why = read("NORMAL", a, kVec3, 3, n, f); !why.empty()) return fail(why);
            for (std::size_t i = 0; i < n; ++i)
                normals.emplace_back(-f[i * 3], f[i * 3 + 1], f[i * 3 + 2]);
        } else {
            hasNormals = false;
        }
        for (int channel = 0; channel < 2; ++channel) {
            auto& target = channel == 0 ? uv0 : uv1;
            bool& has = channel == 0 ? hasUv0 : hasUv1;
            const char* name = channel == 0 ? "TEXCOORD_0" : "TEXCOORD_1";
            if (const int a = Attribute(p, name); a >= 0) {
                if (std::string why = read(name, a, kTexCoord, 2, n, f); !why.empty())
                    return fail(why);
                // glTF's v runs down the image; ours runs up.
                for (std::size_t i = 0; i < n; ++i)
                    target.emplace_back(f[i * 2], 1.0f - f[i * 2 + 1], 0, 0);
            } else {
                has = false;
            }
        }
        if (const int a = Attribute(p, "COLOR_0"); a >= 0) {
            if (std::string why = read("COLOR_0", a, kColor, 4, n, f); !why.empty())
                return fail(why);
            // ReadFloats leaves the missing fourth component 0, which would make a VEC3 colour
            // fully transparent, so its alpha is set to 1 instead.
            const bool rgb =
                model.accessors[static_cast<std::size_t>(a)].type == TINYGLTF_TYPE_VEC3;
            for (std::size_t i = 0; i < n; ++i)
                colors.push_back(Color32::From(
                    {f[i * 4], f[i * 4 + 1], f[i * 4 + 2], rgb ? 1.0f : f[i * 4 + 3]}));
        } else {
            hasColors = false;
        }
        const int jointsAt = Attribute(p, "JOINTS_0"), weightsAt = Attribute(p, "WEIGHTS_0");
        // Naming one of the pair requires the other: the missing one has index -1, which Locate
        // reports as an error.
        if (jointsAt >= 0 || weightsAt >= 0) {
            std::vector<float> joints, w;
            if (std::string why = read("JOINTS_0", jointsAt, kJoints, 4, n, joints); !why.empty())
                return fail(why);
            if (std::string why = read("WEIGHTS_0", weightsAt, kWeights, 4, n, w); !why.empty())
                return fail(why);
            for (std::size_t i = 0; i < n; ++i) {
                BoneWeight bw;
                for (int k = 0; k < 4; ++k) {
                    bw.bone[static_cast<std::size_t>(k)] =
                        static_cast<int>(joints[i * 4 + static_cast<std::size_t>(k)]);
                    bw.weight[static_cast<std::size_t>(k)] = w[i * 4 + static_cast<std::size_t>(k)];
                }
                weights.push_back(bw);
            }
        } else {
            hasSkin = false;
        }
        // Morph targets: every primitive of a mesh has the same number.
        if (targetPositions.size() < p.targets.size()) {
            // The lists grow when a primitive has more targets than those before it.
            targetPositions.resize(p.targets.size());
            targetNormals.resize(p.targets.size());
        }
        for (std::size_t t = 0; t < targetPositions.size(); ++t) {
            // Earlier primitives that lacked this target get zero deltas, so that its entries line
            // up with the positions: with base 100 and n 50 the list is brought to 100, gets 50
            // values and ends at 150.
            targetPositions[t].resize(base, Vector3(0.0f));
            targetNormals[t].resize(base, Vector3(0.0f));
            std::vector<float> d;
            if (t < p.targets.size()) {
                const std::string target = "target " + std::to_string(t) + " ";
                for (const char* name : {"POSITION", "NORMAL"}) {
                    auto it = p.targets[t].find(name);
                    if (it == p.targets[t].end()) continue;
                    if (std::string why = read((target + name).c_str(), it->second, kVec3, 3, n, d);
                        !why.empty())
                        return fail(why);
                    // The first letter is enough to tell the two names of this loop apart.
                    auto& into = name[0] == 'P' ? targetPositions[t] : targetNormals[t];
                    for (std::size_t i = 0; i < n; ++i)
                        into.emplace_back(-d[i * 3], d[i * 3 + 1], d[i * 3 + 2]);
                }
            }
            // Adds zeros, meaning no movement, where this primitive has no deltas for the target,
            // and changes nothing where they were read.
            targetPositions[t].resize(base + n, Vector3(0.0f));
            targetNormals[t].resize(base + n, Vector3(0.0f));
        }

        std::vector<std::uint32_t> indices;
        if (p.indices >= 0) {
            Elements e;
            if (std::string why = Locate(model, p.indices, kIndices, e); !why.empty())
                return fail(where + ", indices: " + why);
            indices.resize(e.count);
            for (std::size_t i = 0; i < e.count; ++i) {
                indices[i] = Index(e, i);
                // Indices count from the primitive's own first vertex, so they are compared with n
                // here, before base is added.
                if (indices[i] >= n)
                    return fail(where + ": index " + std::to_string(i) + " is " +
                                std::to_string(indices[i]) + ", past its " + std::to_string(n) +
                                " vertices");
            }
        } else {
            // Without indices the vertices form triangles three by three in their order.
            for (std::size_t i = 0; i < n; ++i) indices.push_back(static_cast<std::uint32_t>(i));
        }
        if (indices.size() % 3 != 0)
            return fail(where + " has " + std::to_string(indices.size()) +
                        " indices, not whole triangles");
        // Each index is below n, so after this test the sums below fit in 32 bits.
        if (base + n > 0xffffffffu) return fail("the mesh has too many vertices");
        // With a base of 100 the index 3 becomes 103.
        for (auto& i : indices) i += static_cast<std::uint32_t>(base);
        // The mirror keeps how a triangle looks from its front, counter-clockwise; our
        // front faces are clockwise.
        for (std::size_t t = 0; t + 2 < indices.size(); t += 3)
            std::swap(indices[t + 1], indices[t + 2]);
        // Sub-meshes are numbered by the triangle primitives alone: a skipped primitive takes no
        // number, so the two numberings can differ.
        subMeshes.push_back(std::move(indices));
    }
    // Reached when the mesh has no primitives, when all were skipped, or when those read had no
    // vertices.
    if (positions.empty()) return fail("the mesh has no triangles");

    // A mesh without a name takes the file's name without its extension.
    auto mesh = std::make_shared<Mesh>(source->name.empty() ? file.stem().string() : source->name);
    mesh->SetVertices(positions);
    if (hasNormals) mesh->SetNormals(normals);
    if (hasUv0) mesh->SetUVs(0, std::span<const Vector4>(uv0));
    if (hasUv1) mesh->SetUVs(1, std::span<const Vector4>(uv1));
    if (hasColors) mesh->SetColors(std::span<const Color32>(colors));
    if (hasSkin) mesh->SetBoneWeights(weights);
    // Up to 65535 vertices the highest index is 65534, which fits in 16 bits. The format is chosen
    // before the triangles are stored.
    if (positions.size() > 0xffff) mesh->SetIndexFormat(IndexFormat::UInt32);
    for (std::size_t s = 0; s < subMeshes.size(); ++s)
        mesh->SetTriangles(std::span<const std::uint32_t>(subMeshes[s]), static_cast<int>(s));
    // Normals are worked out from the triangles, so this has to follow SetTriangles.
    if (!hasNormals) mesh->RecalculateNormals();

    std::vector<std::string> names;
    if (source->extras.Has("targetNames")) {
        const tinygltf::Value& list = source->extras.Get("targetNames");
        for (std::size_t i = 0; i < list.ArrayLen(); ++i)
            names.push_back(list.Get(static_cast<int>(i)).Get<std::string>());
    }
    for (std::size_t t = 0; t < targetPositions.size(); ++t) {
        BlendShape shape;
        // A list that is too short is filled up by number: with 2 names the third target is called
        // shape2.
        shape.name = t < names.size() ? names[t] : "shape" + std::to_string(t);
        shape.deltaPositions = std::move(targetPositions[t]);
        shape.deltaNormals = std::move(targetNormals[t]);
        mesh->AddBlendShape(std::move(shape));
    }

    // Inverse bind matrices of the first skin, mirrored like the vertices.
    if (hasSkin && !model.skins.empty() && model.skins[0].inverseBindMatrices >= 0) {
        std::vector<float> m;
        // Matrices that cannot be read fail the whole load, although the mesh is otherwise
        // complete by now.
        if (std::string why = ReadFloats(model, model.skins[0].inverseBindMatrices, kMatrices, 16,
                                         std::string::npos, m);
            !why.empty())
            return fail("skin 0, inverse bind matrices: " + why);
        std::vector<Matrix4x4> bindposes;
        // The mirror is its own inverse, so mirror * mat * mirror takes a mirrored vertex back to
        // the file's axes, applies the file's matrix and mirrors the result.
        const Matrix4x4 mirror = glm::scale(Matrix4x4(1.0f), Vector3(-1, 1, 1));
        for (std::size_t i = 0; i + 15 < m.size(); i += 16) {
            Matrix4x4 mat;
            std::memcpy(&mat[0][0], &m[i], sizeof(float) * 16);  // column-major, as glm
            bindposes.push_back(mirror * mat * mirror);
        }
        mesh->SetBindposes(std::move(bindposes));
    }
    return mesh;
}

}  // namespace Engine

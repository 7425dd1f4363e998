// tinygltf's implementation is compiled here with its image and file-writing parts off;
// the file is built with warnings off (third-party code, set in CMakeLists.txt).
#define TINYGLTF_IMPLEMENTATION
#define TINYGLTF_NO_STB_IMAGE
#define TINYGLTF_NO_STB_IMAGE_WRITE
#define TINYGLTF_NO_EXTERNAL_IMAGE
#include <tiny_gltf.h>

#include <cstring>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/render/GltfLoader.h"
#include "platform/render/Mesh.h"

namespace Engine {
namespace {

bool IgnoreImage(tinygltf::Image*, const int, std::string*, std::string*, int, int,
                 const unsigned char*, int, void*) {
    return true;
}

// Reads accessor elements as floats (normalised integers scaled to [0, 1]).
bool ReadFloats(const tinygltf::Model& model, int accessorIndex, int components,
                std::vector<float>& out) {
    if (accessorIndex < 0 || accessorIndex >= static_cast<int>(model.accessors.size()))
        return false;
    const tinygltf::Accessor& a = model.accessors[static_cast<std::size_t>(accessorIndex)];
    const int have = tinygltf::GetNumComponentsInType(static_cast<std::uint32_t>(a.type));
    if (have < 1 || a.bufferView < 0) return false;
    const tinygltf::BufferView& view = model.bufferViews[static_cast<std::size_t>(a.bufferView)];
    const tinygltf::Buffer& buffer = model.buffers[static_cast<std::size_t>(view.buffer)];
    const int size = tinygltf::GetComponentSizeInBytes(static_cast<std::uint32_t>(a.componentType));
    if (size <= 0) return false;
    const std::size_t stride =
        view.byteStride ? view.byteStride : static_cast<std::size_t>(size * have);
    const std::size_t start = view.byteOffset + a.byteOffset;
    const std::size_t need = a.count == 0 ? 0 : start + stride * (a.count - 1) + size * have;
    if (need > buffer.data.size()) return false;
    out.assign(a.count * static_cast<std::size_t>(components), 0.0f);
    for (std::size_t i = 0; i < a.count; ++i) {
        const unsigned char* p = buffer.data.data() + start + stride * i;
        for (int c = 0; c < std::min(components, have); ++c) {
            const unsigned char* q = p + c * size;
            float v = 0.0f;
            switch (a.componentType) {
                case TINYGLTF_COMPONENT_TYPE_FLOAT:
                    std::memcpy(&v, q, 4);
                    break;
                case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
                    v = a.normalized ? *q / 255.0f : *q;
                    break;
                case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
                    std::uint16_t s;
                    std::memcpy(&s, q, 2);
                    v = a.normalized ? s / 65535.0f : s;
                    break;
                }
                case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: {
                    std::uint32_t u;
                    std::memcpy(&u, q, 4);
                    v = static_cast<float>(u);
                    break;
                }
                default:
                    return false;
            }
            out[i * static_cast<std::size_t>(components) + static_cast<std::size_t>(c)] = v;
        }
    }
    return true;
}

bool ReadIndices(const tinygltf::Model& model, int accessorIndex, std::vector<std::uint32_t>& out) {
    std::vector<float> f;
    if (!ReadFloats(model, accessorIndex, 1, f)) return false;
    out.resize(f.size());
    for (std::size_t i = 0; i < f.size(); ++i) out[i] = static_cast<std::uint32_t>(f[i]);
    return true;
}

int Attribute(const tinygltf::Primitive& p, const char* name) {
    auto it = p.attributes.find(name);
    return it == p.attributes.end() ? -1 : it->second;
}

}  // namespace

std::shared_ptr<Mesh> LoadGltfMesh(const std::filesystem::path& file, std::string_view meshName,
                                   std::string* error) {
    auto fail = [&](std::string why) -> std::shared_ptr<Mesh> {
        if (error) *error = file.string() + ": " + why;
        return nullptr;
    };
    if (!std::filesystem::exists(file)) return fail("no such file");
    tinygltf::TinyGLTF loader;
    loader.SetImageLoader(IgnoreImage, nullptr);
    tinygltf::Model model;
    std::string err, warn;
    const bool binary = file.extension() == ".glb";
    const bool ok = binary ? loader.LoadBinaryFromFile(&model, &err, &warn, file.string())
                           : loader.LoadASCIIFromFile(&model, &err, &warn, file.string());
    if (!ok) return fail(err.empty() ? "not a glTF file" : err);

    const tinygltf::Mesh* source = nullptr;
    for (const auto& m : model.meshes) {
        if (meshName.empty() || m.name == meshName) {
            source = &m;
            break;
        }
    }
    if (source == nullptr) return fail("no mesh '" + std::string(meshName) + "'");

    std::vector<Vector3> positions, normals;
    std::vector<Vector4> uv0, uv1;
    std::vector<Color32> colors;
    std::vector<BoneWeight> weights;
    std::vector<std::vector<std::uint32_t>> subMeshes;
    std::vector<std::vector<Vector3>> targetPositions, targetNormals;
    bool hasNormals = true, hasUv0 = true, hasUv1 = true, hasColors = true, hasSkin = true;

    for (const tinygltf::Primitive& p : source->primitives) {
        if (p.mode != TINYGLTF_MODE_TRIANGLES && p.mode != -1) continue;
        std::vector<float> pos;
        if (!ReadFloats(model, Attribute(p, "POSITION"), 3, pos))
            return fail("a primitive has no positions");
        const std::size_t base = positions.size();
        const std::size_t n = pos.size() / 3;
        for (std::size_t i = 0; i < n; ++i)
            positions.emplace_back(-pos[i * 3], pos[i * 3 + 1], pos[i * 3 + 2]);

        std::vector<float> f;
        if (ReadFloats(model, Attribute(p, "NORMAL"), 3, f) && f.size() == n * 3) {
            for (std::size_t i = 0; i < n; ++i)
                normals.emplace_back(-f[i * 3], f[i * 3 + 1], f[i * 3 + 2]);
        } else {
            hasNormals = false;
        }
        for (int channel = 0; channel < 2; ++channel) {
            auto& target = channel == 0 ? uv0 : uv1;
            bool& has = channel == 0 ? hasUv0 : hasUv1;
            if (ReadFloats(model, Attribute(p, channel == 0 ? "TEXCOORD_0" : "TEXCOORD_1"), 2, f) &&
                f.size() == n * 2) {
                // glTF's v runs down the image; ours runs up.
                for (std::size_t i = 0; i < n; ++i)
                    target.emplace_back(f[i * 2], 1.0f - f[i * 2 + 1], 0, 0);
            } else {
                has = false;
            }
        }
        if (ReadFloats(model, Attribute(p, "COLOR_0"), 4, f) && f.size() == n * 4) {
            const auto& acc = model.accessors[static_cast<std::size_t>(Attribute(p, "COLOR_0"))];
            const bool rgb = acc.type == TINYGLTF_TYPE_VEC3;
            for (std::size_t i = 0; i < n; ++i)
                colors.push_back(Color32::From(
                    {f[i * 4], f[i * 4 + 1], f[i * 4 + 2], rgb ? 1.0f : f[i * 4 + 3]}));
        } else {
            hasColors = false;
        }
        std::vector<float> joints, w;
        if (ReadFloats(model, Attribute(p, "JOINTS_0"), 4, joints) &&
            ReadFloats(model, Attribute(p, "WEIGHTS_0"), 4, w) && joints.size() == n * 4 &&
            w.size() == n * 4) {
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
            targetPositions.resize(p.targets.size());
            targetNormals.resize(p.targets.size());
        }
        for (std::size_t t = 0; t < targetPositions.size(); ++t) {
            targetPositions[t].resize(base, Vector3(0.0f));
            targetNormals[t].resize(base, Vector3(0.0f));
            std::vector<float> d;
            const bool has = t < p.targets.size();
            if (has) {
                auto it = p.targets[t].find("POSITION");
                if (it != p.targets[t].end() && ReadFloats(model, it->second, 3, d) &&
                    d.size() == n * 3) {
                    for (std::size_t i = 0; i < n; ++i)
                        targetPositions[t].emplace_back(-d[i * 3], d[i * 3 + 1], d[i * 3 + 2]);
                }
                it = p.targets[t].find("NORMAL");
                if (it != p.targets[t].end() && ReadFloats(model, it->second, 3, d) &&
                    d.size() == n * 3) {
                    for (std::size_t i = 0; i < n; ++i)
                        targetNormals[t].emplace_back(-d[i * 3], d[i * 3 + 1], d[i * 3 + 2]);
                }
            }
            targetPositions[t].resize(base + n, Vector3(0.0f));
            targetNormals[t].resize(base + n, Vector3(0.0f));
        }

        std::vector<std::uint32_t> indices;
        if (p.indices >= 0) {
            if (!ReadIndices(model, p.indices, indices)) return fail("unreadable indices");
        } else {
            for (std::size_t i = 0; i < n; ++i) indices.push_back(static_cast<std::uint32_t>(i));
        }
        if (indices.size() % 3 != 0) return fail("a triangle list of another length");
        for (auto& i : indices) {
            if (i >= n) return fail("an index is out of range");
            i += static_cast<std::uint32_t>(base);
        }
        // The mirror keeps how a triangle looks from its front, counter-clockwise; our
        // front faces are clockwise.
        for (std::size_t t = 0; t + 2 < indices.size(); t += 3)
            std::swap(indices[t + 1], indices[t + 2]);
        subMeshes.push_back(std::move(indices));
    }
    if (positions.empty()) return fail("the mesh has no triangles");

    auto mesh = std::make_shared<Mesh>(source->name.empty() ? file.stem().string() : source->name);
    mesh->SetVertices(positions);
    if (hasNormals) mesh->SetNormals(normals);
    if (hasUv0) mesh->SetUVs(0, std::span<const Vector4>(uv0));
    if (hasUv1) mesh->SetUVs(1, std::span<const Vector4>(uv1));
    if (hasColors) mesh->SetColors(std::span<const Color32>(colors));
    if (hasSkin) mesh->SetBoneWeights(weights);
    if (positions.size() > 0xffff) mesh->SetIndexFormat(IndexFormat::UInt32);
    for (std::size_t s = 0; s < subMeshes.size(); ++s)
        mesh->SetTriangles(std::span<const std::uint32_t>(subMeshes[s]), static_cast<int>(s));
    if (!hasNormals) mesh->RecalculateNormals();

    std::vector<std::string> names;
    if (source->extras.Has("targetNames")) {
        const tinygltf::Value& list = source->extras.Get("targetNames");
        for (std::size_t i = 0; i < list.ArrayLen(); ++i)
            names.push_back(list.Get(static_cast<int>(i)).Get<std::string>());
    }
    for (std::size_t t = 0; t < targetPositions.size(); ++t) {
        BlendShape shape;
        shape.name = t < names.size() ? names[t] : "shape" + std::to_string(t);
        shape.deltaPositions = std::move(targetPositions[t]);
        shape.deltaNormals = std::move(targetNormals[t]);
        mesh->AddBlendShape(std::move(shape));
    }

    // Inverse bind matrices of the first skin, mirrored like the vertices.
    if (hasSkin && !model.skins.empty() && model.skins[0].inverseBindMatrices >= 0) {
        std::vector<float> m;
        if (ReadFloats(model, model.skins[0].inverseBindMatrices, 16, m)) {
            std::vector<Matrix4x4> bindposes;
            const Matrix4x4 mirror = glm::scale(Matrix4x4(1.0f), Vector3(-1, 1, 1));
            for (std::size_t i = 0; i + 15 < m.size(); i += 16) {
                Matrix4x4 mat;
                std::memcpy(&mat[0][0], &m[i], sizeof(float) * 16);  // column-major, as glm
                bindposes.push_back(mirror * mat * mirror);
            }
            mesh->SetBindposes(std::move(bindposes));
        }
    }
    return mesh;
}

}  // namespace Engine

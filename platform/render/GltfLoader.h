#pragma once
// Meshes from glTF 2.0 files (.gltf with its buffers, or .glb), through tinygltf.
//
// One glTF mesh becomes one Mesh: each primitive (triangles only) a sub-mesh, with
// positions, normals, uv0, uv1, colours, bone weights (first four joints) and morph
// targets as blend shapes (named by the mesh's "extras.targetNames", else "shape<N>").
// glTF is right-handed and ours is left-handed: x is mirrored, and each triangle's
// winding is reversed (glTF's front faces are counter-clockwise, ours clockwise), so a
// surface faces the same side it did. Node transforms are not applied
// (the scene object carries the pose). Images and materials of the file are not read.
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace Engine {

class Mesh;

// The mesh named `meshName` (the first mesh for an empty name); none, with the reason in
// `error` when given, for a missing or malformed file or a missing mesh.
std::shared_ptr<Mesh> LoadGltfMesh(const std::filesystem::path& file, std::string_view meshName,
                                   std::string* error = nullptr);

}  // namespace Engine

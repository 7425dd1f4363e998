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
#include <span>
#include <string>
#include <string_view>

namespace Engine {

class Mesh;

// The mesh named `meshName` (the first mesh for an empty name); none, with the reason in
// `error` when given (naming the file and what is wrong), for a missing or malformed file or
// a missing mesh. Every index and range the file gives is checked against what it holds
// (accessors, buffer views, buffers, vertex indices, element and component types); a file
// or buffer file larger than 64 MB, or JSON nested deeper than 64 levels, is refused. A
// .gltf's buffer files are read only from the file's own folder.
std::shared_ptr<Mesh> LoadGltfMesh(const std::filesystem::path& file, std::string_view meshName,
                                   std::string* error = nullptr);
// The same from the file's bytes (a .glb when they start with its "glTF" mark, else a .gltf):
// `file` names it in errors; buffer files are read from `bufferFolder` only (none when empty).
std::shared_ptr<Mesh> LoadGltfMesh(std::span<const unsigned char> bytes,
                                   const std::filesystem::path& file,
                                   const std::filesystem::path& bufferFolder,
                                   std::string_view meshName, std::string* error = nullptr);

}  // namespace Engine

// Loads a model (.gltf text or .glb bytes, told apart by the .glb mark) from arbitrary bytes,
// with no folder for buffer files. The loader must refuse what it cannot read, and a mesh it
// gives must be whole: every channel as long as the positions, every index naming a vertex.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

#include "platform/render/GltfLoader.h"
#include "platform/render/Mesh.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string error;
    const auto mesh = Engine::LoadGltfMesh(std::span<const unsigned char>(data, size), "fuzz.gltf",
                                           {}, "", &error);
    if (!mesh) {
        if (error.rfind("fuzz.gltf: ", 0) != 0) std::abort();  // a refusal names the file
        return 0;
    }
    const auto vertices = static_cast<std::size_t>(mesh->vertexCount());
    if (vertices == 0) std::abort();
    const auto fits = [&](std::size_t n) { return n == 0 || n == vertices; };
    if (!fits(mesh->normals().size()) || !fits(mesh->uv(0).size()) || !fits(mesh->uv(1).size()) ||
        !fits(mesh->colors32().size()) || !fits(mesh->boneWeights().size()))
        std::abort();
    for (const Engine::BlendShape& shape : mesh->blendShapes()) {
        if (!fits(shape.deltaPositions.size()) || !fits(shape.deltaNormals.size())) std::abort();
    }
    for (int s = 0; s < mesh->subMeshCount(); ++s) {
        const auto& triangles = mesh->GetTriangles(s);
        if (triangles.size() % 3 != 0) std::abort();
        for (const std::uint32_t i : triangles) {
            if (i >= vertices) std::abort();
        }
    }
    return 0;
}

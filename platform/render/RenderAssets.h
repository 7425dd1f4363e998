#pragma once
// The drawing assets of the current runtime, by name, loaded once and shared:
//   meshes     the built-in ones (Mesh.h) or a model file under the asset folder
//              ("models/well.glb", its first mesh; "models/well.glb#Water" a mesh by name)
//   textures   PNG or JPEG files under the asset folder ("sky/dusk.png")
//   materials  assets/materials/<name>.json, one material object as in Material.h
// The asset folder is the scene folder's "assets" (scenes/assets/ in the source tree).
// A name that cannot be loaded gives none and is logged once; names may not leave the
// asset folder (no absolute paths, no "..").
#include <filesystem>
#include <memory>
#include <string_view>

namespace Engine {

class Material;
class Mesh;
class Texture2D;

namespace RenderAssets {

std::filesystem::path Folder();
// The path of an asset name inside the folder, or empty for a name that is absolute or
// climbs out of it.
std::filesystem::path Resolve(std::string_view name);

std::shared_ptr<Mesh> LoadMesh(std::string_view name);
std::shared_ptr<Texture2D> LoadTexture(std::string_view name);
std::shared_ptr<Material> LoadMaterial(std::string_view name);

}  // namespace RenderAssets
}  // namespace Engine

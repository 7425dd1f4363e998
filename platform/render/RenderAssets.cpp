/*
 * Turns asset names into shared meshes, textures and materials, reading each from disk at most
 * once per runtime as long as the load succeeds. The three loaders hand Get a map and a function
 * that does the reading; Get looks in the map, runs the function on a miss and stores what it
 * gives. File names pass through Resolve, whose empty path the loaders treat as a failed load.
 * Callers share one object per name, so a change made through one holder shows for the others.
 */
#include "platform/render/RenderAssets.h"

#include <fstream>
#include <map>
#include <set>
#include <string>

#include "platform/core/Log.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/SceneLoader.h"
#include "platform/render/GltfLoader.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/Texture.h"

namespace Engine::RenderAssets {
namespace {

struct Cache {
    std::map<std::string, std::shared_ptr<Mesh>, std::less<>> meshes;
    std::map<std::string, std::shared_ptr<Texture2D>, std::less<>> textures;
    std::map<std::string, std::shared_ptr<Material>, std::less<>> materials;
    std::set<std::string, std::less<>> reported;
};

Cache& TheCache() {
    Runtime* runtime = Runtime::CurrentOrNull();
    if (runtime == nullptr) {
        // Without a runtime the assets sit in this one cache, which holds them until the process
        // ends.
        static Cache fallback;
        return fallback;
    }
    return runtime->Service<Cache>([] { return std::make_shared<Cache>(); });
}

// `why`, when not empty, says what was wrong (a malformed file names itself there).
void ReportOnce(Cache& cache, std::string_view what, std::string_view name,
                const std::string& why) {
    // The kind is part of the key, so a name that fails both as a mesh and as a texture is logged
    // once for each.
    const std::string key = std::string(what) + ":" + std::string(name);
    if (cache.reported.insert(key).second)
        Log::Warning("Cannot load " + std::string(what) + " '" + std::string(name) + "'" +
                     (why.empty() ? "" : ": " + why));
}

template <class Map, class Load>
auto Get(Map& map, std::string_view what, std::string_view name, Load&& load,
         const std::string& why = {}) -> typename Map::mapped_type {
    auto it = map.find(name);
    if (it != map.end()) return it->second;
    Cache& cache = TheCache();
    // For meshes `why` refers to the string that load() fills, so it may be read only after this
    // call.
    auto loaded = load();
    if (!loaded) {
        ReportOnce(cache, what, name, why);
        return nullptr;  // not cached: the file may appear later
    }
    map.emplace(std::string(name), loaded);
    return loaded;
}

}  // namespace

std::filesystem::path Folder() {
    Runtime* runtime = Runtime::CurrentOrNull();
    const std::filesystem::path scenes =
        runtime ? runtime->scenes().sceneFolder() : std::filesystem::path("scenes");
    return scenes / "assets";
}

std::filesystem::path Resolve(std::string_view name) {
    const std::filesystem::path relative(name);
    if (name.empty() || relative.is_absolute() || relative.has_root_name()) return {};
    for (const auto& part : relative) {
        // Refuses every "..", also one that would stay inside, such as "sky/../dusk.png".
        if (part == "..") return {};
    }
    return Folder() / relative;
}

std::shared_ptr<Mesh> LoadMesh(std::string_view name) {
    std::string error;
    return Get(
        TheCache().meshes, "mesh", name,
        [&]() -> std::shared_ptr<Mesh> {
            // Built-in names are tried first, so they hide a model file of the same name.
            if (auto builtin = CreateBuiltinMesh(name)) return builtin;
            // "models/well.glb#Water" splits into the file "models/well.glb" and the mesh "Water";
            // without a '#' the whole name is the file.
            const std::string_view file = name.substr(0, name.find('#'));
            const std::string_view mesh =
                name.find('#') == std::string_view::npos ? "" : name.substr(name.find('#') + 1);
            const std::filesystem::path path = Resolve(file);
            if (path.empty()) return nullptr;
            return LoadGltfMesh(path, mesh, &error);
        },
        error);
}

std::shared_ptr<Texture2D> LoadTexture(std::string_view name) {
    return Get(TheCache().textures, "texture", name, [&]() -> std::shared_ptr<Texture2D> {
        const std::filesystem::path path = Resolve(name);
        if (path.empty()) return nullptr;
        auto texture = Texture2D::LoadFromFile(path);
        if (texture) texture->SetName(std::string(name));
        return texture;
    });
}

std::shared_ptr<Material> LoadMaterial(std::string_view name) {
    return Get(TheCache().materials, "material", name, [&]() -> std::shared_ptr<Material> {
        const std::filesystem::path path = Resolve("materials/" + std::string(name) + ".json");
        // A missing file ends here as an ordinary failed load and does not reach ReadFile.
        if (path.empty() || !std::filesystem::exists(path)) return nullptr;
        Json j = SceneLoader::ReadFile(path.string());
        Runtime* runtime = Runtime::CurrentOrNull();
        // Reading the fields needs the runtime's type registry, so materials do not load without a
        // runtime.
        if (runtime == nullptr) return nullptr;
        LoadContext ctx(runtime->types(), path.string());
        MaterialData data;
        data.name = std::string(name);
        FieldCodec<MaterialData>::Read(ViewOf(j), data, ctx);
        return data.Make();
    });
}

}  // namespace Engine::RenderAssets

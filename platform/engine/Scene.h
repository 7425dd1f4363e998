#pragma once
// Scenes and the scene manager. A scene owns its objects. Scenes are loaded from
// scene data files by name (additively and asynchronously, or at once) and unloaded
// asynchronously; an unloading scene stays listed until its operation is done. An unloaded
// scene can still be read (isLoaded() is false) until the next frame begins; then it is freed.
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Event.h"

namespace Engine {

class SceneObject;
class Transform;

class Scene {
public:
    Scene() = default;
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;
    const std::string& name() const { return name_; }
    const std::filesystem::path& path() const { return path_; }
    bool isLoaded() const { return loaded_; }
    int handle() const { return handle_; }
    // Root objects in their order.
    std::vector<SceneObject*> GetRootObjects() const;
    std::size_t rootCount() const { return roots_.size(); }
    // Every object of the scene, in creation order.
    const std::vector<std::shared_ptr<SceneObject>>& objects() const { return objects_; }

private:
    friend class SceneManager;
    friend class SceneObject;
    friend class SceneLoader;
    friend class Runtime;
    std::string name_;
    std::filesystem::path path_;
    int handle_ = 0;
    bool loaded_ = false;
    bool unloading_ = false;
    std::vector<std::shared_ptr<SceneObject>> objects_;
    std::vector<Transform*> roots_;
    std::shared_ptr<const void> sceneData_;  // the loaded file's templates
};

// An operation that completes on a later frame.
class AsyncOperation {
public:
    bool isDone() const { return done_; }
    // Empty unless the operation failed (for example a malformed scene file).
    const std::string& error() const { return error_; }
    float progress() const { return done_ ? 1.0f : 0.0f; }

private:
    friend class SceneManager;
    bool done_ = false;
    std::string error_;
};

class SceneManager {
public:
    explicit SceneManager(class Runtime& runtime);
    ~SceneManager();
    SceneManager(const SceneManager&) = delete;
    SceneManager& operator=(const SceneManager&) = delete;

    // Where scene files are found: <folder>/<name>.json.
    void SetSceneFolder(std::filesystem::path folder);
    const std::filesystem::path& sceneFolder() const { return folder_; }
    bool SceneExists(std::string_view name) const;

    // Starts loading on top of the loaded scenes; the scene appears, built and
    // created, in the scene-operations phase of the next frame. An unknown name
    // gives no operation and logs an error.
    std::shared_ptr<AsyncOperation> LoadSceneAsync(std::string_view name);
    // Loads at once, replacing every loaded scene (objects marked to survive stay).
    // Returns none and logs the error when the scene cannot be loaded.
    Scene* LoadScene(std::string_view name);
    // Loads at once, on top of the loaded scenes.
    Scene* LoadSceneAdditive(std::string_view name);
    // Starts unloading; done in the next frame's scene-operations phase. None for a
    // scene that is not loaded, already unloading, or the last loaded scene.
    std::shared_ptr<AsyncOperation> UnloadSceneAsync(Scene* scene);
    std::shared_ptr<AsyncOperation> UnloadSceneAsync(std::string_view name);

    Scene* GetActiveScene() const { return active_; }
    // Fails (false) for a scene that is not loaded.
    bool SetActiveScene(Scene* scene);
    // Loaded scenes, unloading ones included, in load order (the persistent scene excluded).
    int sceneCount() const;
    Scene* GetSceneAt(int index) const;
    Scene* GetSceneByName(std::string_view name) const;
    // An empty scene made at run time (the persistent scene and tests use it).
    Scene* CreateScene(std::string name);
    // The scene that holds objects marked to survive scene loads.
    Scene& persistentScene();

    // Frees the scenes unloaded before this frame, then runs pending load and unload
    // operations; the runtime calls it once per frame.
    void ProcessOperations();
    // Unloads everything now (shutdown).
    void UnloadAll();

    // Raised after a scene has been loaded and its creation steps have run.
    Event<Scene*> sceneLoaded;

private:
    friend class Runtime;
    friend class SceneObject;
    struct Pending {
        bool load;
        std::string name;
        Scene* scene;
        std::shared_ptr<AsyncOperation> op;
        std::uint64_t requestedFrame;
    };
    Scene* LoadNow(std::string_view name, std::string* error);
    void UnloadNow(Scene& scene);
    void Remove(Scene& scene);

    class Runtime& runtime_;
    std::filesystem::path folder_ = "scenes";
    std::vector<std::unique_ptr<Scene>> scenes_;  // loaded and unloading, load order
    // Unloaded in this frame: kept until the next frame's scene operations, so that the
    // code that unloaded them (and what it called) can still read them; then freed.
    std::vector<std::unique_ptr<Scene>> retired_;
    std::unique_ptr<Scene> persistent_;
    Scene* active_ = nullptr;
    std::vector<Pending> pending_;
    int nextHandle_ = 1;
};

}  // namespace Engine

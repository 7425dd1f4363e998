/*
 * Keeps the list of loaded scenes and moves scenes in and out of it, either at once or in a later
 * frame. File loads go through LoadNow, which builds the objects and runs their creation steps;
 * unloads go through UnloadNow, which destroys the objects and then calls Remove. Asynchronous
 * requests wait in a queue until ProcessOperations runs them. A scene taken off the list is parked
 * in a retired list until the next ProcessOperations call, so raw pointers to it stay valid until
 * then.
 */
#include "platform/engine/Scene.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/SceneLoader.h"
#include "platform/engine/SceneObject.h"

namespace Engine {

// Returns a copy, so a caller can destroy roots while walking the result.
std::vector<SceneObject*> Scene::GetRootObjects() const {
    std::vector<SceneObject*> out;
    out.reserve(roots_.size());
    for (Transform* t : roots_) out.push_back(t->sceneObject());
    return out;
}

SceneManager::SceneManager(Runtime& runtime) : runtime_(runtime) {}
SceneManager::~SceneManager() = default;

void SceneManager::SetSceneFolder(std::filesystem::path folder) {
    folder_ = std::move(folder);
}

bool SceneManager::SceneExists(std::string_view name) const {
    // A scene name is a plain name: no NUL or other control character, no separator, no dot
    // (so no dot segment and no file extension). It is then matched, byte for byte, against
    // the scene files that exist, never handed to the file system as a path.
    if (name.empty()) return false;
    for (char c : name) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x20 || b == 0x7F || c == '/' || c == '\\' || c == '.' || c == ':') return false;
    }
    // A folder that is missing or can't be read sets the error code, which ends the loop and gives
    // false instead of an exception.
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder_, ec), end; !ec && it != end;
         it.increment(ec)) {
        const std::filesystem::path& file = it->path();
        if (file.extension() == ".json" && file.stem().string() == name && it->is_regular_file(ec))
            return true;
    }
    return false;
}

// The manager owns the scene; the returned pointer is only borrowed. The new scene becomes active
// only if no other one is.
Scene* SceneManager::CreateScene(std::string name) {
    auto s = std::make_unique<Scene>();
    s->name_ = std::move(name);
    s->handle_ = nextHandle_++;
    s->loaded_ = true;
    Scene* raw = s.get();
    scenes_.push_back(std::move(s));
    if (!active_) active_ = raw;
    return raw;
}

// Made on first use and kept outside the scene list, so counts, lookups by name and LoadScene's
// unloading pass it by.
Scene& SceneManager::persistentScene() {
    if (!persistent_) {
        persistent_ = std::make_unique<Scene>();
        persistent_->name_ = "SurvivesSceneLoads";
        persistent_->handle_ = nextHandle_++;
        persistent_->loaded_ = true;
    }
    return *persistent_;
}

// Returns null and fills the error when the name is unknown or building throws. An exception from
// a creation step is not caught here, since those run after the try block.
Scene* SceneManager::LoadNow(std::string_view name, std::string* error) {
    if (!SceneExists(name)) {
        if (error)
            *error = "Scene '" + std::string(name) + "' is not known (no file in " +
                     folder_.string() + ")";
        return nullptr;
    }
    std::filesystem::path file = folder_ / (std::string(name) + ".json");
    auto s = std::make_unique<Scene>();
    s->name_ = std::string(name);
    s->path_ = file;
    s->handle_ = nextHandle_++;
    s->loaded_ = true;
    Scene* scene = s.get();
    scenes_.push_back(std::move(s));
    std::vector<Component*> created;
    try {
        Json doc = SceneLoader::ReadFile(file.string());
        // The guard ends with the try block, so the runtime no longer counts as building when the
        // creation steps run.
        Runtime::BuildGuard guard(runtime_);
        SceneLoader loader(runtime_.types());
        created = loader.Build(*scene, doc, file.string());
    } catch (const std::exception& e) {
        if (error) *error = e.what();
        {
            Runtime::BuildGuard guard(runtime_);
            // Objects built before the failure are destroyed first, so the retired scene is left
            // without them.
            for (SceneObject* root : scene->GetRootObjects()) runtime_.DestroyNow(*root);
        }
        Remove(*scene);
        return nullptr;
    }
    // Set before the creation steps, so they already see an active scene.
    if (!active_) active_ = scene;
    runtime_.RunCreation(created);
    sceneLoaded.Invoke(scene);
    return scene;
}

Scene* SceneManager::LoadSceneAdditive(std::string_view name) {
    std::string error;
    Scene* s = LoadNow(name, &error);
    if (!s) Log::Error(error);
    return s;
}

// The new scene is loaded before the old ones go, so a failed load leaves them in place and
// restores the active one.
Scene* SceneManager::LoadScene(std::string_view name) {
    std::vector<Scene*> old;
    // Unloading erases from the scene list, so the scenes to drop are noted beforehand; this also
    // keeps the new one out.
    for (auto& s : scenes_) old.push_back(s.get());
    Scene* previousActive = active_;
    // With no active scene, LoadNow makes the new one active before its creation steps run.
    active_ = nullptr;
    std::string error;
    Scene* s = LoadNow(name, &error);
    if (!s) {
        active_ = previousActive;
        Log::Error(error);
        return nullptr;
    }
    active_ = s;
    for (Scene* o : old) UnloadNow(*o);
    return s;
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(std::string_view name) {
    if (!SceneExists(name)) {
        Log::Error("Scene '" + std::string(name) + "' is not known (no file in " +
                   folder_.string() + ")");
        return nullptr;
    }
    auto op = std::make_shared<AsyncOperation>();
    pending_.push_back({true, std::string(name), nullptr, op, runtime_.frameCount()});
    return op;
}

std::shared_ptr<AsyncOperation> SceneManager::UnloadSceneAsync(Scene* scene) {
    if (!scene || !scene->loaded_ || scene->unloading_) return nullptr;
    auto found = std::find_if(scenes_.begin(), scenes_.end(),
                              [&](const std::unique_ptr<Scene>& s) { return s.get() == scene; });
    if (found == scenes_.end()) return nullptr;
    // Scenes already waiting to be unloaded don't count. With two loaded, the first request sees 2
    // and is accepted; a request for the other then sees 1 and is refused.
    int remaining = 0;
    for (auto& s : scenes_) remaining += (s->loaded_ && !s->unloading_) ? 1 : 0;
    if (remaining <= 1) {
        Log::Warning("Unloading the last loaded scene '" + scene->name_ + "' is not supported");
        return nullptr;
    }
    scene->unloading_ = true;
    auto op = std::make_shared<AsyncOperation>();
    pending_.push_back({false, scene->name_, scene, op, runtime_.frameCount()});
    return op;
}

std::shared_ptr<AsyncOperation> SceneManager::UnloadSceneAsync(std::string_view name) {
    return UnloadSceneAsync(GetSceneByName(name));
}

void SceneManager::ProcessOperations() {
    retired_.clear();
    if (pending_.empty()) return;
    std::vector<Pending> now;
    std::vector<Pending> later;
    // A request waits for a later frame than its own: one made at frame count 7 is held while the
    // count is 7 and runs at 8.
    for (auto& p : pending_)
        (p.requestedFrame < runtime_.frameCount() ? now : later).push_back(std::move(p));
    // The queue is replaced before any operation runs, so requests made by creation steps land in
    // the new queue and not in the list being walked.
    pending_ = std::move(later);
    for (auto& p : now) {
        if (p.load) {
            std::string error;
            if (!LoadNow(p.name, &error)) {
                p.op->error_ = error;
                Log::Error(error);
            }
        } else if (p.scene) {
            UnloadNow(*p.scene);
        }
        // A failed load is also marked done, so waiting on it ends; the error text tells the
        // difference.
        p.op->done_ = true;
    }
}

void SceneManager::UnloadNow(Scene& scene) {
    runtime_.DestroyScene(scene);
    scene.loaded_ = false;
    scene.unloading_ = false;
    Remove(scene);
}

void SceneManager::Remove(Scene& scene) {
    auto it = std::find_if(scenes_.begin(), scenes_.end(),
                           [&](const std::unique_ptr<Scene>& s) { return s.get() == &scene; });
    if (it == scenes_.end()) return;
    scene.loaded_ = false;
    // Ownership moves to the retired list before the erase, so the reference passed in stays
    // usable below.
    retired_.push_back(std::move(*it));
    scenes_.erase(it);
    // An unload asked for earlier has nothing left to do (the scene is freed next frame).
    for (Pending& p : pending_) {
        // The request itself stays queued, and ProcessOperations later marks it done without
        // unloading anything.
        if (p.scene == &scene) p.scene = nullptr;
    }
    if (active_ == &scene) {
        // The active scene falls back to the first scene that stays loaded.
        active_ = nullptr;
        for (auto& s : scenes_) {
            if (s->loaded_ && !s->unloading_) {
                active_ = s.get();
                break;
            }
        }
    }
}

void SceneManager::UnloadAll() {
    // Queued loads and unloads are dropped without running.
    pending_.clear();
    while (!scenes_.empty()) UnloadNow(*scenes_.back());
    if (persistent_) {
        // Only the objects go; the persistent scene itself stays and can be filled again.
        for (SceneObject* root : persistent_->GetRootObjects()) runtime_.DestroyNow(*root);
    }
    active_ = nullptr;
}

bool SceneManager::SetActiveScene(Scene* scene) {
    if (!scene) return false;
    // Only a listed scene that isn't being unloaded is accepted, so the persistent scene can't
    // become active.
    for (auto& s : scenes_) {
        if (s.get() == scene && s->loaded_ && !s->unloading_) {
            active_ = scene;
            return true;
        }
    }
    return false;
}

int SceneManager::sceneCount() const {
    return static_cast<int>(scenes_.size());
}

Scene* SceneManager::GetSceneAt(int index) const {
    if (index < 0 || index >= sceneCount()) return nullptr;
    return scenes_[static_cast<std::size_t>(index)].get();
}

// The same file can be loaded more than once; the earliest one in the list is returned, even if
// its unload is pending.
Scene* SceneManager::GetSceneByName(std::string_view name) const {
    for (auto& s : scenes_) {
        if (s->name_ == name) return s.get();
    }
    return nullptr;
}

}  // namespace Engine

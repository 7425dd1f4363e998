#pragma once
// What one runtime draws: its enabled cameras, renderers, lights and projectors, the
// working lists of its visibility pass and the queue of GPU copies released in it.
//
// One per runtime (a service, platform/core/Services.h): a component enlists in the world
// of the runtime that is current when it is first enabled and stays with that world (also
// when it is disabled or enabled again while another runtime is current), so two runtimes
// never see, draw or free each other's objects.
#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/engine/SceneData.h"
#include "platform/math/Math.h"

namespace Engine {

class Camera;
class Light;
class Projector;
class Renderer;

// GPU copies that are gone (meshes destroyed, textures destroyed or resized away), for the
// back end of their world to delete in its own context. A mesh or texture keeps a weak
// hold on the queue of the world whose back end uploaded it last.
struct GpuReleaseQueue {
    std::vector<std::uint64_t> meshes;
    std::vector<std::uint64_t> textures;
};

struct RenderWorld : std::enable_shared_from_this<RenderWorld> {
    // Enabled components, in enabling order.
    std::vector<Camera*> cameras;
    std::vector<Renderer*> renderers;
    std::vector<Light*> lights;
    std::vector<Projector*> projectors;

    // The visibility pass's working lists, kept between frames so that it does not allocate.
    struct CameraView {
        LayerMask mask;
        std::array<Plane, 6> planes;
    };
    std::vector<Camera*> visibilityCameras;
    std::vector<CameraView> visibilityViews;

    std::shared_ptr<GpuReleaseQueue> releases = std::make_shared<GpuReleaseQueue>();

    // The current runtime's world (without a runtime: that of the current service set).
    static RenderWorld& Current();
};

// Adds `item` to `list` of its world unless it is there already. Its world is the current
// one at its first enlisting; `world` keeps it (weakly, so that an item that outlives its
// world does no harm).
template <class T>
void Enlist(std::weak_ptr<RenderWorld>& world, std::vector<T*> RenderWorld::*list, T* item) {
    std::shared_ptr<RenderWorld> w = world.lock();
    if (!w) {
        w = RenderWorld::Current().shared_from_this();
        world = w;
    }
    std::vector<T*>& items = (*w).*list;
    if (std::find(items.begin(), items.end(), item) == items.end()) items.push_back(item);
}

// Takes `item` off `list` of its world, if that world is still there.
template <class T>
void Leave(const std::weak_ptr<RenderWorld>& world, std::vector<T*> RenderWorld::*list, T* item) {
    if (std::shared_ptr<RenderWorld> w = world.lock()) std::erase((*w).*list, item);
}

}  // namespace Engine

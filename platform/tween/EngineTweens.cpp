/*
 * Creates a runtime's tween manager inside a service factory, which also ties the update hook and
 * the destroy listener to that one object, and then makes it the current manager.
 */
#include "platform/tween/EngineTweens.h"

#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"

namespace Tween {

namespace {
// Owns the manager for the runtime; the manager stops being current when it goes.
struct RuntimeTweens {
    Manager manager;
    Engine::Connection destroying;
    ~RuntimeTweens() {
        // Another manager may have been made current since; that one is left in place.
        if (Manager::CurrentOrNull() == &manager) Manager::SetCurrent(nullptr);
    }
};
}  // namespace

Manager& AttachToRuntime(Engine::Runtime& runtime) {
    Manager& manager =
        runtime
            .Service<RuntimeTweens>([&runtime] {
                auto owned = std::make_shared<RuntimeTweens>();
                Manager* m = &owned->manager;
                runtime.AddHook(Engine::FramePhase::Animation, [m, &runtime] {
                    m->Update(runtime.time().deltaTime, runtime.time().unscaledDeltaTime);
                });
                owned->destroying = runtime.destroying.AddListener([m](Engine::Object* const& o) {
                    m->KillContaining(o);
                    // Transform tweens carry the transform's address as target, not the object's,
                    // so a scene object needs a second kill.
                    if (auto* so = dynamic_cast<Engine::SceneObject*>(o))
                        m->KillContaining(&so->transform());
                });
                return owned;
            })
            .manager;
    Manager::SetCurrent(&manager);
    return manager;
}

}  // namespace Tween

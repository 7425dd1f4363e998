#include "platform/tween/EngineTweens.h"

#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"

namespace Tween {

namespace {
// Owns the manager for the runtime; the manager stops being current when it goes.
struct RuntimeTweens {
    Manager manager;
    ~RuntimeTweens() {
        if (Manager::CurrentOrNull() == &manager) Manager::SetCurrent(nullptr);
    }
};
}  // namespace

Manager& AttachToRuntime(Engine::Runtime& runtime) {
    auto owned = std::make_shared<RuntimeTweens>();
    Manager* manager = &owned->manager;
    Manager::SetCurrent(manager);
    runtime.AddHook(Engine::FramePhase::Animation, [manager, &runtime] {
        manager->Update(runtime.time().deltaTime, runtime.time().unscaledDeltaTime);
    });
    runtime.destroying.AddListener([manager](Engine::Object* const& o) {
        manager->KillContaining(o);
        if (auto* so = dynamic_cast<Engine::SceneObject*>(o)) manager->KillContaining(&so->transform());
    });
    runtime.KeepAlive(owned);
    return *manager;
}

}  // namespace Tween

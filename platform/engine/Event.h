#pragma once
// Engine events with zero or one argument.
//
// Two kinds of listeners: scene-data listeners (a component and one of its
// registered methods, set in the scene file) and run-time listeners (any
// callable, added by code). Invoke calls the scene-data listeners first, then
// the run-time ones, each in the order they were added. RemoveAllListeners
// removes only the run-time listeners. Listeners added or removed during an
// invoke take effect from the next invoke. Invoke does not catch: an exception
// from a listener goes to whoever invoked the event (the engine's callback
// boundaries catch and log it).
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

namespace Engine {

class Component;

using ListenerId = std::uint64_t;

template <class... Args>
class Event {
    static_assert(sizeof...(Args) <= 1, "events carry zero or one argument");

public:
    using Callback = std::function<void(const Args&...)>;

    ListenerId AddListener(Callback callback) {
        ListenerId id = ++nextId_;
        runtime_.push_back({id, std::move(callback)});
        return id;
    }
    // Returns false when no listener had that id.
    bool RemoveListener(ListenerId id) {
        for (auto it = runtime_.begin(); it != runtime_.end(); ++it) {
            if (it->id == id) {
                runtime_.erase(it);
                return true;
            }
        }
        return false;
    }
    void RemoveAllListeners() { runtime_.clear(); }

    // Scene-data listener; it is skipped while its component is destroyed.
    void AddPersistentListener(Component* target, std::string method,
                               std::function<void(Component&, const Args&...)> call) {
        persistent_.push_back({Ref<Component>(target), std::move(method), std::move(call)});
    }

    std::size_t ListenerCount() const { return runtime_.size(); }
    std::size_t PersistentListenerCount() const { return persistent_.size(); }

    void Invoke(const Args&... args) const {
        auto persistent = persistent_;
        auto runtime = runtime_;
        for (auto& p : persistent) {
            if (Component* c = p.target.get()) p.call(*c, args...);
        }
        for (auto& r : runtime) r.callback(args...);
    }

private:
    struct RuntimeListener {
        ListenerId id;
        Callback callback;
    };
    struct PersistentListener {
        Ref<Component> target;
        std::string method;
        std::function<void(Component&, const Args&...)> call;
    };
    std::vector<PersistentListener> persistent_;
    std::vector<RuntimeListener> runtime_;
    ListenerId nextId_ = 0;
};

}  // namespace Engine

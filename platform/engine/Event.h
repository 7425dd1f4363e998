#pragma once
// Engine events with zero or one argument.
//
// Two kinds of listeners: scene-data listeners (a component and one of its
// registered methods, set in the scene file) and run-time listeners (any
// callable, added by code). Invoke calls the scene-data listeners first, then
// the run-time ones, each in the order they were added.
//
// AddListener returns a Connection that removes the listener when it goes (or on
// Disconnect()), so a component keeps its connections as members and never
// removes listeners by hand. A Connection may outlive its event: it then does
// nothing. RemoveAllListeners removes only the run-time listeners.
//
// During an invoke: a listener removed by an earlier one does not run; listeners
// added join from the next invoke. Invoke copies nothing (the listener list is
// compacted once the outermost invoke ends). Invoke does not catch: an exception
// from a listener goes to whoever invoked the event (the engine's callback
// boundaries catch and log it).
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

namespace Engine {

class Component;

namespace detail {
// What a connection sees of its event: the one thing it may ask is to remove its listener.
class ListenerList {
public:
    virtual ~ListenerList() = default;
    virtual void Remove(std::uint64_t id) = 0;
};
}  // namespace detail

// A run-time listener's link to its event; move-only, disconnects when destroyed.
class [[nodiscard]] Connection {
public:
    Connection() = default;
    Connection(std::weak_ptr<detail::ListenerList> list, std::uint64_t id)
        : list_(std::move(list)), id_(id) {}
    Connection(Connection&& other) noexcept
        : list_(std::move(other.list_)), id_(std::exchange(other.id_, 0)) {}
    Connection& operator=(Connection&& other) noexcept {
        if (this != &other) {
            Disconnect();
            list_ = std::move(other.list_);
            id_ = std::exchange(other.id_, 0);
        }
        return *this;
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    ~Connection() { Disconnect(); }

    // Removes the listener (nothing when it is gone already, or its event is).
    void Disconnect() {
        if (id_ == 0) return;
        if (auto list = list_.lock()) list->Remove(id_);
        list_.reset();
        id_ = 0;
    }
    // True while the listener is attached to a living event.
    bool connected() const { return id_ != 0 && !list_.expired(); }

private:
    std::weak_ptr<detail::ListenerList> list_;
    std::uint64_t id_ = 0;
};

template <class... Args>
class Event {
    static_assert(sizeof...(Args) <= 1, "events carry zero or one argument");

public:
    using Callback = std::function<void(const Args&...)>;

    Event() = default;
    // Listeners belong to one event: an event is neither copied nor moved.
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    Connection AddListener(Callback callback) {
        State& s = state();
        std::uint64_t id = ++s.nextId;
        s.runtime.push_back(std::make_unique<RuntimeListener>(id, std::move(callback)));
        return Connection(state_, id);
    }
    void RemoveAllListeners() {
        if (!state_) return;
        for (auto& l : state_->runtime) l->removed = true;
        state_->Compact();
    }

    // Scene-data listener; it is skipped while its component is destroyed.
    void AddPersistentListener(Component* target, std::string method,
                               std::function<void(Component&, const Args&...)> call) {
        state().persistent.push_back(std::make_unique<PersistentListener>(
            Ref<Component>(target), std::move(method), std::move(call)));
    }

    std::size_t ListenerCount() const {
        if (!state_) return 0;
        std::size_t n = 0;
        for (auto& l : state_->runtime) n += l->removed ? 0 : 1;
        return n;
    }

    void Invoke(const Args&... args) const {
        if (!state_) return;
        // Held so that a listener may destroy the event's owner while it runs.
        std::shared_ptr<State> s = state_;
        InvokeScope scope(*s);
        const std::size_t persistentCount = s->persistent.size();
        const std::size_t runtimeCount = s->runtime.size();
        for (std::size_t i = 0; i < persistentCount; ++i) {
            PersistentListener& p = *s->persistent[i];
            if (Component* c = p.target.get()) p.call(*c, args...);
        }
        for (std::size_t i = 0; i < runtimeCount; ++i) {
            RuntimeListener& r = *s->runtime[i];
            if (!r.removed) r.callback(args...);
        }
    }

private:
    struct RuntimeListener {
        RuntimeListener(std::uint64_t i, Callback c) : id(i), callback(std::move(c)) {}
        std::uint64_t id;
        Callback callback;
        bool removed = false;
    };
    struct PersistentListener {
        PersistentListener(Ref<Component> t, std::string m,
                           std::function<void(Component&, const Args&...)> c)
            : target(std::move(t)), method(std::move(m)), call(std::move(c)) {}
        Ref<Component> target;
        std::string method;
        std::function<void(Component&, const Args&...)> call;
    };
    // Listeners are held by pointer, so a listener that runs stays where it is while
    // others are added; removed ones are marked, and dropped when no invoke is running.
    struct State final : detail::ListenerList {
        std::vector<std::unique_ptr<PersistentListener>> persistent;
        std::vector<std::unique_ptr<RuntimeListener>> runtime;
        std::uint64_t nextId = 0;
        int invoking = 0;
        bool dirty = false;

        void Remove(std::uint64_t id) override {
            for (auto& l : runtime) {
                if (l->id == id && !l->removed) {
                    l->removed = true;
                    Compact();
                    return;
                }
            }
        }
        void Compact() {
            if (invoking > 0) {
                dirty = true;
                return;
            }
            std::erase_if(runtime,
                          [](const std::unique_ptr<RuntimeListener>& l) { return l->removed; });
            dirty = false;
        }
    };
    struct InvokeScope {
        State& s;
        explicit InvokeScope(State& st) : s(st) { ++s.invoking; }
        ~InvokeScope() {
            if (--s.invoking == 0 && s.dirty) s.Compact();
        }
    };

    State& state() {
        if (!state_) state_ = std::make_shared<State>();
        return *state_;
    }

    std::shared_ptr<State> state_;
};

// What an event's owner hands to others: they may add listeners, but neither raise the event
// nor remove listeners they did not add (those stay with the owner).
template <class... Args>
class EventSink {
public:
    explicit EventSink(Event<Args...>& event) : event_(&event) {}

    Connection AddListener(typename Event<Args...>::Callback callback) const {
        return event_->AddListener(std::move(callback));
    }
    std::size_t ListenerCount() const { return event_->ListenerCount(); }

private:
    Event<Args...>* event_;
};

}  // namespace Engine

#pragma once
// Per-run services: the state that would otherwise be process-wide (the application's
// settings, the device, the simulated AR device, the web-view factory, the language...),
// one object of each type per run.
//
// The engine runtime owns one ServiceSet and makes it current while it is current, so
// every runtime (every test) starts from the defaults and nothing needs resetting. Code
// that runs with no runtime uses the process's own set; a test without a runtime may make
// its own set current with ServiceSet::Scope.
#include <map>
#include <memory>
#include <typeindex>
#include <vector>

namespace Engine {

class ServiceSet {
public:
    ServiceSet() = default;
    ~ServiceSet();
    ServiceSet(const ServiceSet&) = delete;
    ServiceSet& operator=(const ServiceSet&) = delete;

    // The set's one service of type T: made by `make()` (returning std::shared_ptr<T>) the
    // first time it is asked for, then the same object for the set's lifetime.
    template <class T, class Make>
    T& Get(Make&& make) {
        if (T* found = Find<T>()) return *found;
        std::shared_ptr<T> service = make();
        T* raw = service.get();
        typed_.emplace(std::type_index(typeid(T)), raw);
        KeepAlive(std::move(service));
        return *raw;
    }
    // The same for a default-constructible service.
    template <class T>
    T& Get() {
        return Get<T>([] { return std::make_shared<T>(); });
    }
    // Puts a fresh default-made T in place of the one there is (for tests that want the
    // defaults back within one run); what held on to the old one keeps it alive.
    template <class T>
    T& Renew() {
        auto fresh = std::make_shared<T>();
        T* raw = fresh.get();
        if (T* old = Find<T>()) {
            for (auto& o : owned_) {
                if (o.get() == old) o = fresh;
            }
            typed_[std::type_index(typeid(T))] = raw;
            return *raw;
        }
        typed_.emplace(std::type_index(typeid(T)), raw);
        KeepAlive(std::move(fresh));
        return *raw;
    }
    template <class T>
    T* Find() const {
        auto it = typed_.find(std::type_index(typeid(T)));
        return it == typed_.end() ? nullptr : static_cast<T*>(it->second);
    }

    // Keeps an object alive as long as the set; objects go newest first.
    void KeepAlive(std::shared_ptr<void> object) { owned_.push_back(std::move(object)); }
    // Lets go of every service now, newest first.
    void Clear();

    // The current set: the current runtime's, else one made current by a Scope, else the
    // process's own.
    static ServiceSet& Current();
    // Makes `set` current (none: back to the process's own); returns the one that was.
    static ServiceSet* SetCurrent(ServiceSet* set);

    // Makes a set current for its lifetime.
    class Scope {
    public:
        explicit Scope(ServiceSet& set) : previous_(SetCurrent(&set)) {}
        ~Scope() { SetCurrent(previous_); }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        ServiceSet* previous_;
    };

private:
    std::vector<std::shared_ptr<void>> owned_;
    std::map<std::type_index, void*> typed_;
};

// The current set's service of type T.
template <class T>
T& CurrentService() {
    return ServiceSet::Current().Get<T>();
}

}  // namespace Engine

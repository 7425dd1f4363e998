#pragma once
// Base of everything that lives in a scene (scene objects and components), and
// the weak reference that reads as none once its target has been destroyed.
#include <cstdint>
#include <memory>
#include <string>

namespace Engine {

class Object : public std::enable_shared_from_this<Object> {
public:
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() = default;

    const std::string& name() const { return name_; }
    void SetName(std::string name) {
        name_ = std::move(name);
        NameChanged();
    }
    std::uint64_t InstanceId() const { return id_; }

    // True once the deferred destroy has run; a Ref to it then reads as none.
    bool IsDestroyed() const { return destroyed_; }
    // True from Destroy() on, until the end of the frame (when IsDestroyed becomes true).
    bool IsDestroyPending() const { return destroyPending_ || destroyed_; }

protected:
    Object();
    virtual void NameChanged() {}

private:
    friend class Runtime;
    friend class SceneObject;
    friend class Component;
    std::string name_;
    std::uint64_t id_;
    bool destroyPending_ = false;
    bool destroyed_ = false;
};

// A weak reference to an engine object. It never dangles: after the target has
// been destroyed (or released) it reads as none. Cheap to copy.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) { Reset(target); }
    template <class U>
    requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other) { Reset(other.get()); }

    T* get() const {
        if (raw_ == nullptr || weak_.expired()) return nullptr;
        const Object* o = raw_;
        return o->IsDestroyed() ? nullptr : raw_;
    }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    operator T*() const { return get(); }

    void Reset(T* target = nullptr) {
        raw_ = target;
        if (target) {
            weak_ = static_cast<const Object*>(target)->weak_from_this();
        } else {
            weak_.reset();
        }
    }

    // Comparing with a pointer or nullptr goes through the conversion to T*.
    template <class U>
    bool operator==(const Ref<U>& other) const {
        return static_cast<const void*>(get()) == static_cast<const void*>(other.get());
    }

private:
    std::weak_ptr<const Object> weak_;
    T* raw_ = nullptr;
};

// True when the pointer is none or the object has been destroyed.
inline bool IsNone(const Object* o) {
    return o == nullptr || o->IsDestroyed();
}

}  // namespace Engine

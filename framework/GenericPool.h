#pragma once
// A pool of reusable objects that the caller makes, hands out and takes back through
// callbacks of its own. The idle objects form a stack (the one taken back last is handed
// out first). The pool refers to its idle objects only: it does not track the objects it
// has handed out and destroys nothing.
//
// Objects are held through `Handle`, a nullable, equality-comparable reference type:
// std::shared_ptr<T> by default, or for example a raw pointer for objects owned elsewhere
// (GenericPool<SceneObject, SceneObject*>).
//
// Construction: pools are made with the static Create, which constructs the pool and then
// runs the virtual HeatupPool(prewarmCount), so that a derived pool's HeatupPool runs too
// (a virtual call from a base constructor would not reach it). The constructors take a
// ConstructionKey that only Create can make, so no pool can skip its heat-up:
//
//   auto pool = GenericPool<Bullet>::Create(makeBullet, onGive, onTakeBack, 8);
//
//   class BulletPool : public GenericPool<Bullet> {
//   public:
//       BulletPool(ConstructionKey key, Spawner& s)
//           : GenericPool(key, [&s] { return s.Make(); }, {}, {}, 8) {}
//       void HeatupPool(int count) override;
//   };
//   auto pool = GenericPool<Bullet>::Create<BulletPool>(spawner);
//
// Main thread only; nothing is locked.
#include <algorithm>
#include <cstddef>
#include <functional>
#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

namespace Quillmar::Engine::Generic {

template <class T, class Handle = std::shared_ptr<T>>
class GenericPool {
protected:
    // Proof of construction through Create.
    class ConstructionKey {
        ConstructionKey() = default;
        friend class GenericPool;
    };

public:
    using Ptr = Handle;
    using InstantiateFunc = std::function<Ptr()>;
    using Action = std::function<void(const Ptr&)>;

    // Constructs a pool (GenericPool itself, or a class derived from it whose constructor
    // takes the ConstructionKey first), then heats it up to its prewarm count.
    template <class Pool = GenericPool, class... Args>
    static std::unique_ptr<Pool> Create(Args&&... args) {
        static_assert(std::is_base_of_v<GenericPool, Pool>);
        std::unique_ptr<Pool> pool(new Pool(ConstructionKey{}, std::forward<Args>(args)...));
        GenericPool& base = *pool;
        base.HeatupPool(base._prewarmCount);
        return pool;
    }

    // The maker must be given (std::invalid_argument otherwise).
    GenericPool(ConstructionKey, InstantiateFunc instantiateFunc, Action giveAction = {},
                Action takeBackAction = {}, int prewarmCount = 0)
        : _instantiateFunc(std::move(instantiateFunc)),
          _initAction(std::move(giveAction)),
          _terminateAction(std::move(takeBackAction)),
          _prewarmCount(prewarmCount) {
        if (!_instantiateFunc) throw std::invalid_argument("GenericPool needs a maker");
    }
    virtual ~GenericPool() = default;
    GenericPool(const GenericPool&) = delete;
    GenericPool& operator=(const GenericPool&) = delete;

    // Makes objects and takes them back (the take-back action runs on each) until `count`
    // are idle. Stops early when the maker gives none.
    virtual void HeatupPool(int count) {
        while (static_cast<long long>(_objects.size()) < count) {
            const std::size_t before = _objects.size();
            TakeBack(_instantiateFunc());
            if (_objects.size() <= before) break;  // none made, or not taken: avoid spinning
        }
    }

    // The idle object taken back last; else a new one when allowCreate; else none. The give
    // action runs on the result, also on none.
    virtual Ptr Give(bool allowCreate) {
        Ptr result{};
        if (!_objects.empty()) {
            result = std::move(_objects.back());
            _objects.pop_back();
        } else if (allowCreate) {
            result = _instantiateFunc();
        }
        if (_initAction) _initAction(result);
        return result;
    }

    // Runs the take-back action, then makes `t` idle. None, and an object that is idle
    // already, are ignored (no action runs): one object idle twice would be handed out
    // twice.
    virtual void TakeBack(Ptr t) {
        if (t == nullptr) return;
        if (std::find(_objects.begin(), _objects.end(), t) != _objects.end()) return;
        if (_terminateAction) _terminateAction(t);
        _objects.push_back(std::move(t));
    }

    // Forgets every idle object; no action runs on them.
    virtual void Clear() { _objects.clear(); }

    std::size_t IdleCount() const { return _objects.size(); }

protected:
    InstantiateFunc _instantiateFunc;
    Action _initAction;
    Action _terminateAction;
    std::vector<Ptr> _objects;  // the end is the top of the stack

private:
    int _prewarmCount;
};

}  // namespace Quillmar::Engine::Generic

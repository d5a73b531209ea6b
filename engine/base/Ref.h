// Reference-counted base object and the auto-release pool.
//
// Every engine object that a scene, a timer, an action or a callback can hold
// derives from Ref. A new object starts with one reference; retain() adds one,
// release() drops one and destroys the object at zero. autorelease() hands the
// caller's reference to the pool, which drops it once per frame after drawing,
// so a `create` factory can return an object nobody has retained yet.
//
// The pool is main-thread only. Objects made on a worker thread keep their one
// reference and are handed over explicitly. Counting itself is thread-safe.
#pragma once

#include <atomic>
#include <cstdint>
#include <new>
#include <utility>
#include <vector>

namespace eng {

class Ref {
public:
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    virtual ~Ref();

    void retain();
    void release();
    // Hands one reference to the auto-release pool; returns this.
    Ref* autorelease();
    unsigned getReferenceCount() const { return _referenceCount.load(std::memory_order_relaxed); }

    // Flag bits that engine services set on objects they track without
    // retaining them; the destructor tells those services the object is gone.
    enum WatchBits : uint8_t { kWatchedByNotifications = 1 };
    void addWatchBit(uint8_t bit) { _watchBits |= bit; }

protected:
    Ref() = default;

private:
    // Atomic: a texture may be retained by the loader's worker (under the
    // texture cache's lock) while the main thread retains or releases it.
    std::atomic<unsigned> _referenceCount{1};
    uint8_t _watchBits = 0;
};

// Called by ~Ref for objects with watch bits; services register themselves.
using RefDestroyedHook = void (*)(Ref*);
void setRefDestroyedHook(uint8_t bit, RefDestroyedHook hook);

// One per runtime (engine/base/Runtime.h), which drains it as it tears the
// services down.
class AutoreleasePool {
public:
    static AutoreleasePool& instance();

    void add(Ref* object);
    // Releases every object added before the call; objects added while
    // draining wait for the next drain.
    void drain();
    std::size_t size() const { return _objects.size(); }
    bool contains(const Ref* object) const;

private:
    std::vector<Ref*> _objects;
    std::vector<Ref*> _draining;
};

// The `create` idiom: construct, initialise with `init(args...)`, auto-release.
// A failed initialisation destroys the object and answers null.
template <class T, class... Args>
T* createAutoreleased(Args&&... args) {
    T* object = new (std::nothrow) T();
    if (object && object->init(std::forward<Args>(args)...)) {
        object->autorelease();
        return object;
    }
    delete object;
    return nullptr;
}

// Retaining smart pointer for engine objects held outside the scene tree.
template <class T>
class RefPtr {
public:
    RefPtr() = default;
    RefPtr(T* p) : _p(p) { if (_p) _p->retain(); }
    RefPtr(const RefPtr& o) : RefPtr(o._p) {}
    RefPtr(RefPtr&& o) noexcept : _p(o._p) { o._p = nullptr; }
    ~RefPtr() { if (_p) _p->release(); }
    RefPtr& operator=(const RefPtr& o) { reset(o._p); return *this; }
    RefPtr& operator=(RefPtr&& o) noexcept {
        if (this != &o) { T* old = _p; _p = o._p; o._p = nullptr; if (old) old->release(); }
        return *this;
    }
    RefPtr& operator=(T* p) { reset(p); return *this; }
    void reset(T* p = nullptr) {
        if (p) p->retain();
        T* old = _p;
        _p = p;
        if (old) old->release();
    }
    T* get() const { return _p; }
    T* operator->() const { return _p; }
    T& operator*() const { return *_p; }
    explicit operator bool() const { return _p != nullptr; }
    bool operator==(const RefPtr& o) const { return _p == o._p; }
    bool operator==(const T* p) const { return _p == p; }

private:
    T* _p = nullptr;
};

}  // namespace eng

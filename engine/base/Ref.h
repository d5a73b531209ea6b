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
//
// Outside the scene tree an object is held in one of two ways:
//   RefPtr<T>   owns one reference (retain on copy, release on destruction);
//               use it wherever code used to pair retain() with release().
//   WeakRef<T>  owns nothing and reads null once the object is destroyed;
//               use it for every listener, callback target or owner that is
//               deliberately not retained, so a callback can never reach a
//               destroyed object. Call through lock(), which keeps the
//               target alive until the call returns.
// An object's weak references are cleared when its last reference is
// released, before any of its destructors run, and (for an object deleted
// directly) at the latest in ~Ref. Weak references are made, read and
// dropped on the main thread, so objects watched by them die there too.
#pragma once

#include <atomic>
#include <cstdint>
#include <cstddef>
#include <new>
#include <type_traits>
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

    // Engine objects alive in the process now (every kind).
    static long long liveCount();

protected:
    Ref();

private:
    template <class>
    friend class WeakRef;

    // Shared by an object and its weak references; it outlives the object
    // while a weak reference still points at it.
    struct WeakLink {
        Ref* object;       // null from the moment the object starts to die
        unsigned holders;  // the living object plus every weak reference
    };
    // The object's link, made on first use; a link to nothing once dying.
    WeakLink* weakLink();
    void detachWeakRefs() noexcept;

    // Atomic: a texture may be retained by the loader's worker (under the
    // texture cache's lock) while the main thread retains or releases it.
    std::atomic<unsigned> _referenceCount{1};
    WeakLink* _weakLink = nullptr;
};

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

// Owns one reference to an engine object held outside the scene tree.
// Construction from a raw pointer retains (the object usually comes from a
// `create` factory, whose reference belongs to the pool); adopt() takes over
// the one reference of an object made with `new` instead.
template <class T>
class RefPtr {
public:
    RefPtr() = default;
    RefPtr(std::nullptr_t) {}
    RefPtr(T* p) : _p(p) { if (_p) _p->retain(); }
    RefPtr(const RefPtr& o) : RefPtr(o._p) {}
    RefPtr(RefPtr&& o) noexcept : _p(o._p) { o._p = nullptr; }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    RefPtr(const RefPtr<U>& o) : RefPtr(o.get()) {}
    ~RefPtr() { if (_p) _p->release(); }

    // Takes over the caller's reference without retaining again.
    static RefPtr adopt(T* p) {
        RefPtr r;
        r._p = p;
        return r;
    }

    RefPtr& operator=(const RefPtr& o) { reset(o._p); return *this; }
    RefPtr& operator=(RefPtr&& o) noexcept {
        if (this != &o) { T* old = _p; _p = o._p; o._p = nullptr; if (old) old->release(); }
        return *this;
    }
    RefPtr& operator=(T* p) { reset(p); return *this; }
    RefPtr& operator=(std::nullptr_t) { reset(); return *this; }
    // Retains the new object before releasing the old one, so resetting to
    // the object already held (or to one the old object alone keeps alive)
    // is safe.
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
    bool operator==(std::nullptr_t) const { return _p == nullptr; }

private:
    T* _p = nullptr;
};

// Points at an engine object without keeping it alive and reads null once
// the object is gone. A null WeakRef (never set, or reset) is not expired;
// one whose object died is. Main thread only (see the top of this file).
template <class T>
class WeakRef {
public:
    WeakRef() = default;
    WeakRef(std::nullptr_t) {}
    WeakRef(T* p) { attach(p); }
    WeakRef(const WeakRef& o) : _p(o._p), _link(o._link) { if (_link) ++_link->holders; }
    WeakRef(WeakRef&& o) noexcept : _p(o._p), _link(o._link) {
        o._p = nullptr;
        o._link = nullptr;
    }
    ~WeakRef() { detach(); }

    WeakRef& operator=(const WeakRef& o) {
        if (this != &o) {
            if (o._link) ++o._link->holders;
            detach();
            _p = o._p;
            _link = o._link;
        }
        return *this;
    }
    WeakRef& operator=(WeakRef&& o) noexcept {
        if (this != &o) {
            detach();
            _p = o._p;
            _link = o._link;
            o._p = nullptr;
            o._link = nullptr;
        }
        return *this;
    }
    WeakRef& operator=(T* p) { reset(p); return *this; }
    WeakRef& operator=(std::nullptr_t) { reset(); return *this; }

    void reset(T* p = nullptr) {
        detach();
        attach(p);
    }
    // The object, or null once it has started to die.
    T* get() const { return _link && _link->object ? _p : nullptr; }
    // A strong reference for the length of a call: the target cannot be
    // destroyed by the call it is receiving.
    RefPtr<T> lock() const { return RefPtr<T>(get()); }
    // Set to an object that has died since.
    bool expired() const { return _link && !_link->object; }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const T* p) const { return get() == p; }

private:
    void attach(T* p) {
        if (!p) return;
        _link = static_cast<Ref*>(p)->weakLink();
        ++_link->holders;
        _p = p;
    }
    void detach() noexcept {
        if (_link && --_link->holders == 0) delete _link;
        _link = nullptr;
        _p = nullptr;
    }

    T* _p = nullptr;
    Ref::WeakLink* _link = nullptr;
};

}  // namespace eng

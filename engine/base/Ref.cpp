#include "engine/base/Ref.h"

#include <algorithm>
#include <cassert>

#include "engine/base/LiveCounts.h"
#include "engine/base/Runtime.h"

namespace eng {

namespace {
InstanceCount g_refs;
LiveCounter g_refCounter("refs", RuntimeRank::kFiles - 100, [] { return g_refs.value(); });
}  // namespace

Ref::Ref() { g_refs.add(); }

Ref::~Ref() {
    detachWeakRefs();
    g_refs.remove();
}

long long Ref::liveCount() { return g_refs.value(); }

void Ref::retain() {
    [[maybe_unused]] const unsigned before = _referenceCount.fetch_add(1, std::memory_order_relaxed);
    assert(before > 0 && "retain() on a destroyed object");
}

void Ref::release() {
    const unsigned before = _referenceCount.fetch_sub(1, std::memory_order_acq_rel);
    assert(before > 0 && "release() on a destroyed object");
    if (before == 1) {
        // Before the destructors run: a callback made while the object is
        // being torn down must already find its weak references null.
        detachWeakRefs();
        delete this;
    }
}

Ref::WeakLink* Ref::weakLink() {
    if (_weakLink) return _weakLink;
    // Dying (the last reference is gone, a destructor asks): a link to nothing.
    if (getReferenceCount() == 0) return new WeakLink{nullptr, 0};
    _weakLink = new WeakLink{this, 1};
    return _weakLink;
}

void Ref::detachWeakRefs() noexcept {
    if (!_weakLink) return;
    _weakLink->object = nullptr;
    if (--_weakLink->holders == 0) delete _weakLink;
    _weakLink = nullptr;
}

Ref* Ref::autorelease() {
    AutoreleasePool::instance().add(this);
    return this;
}

AutoreleasePool& AutoreleasePool::instance() { return Runtime::current().pool(); }

void AutoreleasePool::add(Ref* object) { _objects.push_back(object); }

void AutoreleasePool::drain() {
    _draining.swap(_objects);
    for (Ref* object : _draining) object->release();
    _draining.clear();
}

bool AutoreleasePool::contains(const Ref* object) const {
    return std::find(_objects.begin(), _objects.end(), object) != _objects.end();
}

}  // namespace eng

#include "engine/base/Ref.h"

#include <algorithm>
#include <cassert>

#include "engine/base/Runtime.h"

namespace eng {

namespace {
RefDestroyedHook g_hooks[8] = {};
}

void setRefDestroyedHook(uint8_t bit, RefDestroyedHook hook) {
    for (int i = 0; i < 8; ++i) {
        if (bit == (1u << i)) g_hooks[i] = hook;
    }
}

Ref::~Ref() {
    if (_watchBits) {
        for (int i = 0; i < 8; ++i) {
            if ((_watchBits & (1u << i)) && g_hooks[i]) g_hooks[i](this);
        }
    }
}

void Ref::retain() {
    [[maybe_unused]] const unsigned before = _referenceCount.fetch_add(1, std::memory_order_relaxed);
    assert(before > 0 && "retain() on a destroyed object");
}

void Ref::release() {
    const unsigned before = _referenceCount.fetch_sub(1, std::memory_order_acq_rel);
    assert(before > 0 && "release() on a destroyed object");
    if (before == 1) delete this;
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

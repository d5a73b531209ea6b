#include "engine/base/Runtime.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>

#include "engine/base/Log.h"
#include "engine/base/Ref.h"

namespace eng {

namespace {

constexpr const char* kTag = "Runtime";

std::atomic<Runtime*> g_current{nullptr};

std::vector<Runtime::ServiceType>& types() {
    static std::vector<Runtime::ServiceType> registered;
    return registered;
}

// Indices of the registered types in build order: rank, then name, so the
// order never depends on which library happened to register first.
std::vector<std::size_t> buildOrder() {
    const std::vector<Runtime::ServiceType>& all = types();
    std::vector<std::size_t> order(all.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        if (all[a].rank != all[b].rank) return all[a].rank < all[b].rank;
        return std::strcmp(all[a].name, all[b].name) < 0;
    });
    return order;
}

[[noreturn]] void fatal(const char* what, const char* name) {
    ENG_LOGE(kTag, "%s%s", what, name);
    std::abort();
}

}  // namespace

std::size_t Runtime::registerType(const ServiceType& type) {
    types().push_back(type);
    return types().size() - 1;
}

std::vector<const char*> Runtime::serviceNames() {
    std::vector<const char*> names;
    for (std::size_t index : buildOrder()) names.push_back(types()[index].name);
    return names;
}

Runtime::Runtime() : _pool(std::make_unique<AutoreleasePool>()), _previous(g_current.load()) {
    g_current.store(this);
    _entries.resize(types().size());
    for (std::size_t index : buildOrder()) {
        if (types()[index].start == RuntimeStart::WithRuntime && !_entries[index].object) make(index);
    }
}

Runtime::~Runtime() {
    if (g_current.load() != this) {
        ENG_LOGE(kTag, "runtimes must be destroyed in the reverse order of their construction");
        std::abort();
    }
    // Highest rank first, whatever order first uses made them in; a service
    // first used by another's destructor goes in its turn too.
    const std::vector<std::size_t> order = buildOrder();
    for (bool more = true; more;) {
        more = false;
        for (auto it = order.rbegin(); it != order.rend(); ++it) {
            const std::size_t index = *it;
            if (index >= _entries.size() || !_entries[index].object) continue;
            // The getter still answers the service while its own destructor
            // runs: what it releases may reach it on the way.
            types()[index].destroy(types()[index].slot, _entries[index].object);
            _entries[index].object = nullptr;
            _entries[index].gone = true;
            _pool->drain();
            more = true;
            break;
        }
    }
    // Objects put in the pool while it drained wait for another round.
    for (int round = 0; round < 64 && _pool->size() > 0; ++round) _pool->drain();
    if (_pool->size() > 0) ENG_LOGE(kTag, "%zu objects still in the auto-release pool at the end", _pool->size());
    _pool.reset();
    g_current.store(_previous);
}

Runtime& Runtime::current() {
    Runtime* runtime = g_current.load();
    if (!runtime) fatal("no runtime is alive: construct an eng::Runtime first (in main, the session or the test)", "");
    return *runtime;
}

Runtime* Runtime::find() { return g_current.load(); }

void Runtime::make(std::size_t index) {
    const ServiceType& type = types()[index];
    void* object = type.create(type.slot);
    if (_entries.size() < types().size()) _entries.resize(types().size());
    _entries[index].object = object;
}

void* Runtime::object(std::size_t index) {
    if (index < _entries.size()) {
        Entry& entry = _entries[index];
        if (entry.object) return entry.object;
        if (entry.gone) fatal("used after the runtime tore it down: ", types()[index].name);
    }
    make(index);
    return _entries[index].object;
}

void* Runtime::findObject(std::size_t index) const {
    return index < _entries.size() ? _entries[index].object : nullptr;
}

}  // namespace eng

// The owner of the process-wide state: every service the engine and the layers
// above keep for a whole run (the auto-release pool, the engine clock, files,
// user defaults, the director, the caches, audio, and whatever the higher
// layers register: their channels, managers and caches).
//
// A service's own source file declares one RuntimeSlot with a rank. A Runtime
// builds every registered service in ascending rank when it is constructed
// (a slot marked OnFirstUse waits for its first use) and destroys them in
// descending rank when it is destroyed, draining the auto-release pool after
// each one, so what a service lets go of on its way out is gone before the
// services below it go. Ranks follow the layers, so the engine never names a
// service of a higher layer, and a service may use any service of a lower
// rank from its constructor and its destructor. Services that hold scenes
// (the running scene) end first, while everything their nodes reach is there.
//
// The program's session owns one runtime; every test runs in a fresh one.
// The static getters (Director::instance(), FileUtils::instance(), ...)
// forward to the current runtime. Runtimes nest: one constructed while
// another is alive stands in for it until it is destroyed (destroy them in
// reverse order).
// Using a service while no runtime is alive, or after its runtime tore it
// down, is a programming error: one log line naming the service, then abort.
//
// Main thread, except that the current runtime and its services may be read
// from worker threads the services start themselves (the texture loader).
//
//   int main() {
//       eng::Runtime runtime;              // everything is built here
//       eng::Director::instance().runWithScene(...);
//   }                                      // ... and torn down here
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

namespace eng {

class AutoreleasePool;
class Clock;

// Where each layer's services sit in the build order; services of one layer
// take distinct offsets inside their layer's hundred.
namespace RuntimeRank {
inline constexpr int kFiles = 100;
inline constexpr int kCore = 200;
inline constexpr int kRender = 300;
inline constexpr int kAudio = 400;
inline constexpr int kSkeleton = 500;
inline constexpr int kPlatform = 600;
inline constexpr int kHost = 700;
inline constexpr int kFramework = 800;
inline constexpr int kWidgets = 900;
inline constexpr int kLayouts = 1000;
inline constexpr int kGame = 1100;
inline constexpr int kApp = 1200;
// Above every service: what holds scenes and nodes.
inline constexpr int kScenes = 10000;
}  // namespace RuntimeRank

enum class RuntimeStart { WithRuntime, OnFirstUse };

class Runtime {
public:
    Runtime();
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    // The innermost live runtime; aborts (one log line) when there is none.
    static Runtime& current();
    // The innermost live runtime, or null.
    static Runtime* find();

    AutoreleasePool& pool() { return *_pool; }
    // The engine clock of this runtime (engine/base/Clock.h); null for the system clock.
    Clock* clock() const { return _clock; }
    void setClock(Clock* clock) { _clock = clock; }

    // The registered service types, in build order (rank, then name).
    static std::vector<const char*> serviceNames();

    // ---- for RuntimeSlot -------------------------------------------------
    struct ServiceType {
        const char* name;
        int rank;
        RuntimeStart start;
        const void* slot;  // handed to create and destroy
        void* (*create)(const void* slot);
        void (*destroy)(const void* slot, void* object);
    };
    static std::size_t registerType(const ServiceType& type);
    // The service, made now when it has not been made yet; aborts when it was
    // torn down already.
    void* object(std::size_t index);
    // The service when it is alive, else null.
    void* findObject(std::size_t index) const;

private:
    struct Entry {
        void* object = nullptr;
        bool gone = false;
    };
    void make(std::size_t index);

    std::unique_ptr<AutoreleasePool> _pool;
    std::vector<Entry> _entries;
    Clock* _clock = nullptr;
    Runtime* _previous = nullptr;
};

// One service of type T in every runtime. Declare it once, at namespace scope
// in the service's own source file, and forward the class's getter to get():
//
//   namespace { eng::RuntimeSlot<FileUtils> g_files("FileUtils", eng::RuntimeRank::kFiles); }
//   FileUtils& FileUtils::instance() { return g_files.get(); }
//
// T is made with `new T()` and destroyed with `delete` unless the slot is
// given its own pair (a reference-counted service releases itself).
template <class T>
class RuntimeSlot {
public:
    using Create = T* (*)();
    using Destroy = void (*)(T*);

    RuntimeSlot(const char* name, int rank, RuntimeStart start = RuntimeStart::WithRuntime,
                Create create = nullptr, Destroy destroy = nullptr)
        : _create(create), _destroy(destroy), _index(Runtime::registerType({name, rank, start, this, &make, &unmake})) {}
    RuntimeSlot(const RuntimeSlot&) = delete;
    RuntimeSlot& operator=(const RuntimeSlot&) = delete;

    T& get() const { return *static_cast<T*>(Runtime::current().object(_index)); }
    // Null when no runtime is alive or the service is not (or no longer) there.
    T* find() const {
        Runtime* runtime = Runtime::find();
        return runtime ? static_cast<T*>(runtime->findObject(_index)) : nullptr;
    }

private:
    static void* make(const void* slot) {
        Create create = static_cast<const RuntimeSlot*>(slot)->_create;
        return create ? create() : new T();
    }
    static void unmake(const void* slot, void* object) {
        Destroy destroy = static_cast<const RuntimeSlot*>(slot)->_destroy;
        if (destroy)
            destroy(static_cast<T*>(object));
        else
            delete static_cast<T*>(object);
    }

    Create _create;
    Destroy _destroy;
    std::size_t _index;
};

}  // namespace eng

namespace eng {

// State that has to stay in plain statics (public static members other code
// reads by name, a channel's globals): the runtime puts it back to its
// initial values, through the given function, when it starts and again when
// it ends. Nested runtimes share such state.
//
//   int Widget::s_clicks = 0;
//   namespace { eng::RuntimeStatics g_widgetState("Widget statics", rank, [] { Widget::s_clicks = 0; }); }
class RuntimeStatics {
public:
    RuntimeStatics(const char* name, int rank, void (*reset)())
        : _reset(reset) {
        Runtime::registerType({name, rank, RuntimeStart::WithRuntime, this, &begin, &end});
    }
    RuntimeStatics(const RuntimeStatics&) = delete;
    RuntimeStatics& operator=(const RuntimeStatics&) = delete;

private:
    static void* begin(const void* self) {
        static_cast<const RuntimeStatics*>(self)->_reset();
        return const_cast<void*>(self);  // any non-null marker
    }
    static void end(const void* self, void*) { static_cast<const RuntimeStatics*>(self)->_reset(); }

    void (*_reset)();
};

}  // namespace eng

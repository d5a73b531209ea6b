// Live object counts: how many nodes, textures, skeletons, actions, timers,
// observers, ... exist right now, for leak checks in tests and in long
// headless runs.
//
// Each module declares its own counters at namespace scope in the source
// file of what it counts, with a name, an order (where the counter sits in a
// snapshot; use the module's RuntimeRank plus a small offset) and a reader:
//
//   namespace { eng::LiveCounter g_nodes("nodes", eng::RuntimeRank::kCore + 1, [] { return Node::liveCount(); }); }
//
// A reader is called only by snapshot(), on the main thread; it answers 0
// when what it reads is not there (no runtime, the service not made yet), so
// a snapshot is safe at any moment. Objects that are not services count
// themselves with an InstanceCount member bumped in their constructors and
// destructors (process-wide, thread-safe).
//
//   eng::LiveCounts before = eng::LiveCounts::snapshot();
//   ... enter a scene and leave it ...
//   eng::LiveCounts after = eng::LiveCounts::snapshot();
//   EXPECT_EQ(eng::LiveCounts::differences(before, after), std::vector<std::string>{});
//   after["textures"];   // one count by name; 0 for an unknown name
//
// The names in use: refs, nodes, actions, timers, updates, observers, touch
// handlers, key handlers (engine/core), textures, cached textures, texture kB,
// sprite frames (engine/render), skeleton data (engine/skeleton), cached
// skeletons (framework), host receivers (host); see each module for its own.
#pragma once

#include <atomic>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

struct LiveCount {
    std::string name;
    long long value = 0;
};

class LiveCounts {
public:
    // Every registered counter, read now, in counter order.
    static LiveCounts snapshot();

    const std::vector<LiveCount>& entries() const { return _entries; }
    // The count of that name; 0 when there is no such counter.
    long long operator[](std::string_view name) const;
    bool has(std::string_view name) const;
    // "nodes 120, textures 31, ..." (every counter, in order).
    std::string describe() const;
    // "textures 31 -> 33" for each count that differs, in the order of
    // `after`; names skipped (e.g. "refs" when only the named kinds matter)
    // are not compared.
    static std::vector<std::string> differences(const LiveCounts& before, const LiveCounts& after,
                                                const std::vector<std::string>& skipped = {});

private:
    std::vector<LiveCount> _entries;
};

class LiveCounter {
public:
    using Reader = long long (*)();
    LiveCounter(const char* name, int order, Reader read);
    LiveCounter(const LiveCounter&) = delete;
    LiveCounter& operator=(const LiveCounter&) = delete;
};

// A process-wide count of live instances of one class.
class InstanceCount {
public:
    void add() { _count.fetch_add(1, std::memory_order_relaxed); }
    void remove() { _count.fetch_sub(1, std::memory_order_relaxed); }
    long long value() const { return _count.load(std::memory_order_relaxed); }

private:
    std::atomic<long long> _count{0};
};

}  // namespace eng

/*
 * Gathers named counts through reader functions that LiveCounter objects register as they are
 * constructed. snapshot() calls each reader once and stores the results as plain values, so later
 * changes do not affect it. Two such snapshots are then compared by name to find what was left
 * alive.
 */
#include "engine/base/LiveCounts.h"

#include <algorithm>

namespace eng {

namespace {

struct Registered {
    const char* name;
    int order;
    LiveCounter::Reader read;
};

std::vector<Registered>& registry() {
    // Built on the first call, so a counter constructed during static initialisation of another
    // source file finds it ready.
    static std::vector<Registered> counters;
    return counters;
}

}  // namespace

LiveCounter::LiveCounter(const char* name, int order, Reader read) {
    registry().push_back({name, order, read});
}

LiveCounts LiveCounts::snapshot() {
    // Sorts a copy, leaving the registry in registration order.
    std::vector<Registered> counters = registry();
    // Order, then name: a snapshot never depends on which library registered first.
    std::sort(counters.begin(), counters.end(), [](const Registered& a, const Registered& b) {
        if (a.order != b.order) return a.order < b.order;
        return std::string_view(a.name) < std::string_view(b.name);
    });
    LiveCounts counts;
    for (const Registered& counter : counters) counts._entries.push_back({counter.name, counter.read()});
    return counts;
}

long long LiveCounts::operator[](std::string_view name) const {
    for (const LiveCount& entry : _entries) {
        if (entry.name == name) return entry.value;
    }
    return 0;
}

bool LiveCounts::has(std::string_view name) const {
    return std::any_of(_entries.begin(), _entries.end(), [name](const LiveCount& e) { return e.name == name; });
}

std::string LiveCounts::describe() const {
    std::string text;
    for (const LiveCount& entry : _entries) {
        if (!text.empty()) text += ", ";
        text += entry.name + " " + std::to_string(entry.value);
    }
    return text;
}

std::vector<std::string> LiveCounts::differences(const LiveCounts& before, const LiveCounts& after,
                                                 const std::vector<std::string>& skipped) {
    std::vector<std::string> changed;
    // Walks `after` only: a name missing there is not reported, and one missing from `before`
    // counts as 0, so two new objects read "0 -> 2".
    for (const LiveCount& entry : after._entries) {
        if (std::find(skipped.begin(), skipped.end(), entry.name) != skipped.end()) continue;
        const long long old = before[entry.name];
        if (old != entry.value) changed.push_back(entry.name + " " + std::to_string(old) + " -> " + std::to_string(entry.value));
    }
    return changed;
}

}  // namespace eng

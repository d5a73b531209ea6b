/*
 * Measures the process's memory from Linux's /proc text files and words it for a summary. now()
 * takes the peak, then hands the whole smaps text to driverCodeKbIn(), which adds up the mappings
 * whose path isDriverCode() accepts. A figure that cannot be read stays 0, and describe() leaves
 * out a driver share of 0.
 */
#include "platform/runner/ResidentMemory.h"

#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace platform {

namespace {

long long highWaterKb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0) return std::atoll(line.c_str() + 6);
    }
    // The fallback when no VmHWM line is found; on Linux ru_maxrss is in kilobytes too.
    rusage usage{};
    if (::getrusage(RUSAGE_SELF, &usage) == 0) return usage.ru_maxrss;
    return 0;
}

std::string_view baseName(std::string_view path) {
    const size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

}  // namespace

bool ResidentMemory::isDriverCode(std::string_view path) {
    // Matching the file name alone keeps a folder called libLLVM from turning its files into
    // driver code.
    const std::string_view name = baseName(path);
    return name.rfind("libLLVM", 0) == 0 || name.rfind("libgallium", 0) == 0 ||
           name.find("_dri.so") != std::string_view::npos;
}

long long ResidentMemory::driverCodeKbIn(std::string_view smaps) {
    // A mapping's header line is "start-end perms offset dev inode [path]";
    // its "Rss:" line follows among the fields below it.
    long long total = 0;
    // Carries the verdict from a header to the Rss line below it: after a header ending in
    // /usr/lib/libLLVM.so, "Rss: 120 kB" adds 120.
    bool driver = false;
    size_t at = 0;
    while (at < smaps.size()) {
        size_t end = smaps.find('\n', at);
        if (end == std::string_view::npos) end = smaps.size();
        const std::string_view line = smaps.substr(at, end - at);
        at = end + 1;
        if (line.rfind("Rss:", 0) == 0) {
            if (driver) total += std::atoll(std::string(line.substr(4)).c_str());
            continue;
        }
        const size_t dash = line.find('-');
        const size_t space = line.find(' ');
        const bool header = dash != std::string_view::npos && space != std::string_view::npos && dash < space &&
                            line.find(':') > space;  // field lines are "Name: value"
        if (!header) continue;
        const size_t path = line.find('/');
        // A mapping without a path clears the flag, so its pages are not added to the driver's.
        driver = path != std::string_view::npos && isDriverCode(line.substr(path));
    }
    return total;
}

ResidentMemory ResidentMemory::now() {
    ResidentMemory memory;
    // Read first, so that holding the smaps text below cannot raise the reported peak.
    memory.peakKb = highWaterKb();
    std::ifstream smaps("/proc/self/smaps");
    if (smaps) {
        std::ostringstream text;
        text << smaps.rdbuf();
        memory.driverCodeKb = driverCodeKbIn(text.str());
    }
    return memory;
}

std::string ResidentMemory::describe() const {
    char line[160];
    const double peak = static_cast<double>(peakKb) / 1024.0;
    // With 204800 and 51200 kB the long form says 200.0 MB, 50.0 MB and 150.0 MB.
    if (driverCodeKb <= 0) {
        std::snprintf(line, sizeof line, "peak resident memory %.1f MB", peak);
    } else {
        const double driver = static_cast<double>(driverCodeKb) / 1024.0;
        std::snprintf(line, sizeof line, "peak resident memory %.1f MB (the GL driver's code %.1f MB of it: %.1f MB without)",
                      peak, driver, peak - driver);
    }
    return line;
}

}  // namespace platform

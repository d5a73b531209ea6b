// Files and folders, click throttling, first-run bookkeeping, time, random
// numbers and the device classes.
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/base/Runtime.h"
#include "engine/io/FileUtils.h"
#include "engine/io/UserDefaults.h"
#include "host/QXUtils.h"

namespace fs = std::filesystem;

namespace {

// Gives the game its files and folders, click throttling, first-run state, time, random numbers
// and device classes. Folder listings are read directly for the game's own storage and requested
// from the host otherwise. Click throttling, the date strings and randomize all take their time
// from millisecond, so they follow the engine's clock. Click times and device classes are held in
// statics here, and the reset functions at the end put these back to their starting state.
const char* kTag = "QXUtils";

std::map<std::string, int64_t> g_clickTimes;

// Device classes, computed once from the device type.
struct DeviceClasses {
    bool known = false;
    bool iPhone5 = false;
    bool smallScreen = false;
    bool lowPerformance = false;
    bool iosLowPerformance = false;
};
DeviceClasses g_deviceClasses;

const DeviceClasses& deviceClasses() {
    if (!g_deviceClasses.known) {
        // The comparisons below are exact or by prefix: "iPhone5" is a small screen but not low
        // performance, "iPhone" is both, and "iPad1" is low performance only in the iOS class.
        std::string type = QXUtils::getDeviceType();
        // An empty answer is not cached, so the classes are asked again later.
        if (type.empty()) {
            // Its flags all stay false, and being static it can be returned by reference.
            static DeviceClasses unknown;
            return unknown;
        }
        g_deviceClasses.known = true;
        g_deviceClasses.iPhone5 = type == "iPhone5";
        g_deviceClasses.smallScreen = QXUtils::startWith(type, "iPhone");
        g_deviceClasses.lowPerformance = type == "iPhone" || QXUtils::startWith(type, "Android");
        g_deviceClasses.iosLowPerformance = type == "iPad1" || type == "iPhone";
    }
    return g_deviceClasses;
}

std::string localTime(const char* format) {
    // The clock counts milliseconds while time_t is used here in whole seconds.
    std::time_t seconds = static_cast<std::time_t>(QXUtils::millisecond() / 1000);
    std::tm parts{};
    localtime_r(&seconds, &parts);
    // The longest format used here gives 14 characters for a four-digit year. A result that did
    // not fit would make strftime return 0 and the text empty.
    char text[32];
    std::size_t n = std::strftime(text, sizeof text, format, &parts);
    return std::string(text, n);
}

// Folders the game itself owns are read directly; everything else is inside
// the application package, which only the host can list.
bool isOwnStorage(const std::string& folder) {
    if (QXUtils::startWith(folder, "/data/data/")) return true;
    const std::string writable = eng::FileUtils::instance().writablePath();
    if (writable.empty()) return false;
    // The second test accepts the writable folder itself when it is named without its closing
    // slash.
    return QXUtils::startWith(folder, writable) || folder + "/" == writable;
}

}  // namespace

// ---- files ------------------------------------------------------------------

bool QXUtils::fileExists(const std::string& path) { return eng::FileUtils::instance().exists(path); }

bool QXUtils::deleteFile(const std::string& path) {
    std::error_code error;
    // A file that is not there gives false without an error, so only real failures are logged.
    bool removed = fs::remove(path, error);
    if (error) ENG_LOGD(kTag, "%s: %s", "deleteFile", (path + ": " + error.message()).c_str());
    return removed;
}

bool QXUtils::copyFile(const std::string& from, const std::string& to) {
    std::string bytes, error;
    // The source is read completely before the target is opened, so a failed read leaves an
    // existing target untouched.
    if (!eng::readWholeFile(from, bytes, error)) {
        ENG_LOGD(kTag, "%s: %s", "copyFile", error.c_str());
        return false;
    }
    std::ofstream out(to, std::ios::binary | std::ios::trunc);
    if (!out) {
        ENG_LOGD(kTag, "%s: %s", "copyFile", ("cannot write " + to).c_str());
        return false;
    }
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Buffered bytes are pushed out before the stream is tested; otherwise a late write error
    // would go unnoticed and the copy count as done.
    out.flush();
    if (!out) {
        ENG_LOGD(kTag, "%s: %s", "copyFile", ("write failed " + to).c_str());
        return false;
    }
    return true;
}

std::string QXUtils::getWritableFolderPath(const std::string& subFolder) {
    std::string path = eng::FileUtils::instance().writablePath();
    if (subFolder.empty()) return path;
    // The name is appended without a separator, so the writable path has to bring its own closing
    // slash.
    path += subFolder;
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        // Only one level is created: for "a/b" the folder a must already exist. A failure is
        // logged, and the path is returned all the same.
        if (::mkdir(path.c_str(), 0755) != 0)
            ENG_LOGD(kTag, "%s: %s", "getWritableFolderPath", ("cannot create " + path).c_str());
    }
    return path;
}

std::string QXUtils::getCachesFolderPath(const std::string& subFolder) { return getWritableFolderPath(subFolder); }

void QXUtils::getFolderFiles(const std::string& folder, std::vector<std::string>& out, const std::string& suffix,
                             int order) {
    std::vector<std::string> found;
    if (isOwnStorage(folder)) {
        std::error_code error;
        fs::directory_iterator it(folder, error);
        if (error) {
            ENG_LOGD(kTag, "%s: %s", "getFolderFiles", ("cannot open " + folder).c_str());
            // Leaves out as it was, so a folder that cannot be opened looks the same to the caller
            // as an empty one.
            return;
        }
        for (const fs::directory_entry& entry : it) {
            std::string name = entry.path().filename().string();
            // Names starting with a dot are left out, and so are subfolders; the search does not
            // go down into them.
            if (name.empty() || name[0] == '.') continue;
            std::error_code typeError;
            if (entry.is_directory(typeError)) continue;
            if (!endWith(name, suffix)) continue;
            found.push_back(folder + "/" + name);
        }
    } else {
        std::string answer = callaction_retstr(kQXActionGetFolderFiles, folder + "|" + suffix);
        std::size_t start = 0;
        // A name counts only when a bar follows it: "a.png|b.png|" gives two files. Empty names
        // between two bars are dropped.
        for (std::size_t bar; (bar = answer.find('|', start)) != std::string::npos; start = bar + 1) {
            if (bar > start) found.push_back(folder + "/" + answer.substr(start, bar - start));
        }
    }
    // Order 1 sorts by full path, order 2 turns the listing round as it came without sorting it,
    // and other values keep the order found.
    if (order == 1) std::sort(found.begin(), found.end());
    if (order == 2) std::reverse(found.begin(), found.end());
    // Results are appended, so entries the caller already had stay in front and are not sorted
    // along.
    out.insert(out.end(), found.begin(), found.end());
}

// ---- clicks and first run -------------------------------------------------

bool QXUtils::canClick(const std::string& key, int64_t intervalMs) {
    int64_t now = millisecond();
    auto it = g_clickTimes.find(key);
    // A refused click does not restart the wait. With an interval of 500 and a click accepted at
    // 1000, one at 1500 is refused and one at 1501 accepted.
    if (it != g_clickTimes.end() && now - it->second <= intervalMs) return false;
    g_clickTimes[key] = now;
    return true;
}


void QXUtils::start() {
    auto& defaults = eng::UserDefaults::instance();
    // Two flags make the first run last until the next start. The first call only clears
    // "_firstRun2", so isFirstRunAfterInstall still answers true; the call in the second run
    // clears "_firstRun". It must therefore run once per launch, before that question is asked.
    if (defaults.getBool("_firstRun2", true))
        defaults.setBool("_firstRun2", false);
    else
        defaults.setBool("_firstRun", false);
    defaults.flush();
}

bool QXUtils::isFirstRunAfterInstall() { return eng::UserDefaults::instance().getBool("_firstRun", true); }

// ---- time and random ----------------------------------------------------------

int64_t QXUtils::millisecond() { return eng::engineClock().nowMillis(); }

std::string QXUtils::getSystemYMDHMS() { return localTime("%Y%m%d%H%M%S"); }

std::string QXUtils::getSystemYMD() { return localTime("%Y%m%d"); }

void QXUtils::randomize() { ::srand48(static_cast<long>(millisecond())); }

void QXUtils::randomSeed(long seed) { ::srand48(seed); }

long QXUtils::randomInt(long n) {
    // Avoids a division by zero. As lrand48 is never negative, a positive n gives 0 to n - 1.
    if (n == 0) return 0;
    return ::lrand48() % n;
}

// ---- device classes -----------------------------------------------------------

bool QXUtils::isIPhone5() { return deviceClasses().iPhone5; }
bool QXUtils::isSmallScreen() { return deviceClasses().smallScreen; }
bool QXUtils::isLowPerformanceDevice() { return deviceClasses().lowPerformance; }
bool QXUtils::isIosLowPerformanceDevice() { return deviceClasses().iosLowPerformance; }

namespace {

// The device type, the store name and the device classes are asked for again;
// no click has happened yet.
void resetDevice() {
    QXUtils::s_deviceType.clear();
    QXUtils::s_platformStoreName.clear();
    // This clears known as well, so the next question works the classes out again from the device
    // type.
    g_deviceClasses = DeviceClasses{};
    g_clickTimes.clear();
}

eng::RuntimeStatics g_deviceState("QXUtils device", eng::RuntimeRank::kHost + 20, &resetDevice);

// Each run draws what a fresh process draws (the C library's initial states:
// rand() as seeded with 1, the 48-bit generator at 0), so no run depends on
// how many numbers an earlier one took. A program seeds after this.
eng::RuntimeStatics g_randomState("QXUtils random", eng::RuntimeRank::kHost + 25, [] {
    // rand and the 48-bit generator keep separate states, so each is put back by its own call.
    std::srand(1);
    unsigned short start[3] = {0, 0, 0};
    ::seed48(start);
});

}  // namespace

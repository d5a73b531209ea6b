/*
 * Turns file names into paths, reads whole files into memory and finds a folder the program can
 * write to. A read by name goes through resolve(), which looks under the asset root, and then
 * readWholeFile(). The writable folder is searched for when first asked for, then cached. The
 * asset root and the writable path are guarded by one mutex, and failing reads are logged and give
 * empty results.
 */
#include "engine/io/FileUtils.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

#include <unistd.h>

#include "engine/base/Log.h"
#include "engine/base/Runtime.h"

namespace eng {

namespace {

constexpr const char* kTag = "FileUtils";

// An empty path stays empty instead of becoming "/", so an empty asset root leaves names relative
// to the current folder.
std::string withTrailingSlash(std::string dir) {
    if (!dir.empty() && dir.back() != '/') dir.push_back('/');
    return dir;
}

bool isAbsolute(std::string_view name) { return !name.empty() && name.front() == '/'; }

// Creates dir (and its parents) and checks that we may write into it.
bool prepareFolder(const std::string& dir) {
    std::error_code error;
    std::filesystem::create_directories(dir, error);
    if (error) {
        ENG_LOGW(kTag, "cannot create folder %s: %s", dir.c_str(), error.message().c_str());
        return false;
    }
    if (!std::filesystem::is_directory(dir, error)) {
        ENG_LOGW(kTag, "%s is not a folder", dir.c_str());
        return false;
    }
    // Creating a file in a folder takes both write and search permission on it.
    if (::access(dir.c_str(), W_OK | X_OK) != 0) {
        ENG_LOGW(kTag, "folder %s is not writable", dir.c_str());
        return false;
    }
    return true;
}

// Tries the candidates in order and takes the first that can be prepared, which creates that
// folder as a side effect.
std::string defaultWritablePath() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    std::vector<std::string> candidates;
    // XDG wants an absolute path; a relative one is to be ignored.
    if (xdg && isAbsolute(xdg)) candidates.push_back(withTrailingSlash(xdg) + "tumblepaw/");
    if (home && isAbsolute(home)) candidates.push_back(withTrailingSlash(home) + ".local/share/tumblepaw/");
    std::error_code error;
    std::filesystem::path temp = std::filesystem::temp_directory_path(error);
    if (error) temp = "/tmp";
    // The user id keeps the folders of different users apart in a shared temporary folder.
    candidates.push_back(withTrailingSlash(temp.string()) + "tumblepaw-" + std::to_string(::getuid()) + "/");
    for (const std::string& dir : candidates) {
        if (prepareFolder(dir)) return dir;
    }
    // Nothing usable: the current folder at least exists, and writes will log.
    ENG_LOGE(kTag, "no writable folder found; using the current folder");
    return "./";
}

}  // namespace

namespace {
RuntimeSlot<FileUtils> g_files("FileUtils", RuntimeRank::kFiles);
}  // namespace

FileUtils& FileUtils::instance() { return g_files.get(); }

FileUtils::FileUtils() : _assetRoot("assets/") {}

void FileUtils::setAssetRoot(std::string_view dir) {
    std::lock_guard lock(_mutex);
    _assetRoot = withTrailingSlash(std::string(dir));
}

std::string FileUtils::assetRoot() const {
    std::lock_guard lock(_mutex);
    return _assetRoot;
}

// An absolute name is used as it is, and any other is looked up only under the asset root. A
// relative name that is not there comes back unchanged with found set to false; a file system
// error also counts as not found.
std::string FileUtils::resolve(std::string_view name, bool* found) const {
    std::error_code error;
    if (name.empty()) {
        *found = false;
        return {};
    }
    if (isAbsolute(name)) {
        std::string path(name);
        *found = std::filesystem::exists(path, error);
        return path;
    }
    // assetRoot() returns a copy made under the lock, so the lock is not held during the disk
    // access below.
    std::string candidate = assetRoot();
    candidate.append(name);
    if (std::filesystem::exists(candidate, error)) {
        *found = true;
        return candidate;
    }
    *found = false;
    return std::string(name);
}

std::string FileUtils::fullPathForFilename(std::string_view name) const {
    bool found = false;
    return resolve(name, &found);
}

bool FileUtils::exists(std::string_view name) const {
    bool found = false;
    resolve(name, &found);
    return found;
}

// A missing file, a failed read and an empty file all give an empty vector; callers that must tell
// them apart need exists() or readWholeFile().
std::vector<uint8_t> FileUtils::readBytes(std::string_view name) const {
    bool found = false;
    std::string path = resolve(name, &found);
    std::vector<uint8_t> bytes;
    if (!found) {
        // A string_view need not end in a zero byte, so the length is passed along with the
        // pointer.
        ENG_LOGD(kTag, "file not found: %.*s", static_cast<int>(name.size()), name.data());
        return bytes;
    }
    std::string error;
    if (!readWholeFile(path, bytes, error)) ENG_LOGD(kTag, "%s", error.c_str());
    return bytes;
}

namespace {
// Shared by the byte and the string overloads. The output is cleared first and again after a read
// error, so a failure never leaves old or partial data in it.
template <class Bytes>
bool readInto(const std::string& path, Bytes& out, std::string& error) {
    out.clear();
    std::error_code code;
    const auto status = std::filesystem::status(path, code);
    if (code || !std::filesystem::exists(status)) {
        error = "cannot open " + path + ": no such file";
        return false;
    }
    if (std::filesystem::is_directory(status)) {
        error = "not a file: " + path;
        return false;
    }
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        error = "cannot open " + path + ": " + std::strerror(errno);
        return false;
    }
    // Read in chunks rather than trusting a size taken before the read: the
    // file may be a pipe or change while we read it.
    char chunk[64 * 1024];
    for (;;) {
        size_t count = std::fread(chunk, 1, sizeof chunk, file);
        out.insert(out.end(), chunk, chunk + count);
        // A short count means the end or an error, and ferror() below tells which. A file of
        // 100000 bytes comes as 65536 and then 34464; one of exactly 65536 needs a second read
        // that returns 0.
        if (count < sizeof chunk) break;
    }
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed) {
        error = "read error in " + path;
        out.clear();
        return false;
    }
    return true;
}
}  // namespace

// The path is opened as given, without the asset root lookup that readBytes() does first.
bool readWholeFile(const std::string& path, std::vector<uint8_t>& out, std::string& error) {
    return readInto(path, out, error);
}

bool readWholeFile(const std::string& path, std::string& out, std::string& error) {
    return readInto(path, out, error);
}

std::string FileUtils::readText(std::string_view name) const {
    std::vector<uint8_t> bytes = readBytes(name);
    // Bytes are copied unchanged, zero bytes included, with no check or conversion of the
    // encoding.
    return std::string(bytes.begin(), bytes.end());
}

std::string FileUtils::writablePath() const {
    // Held through the whole search, so two threads asking at once get the same folder.
    std::lock_guard lock(_mutex);
    // The folder is promised to exist; if someone removed it since, make it again.
    std::error_code error;
    if (!_writablePath.empty() && !std::filesystem::is_directory(_writablePath, error) &&
        !prepareFolder(_writablePath)) {
        // A folder that cannot be made again is given up, even one set through setWritablePath(),
        // and the default search runs instead.
        _writablePath.clear();
    }
    if (_writablePath.empty()) _writablePath = defaultWritablePath();
    return _writablePath;
}

bool FileUtils::setWritablePath(std::string_view dir) {
    if (dir.empty()) {
        ENG_LOGW(kTag, "empty writable folder ignored");
        return false;
    }
    std::string folder = withTrailingSlash(std::string(dir));
    // Prepared before the stored path is touched, so a failure leaves the previous folder in use.
    if (!prepareFolder(folder)) return false;
    std::lock_guard lock(_mutex);
    _writablePath = folder;
    return true;
}

bool FileUtils::removeFile(std::string_view path) const {
    std::string file(path);
    std::error_code error;
    if (file.empty()) return false;
    // std::filesystem::remove() would also delete an empty folder, so folders are turned away
    // first.
    if (std::filesystem::is_directory(file, error)) {
        ENG_LOGW(kTag, "not removing folder %s", file.c_str());
        return false;
    }
    // A file that does not exist is no error here: the result is false and nothing is logged.
    bool removed = std::filesystem::remove(file, error);
    if (error) ENG_LOGW(kTag, "cannot remove %s: %s", file.c_str(), error.message().c_str());
    return removed;
}

}  // namespace eng

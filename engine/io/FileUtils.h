// File lookup and whole-file reads for the engine and the game.
//
// Asset names are relative to the asset root ("assets/" by default, set once at
// start-up before any worker starts); a name starting with "/" is an absolute
// path and is used as it is. A name that is not found comes back unchanged from
// fullPathForFilename, so the read that follows fails cleanly with an empty
// answer and a log line. Reads, lookups and exists() are safe from any thread
// (the preloader reads files on its worker).
//
// The writable folder is where the game keeps its own files (the user-defaults
// store, pictures, the host journal). It always exists and ends with "/".
//
// Not here: creating folders for callers, copying files, directory listings,
// search paths per resolution. Those belong to whoever needs them.
//
//   auto& files = eng::FileUtils::instance();
//   files.setAssetRoot("/opt/game/assets");
//   std::string text = files.readText("layouts/map.json");
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

// Reads the whole regular file at a path as it is (no asset lookup). False,
// with the reason in `error`, when it is missing, a folder or other non-file,
// or cannot be read; never throws. Every whole-file read goes through here:
// a stream opened on a folder reads as empty or throws on the first read.
bool readWholeFile(const std::string& path, std::vector<uint8_t>& out, std::string& error);
bool readWholeFile(const std::string& path, std::string& out, std::string& error);

class FileUtils {
public:
    static FileUtils& instance();

    FileUtils();
    FileUtils(const FileUtils&) = delete;
    FileUtils& operator=(const FileUtils&) = delete;

    // The folder asset names are relative to; a missing trailing "/" is added.
    // An empty dir means the current folder.
    void setAssetRoot(std::string_view dir);
    std::string assetRoot() const;

    // Relative name: asset root + name when that file exists. Absolute name
    // (leading "/"): the name itself. Otherwise the name unchanged.
    std::string fullPathForFilename(std::string_view name) const;

    // The whole file as stored; empty (and one log line) when the file is
    // missing, is a folder or cannot be read.
    std::vector<uint8_t> readBytes(std::string_view name) const;
    std::string readText(std::string_view name) const;

    // True for an existing asset name or absolute path (files and folders).
    bool exists(std::string_view name) const;

    // An existing, writable folder ending with "/". The default is
    // $XDG_DATA_HOME/tumblepaw/ or ~/.local/share/tumblepaw/, falling back to
    // a folder under the system temporary folder; it is created on first use.
    std::string writablePath() const;
    // Creates dir when needed; false (and the old folder kept) when it cannot
    // be created or is not writable.
    bool setWritablePath(std::string_view dir);

    // Deletes one file (absolute path, or relative to the current folder).
    // False when there was nothing to delete or it could not be deleted.
    bool removeFile(std::string_view path) const;

private:
    std::string resolve(std::string_view name, bool* found) const;

    mutable std::mutex _mutex;
    std::string _assetRoot;
    mutable std::string _writablePath;  // filled lazily by writablePath()
};

}  // namespace eng

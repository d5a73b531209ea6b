// A fresh folder under the system temporary folder, removed with its contents
// when the test ends.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

namespace eng::test {

class TempFolder {
public:
    TempFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "tp-io-XXXXXX").string();
        if (::mkdtemp(pattern.data())) _path = pattern + "/";
        EXPECT_FALSE(_path.empty()) << "cannot create a temporary folder";
    }
    ~TempFolder() {
        std::error_code error;
        if (!_path.empty()) std::filesystem::remove_all(_path, error);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    // Folder path, ending with "/".
    const std::string& path() const { return _path; }
    std::string file(const std::string& name) const { return _path + name; }

    std::string write(const std::string& name, const std::string& bytes) const {
        std::string full = file(name);
        std::ofstream(full, std::ios::binary) << bytes;
        return full;
    }

private:
    std::string _path;
};

}  // namespace eng::test

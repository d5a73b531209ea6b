// A fresh folder under /tmp for a test's files, removed with all it holds
// when the TempDir goes. As a fixture member it goes after TearDown, so what
// the runtime writes when it ends there (the user-defaults flush) still has
// its folder.
//
//   void SetUp() override {
//       RuntimeFixture::SetUp();
//       ASSERT_TRUE(temp.create("tp-mine"));
//       open(temp.path() + "/defaults.sqlite");
//   }
//   tp::testing::TempDir temp;
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

namespace tp::testing {

class TempDir {
public:
    TempDir() = default;
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    ~TempDir() {
        std::error_code error;
        if (!_path.empty()) std::filesystem::remove_all(_path, error);
    }

    // Makes "/tmp/PREFIX-XXXXXX"; false when it cannot.
    bool create(const std::string& prefix) {
        std::string pattern = "/tmp/" + prefix + "-XXXXXX";
        if (!::mkdtemp(pattern.data())) return false;
        _path = pattern;
        return true;
    }

    // The folder, without a trailing "/"; empty before create().
    const std::string& path() const { return _path; }

private:
    std::string _path;
};

}  // namespace tp::testing

/*
 * Checks path lookup, reading, removal and the writable folder of FileUtils, and then the quoting
 * of JSON strings. Reading tests use either the fixture assets or a temporary folder filled by the
 * test. Failures are expected as an empty result or false, with a log line or a reason, and not as
 * an exception. Asset names are resolved against the root given to setAssetRoot, so each test that
 * uses names sets the root first.
 */
#include "engine/io/FileUtils.h"

#include <cstdlib>
#include <filesystem>
#include <thread>

#include <unistd.h>

#include <gtest/gtest.h>

#include "engine/base/Log.h"
#include "tests/engine/io/TempFolder.h"

namespace eng {
namespace {

// Ends with a slash so that the expected paths can be built by appending a name.
const std::string kAssets = std::string(TP_FIXTURES_DIR) + "/io/assets/";

struct LookupCase {
    const char* label;
    std::string name;
    std::string expected;
};

TEST(FileUtilsTest, FullPathFollowsTheLookupRules) {
    FileUtils files;
    files.setAssetRoot(std::string(TP_FIXTURES_DIR) + "/io/assets");  // no trailing slash on purpose
    // A relative name is joined to the root only if something exists there, and folders count too.
    // Everything else comes back unchanged, so a returned path does not prove that the file
    // exists.
    const LookupCase cases[] = {
        {"relative name under the root", "hello.txt", kAssets + "hello.txt"},
        {"relative name in a subfolder", "sub/nested.txt", kAssets + "sub/nested.txt"},
        {"relative folder", "sub", kAssets + "sub"},
        {"missing relative name unchanged", "missing.png", "missing.png"},
        {"absolute existing path as is", kAssets + "hello.txt", kAssets + "hello.txt"},
        {"absolute missing path as is", "/no/such/file.png", "/no/such/file.png"},
        {"empty name", "", ""},
    };
    for (const LookupCase& c : cases) {
        EXPECT_EQ(files.fullPathForFilename(c.name), c.expected) << c.label;
    }
}

TEST(FileUtilsTest, ExistsAnswersForAssetNamesAndAbsolutePaths) {
    FileUtils files;
    files.setAssetRoot(kAssets);
    EXPECT_TRUE(files.exists("hello.txt"));
    EXPECT_TRUE(files.exists("sub/nested.txt"));
    EXPECT_TRUE(files.exists(kAssets + "sub/nested.txt"));
    // The file exists only in sub, and subfolders are not searched for a bare name.
    EXPECT_FALSE(files.exists("nested.txt"));
    EXPECT_FALSE(files.exists("/no/such/file"));
    EXPECT_FALSE(files.exists(""));
}

TEST(FileUtilsTest, ReadsBytesAsStored) {
    test::TempFolder temp;
    std::string bytes;
    // Every byte value once, starting with zero, and then CRLF line ends: 263 bytes. A reader that
    // stops at a zero byte or converts line ends would return something else.
    for (int i = 0; i < 256; ++i) bytes.push_back(static_cast<char>(i));
    bytes += "\r\n\r\nend";
    std::string path = temp.write("all.bin", bytes);

    FileUtils files;
    files.setAssetRoot(temp.path());
    std::vector<uint8_t> byName = files.readBytes("all.bin");
    std::vector<uint8_t> byPath = files.readBytes(path);
    EXPECT_EQ(std::string(byName.begin(), byName.end()), bytes);
    EXPECT_EQ(byPath, byName);
    EXPECT_EQ(files.readText("all.bin"), bytes);

    temp.write("empty.txt", "");
    EXPECT_TRUE(files.exists("empty.txt"));
    // An empty result can also mean an empty file. exists() tells it from a missing one.
    EXPECT_TRUE(files.readBytes("empty.txt").empty());
}

TEST(FileUtilsTest, MissingFilesAndFoldersReadEmptyWithALogLine) {
    FileUtils files;
    files.setAssetRoot(kAssets);
    LogCapture log;
    EXPECT_TRUE(files.readBytes("missing.bin").empty());
    EXPECT_TRUE(log.contains("missing.bin"));
    log.clear();
    // A folder is found by the lookup but cannot be read as a file, so it has to fail in the
    // reader.
    EXPECT_TRUE(files.readText("sub").empty());
    EXPECT_TRUE(log.contains("sub"));
    EXPECT_TRUE(files.readText("/no/such/file").empty());
}

// The one whole-file reader every caller uses: a folder, a missing file and an
// unreadable one give false and a reason, never an exception.
TEST(FileUtilsTest, ReadWholeFileRefusesWhatIsNotAReadableFile) {
    test::TempFolder temp;
    const std::string path = temp.write("text.txt", "abc");
    std::string text, error;
    EXPECT_TRUE(readWholeFile(path, text, error));
    EXPECT_EQ(text, "abc");
    std::filesystem::create_directory(temp.file("folder"));
    std::filesystem::create_directory(temp.file("locked"));
    const std::string locked = temp.write("locked/secret.txt", "x");
    // Only the file is locked, not its folder, so the path can still be looked up and opening is
    // the step that fails.
    std::filesystem::permissions(locked, std::filesystem::perms::none);
    // Root can read a file whatever its permission bits say. The locked case is then skipped, as
    // it could not fail.
    const bool rootReadsAnyway = ::access(locked.c_str(), R_OK) == 0;
    struct Case {
        std::string path;
        const char* reason;
    } cases[] = {
        {temp.file("folder"), "not a file"},
        {temp.path(), "not a file"},
        {temp.file("missing.txt"), "no such file"},
        {"", "no such file"},
        {locked, "Permission denied"},
    };
    for (const Case& c : cases) {
        if (c.path == locked && rootReadsAnyway) continue;
        // Starts with old content, so the check for empty below shows that a failed read clears
        // the output.
        std::vector<uint8_t> bytes{1, 2};
        error.clear();
        EXPECT_FALSE(readWholeFile(c.path, bytes, error)) << c.path;
        EXPECT_TRUE(bytes.empty()) << c.path;
        // Only a part of the message is compared, so the wording around the reason is free.
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.path << ": " << error;
    }
}

TEST(FileUtilsTest, ReadsFromSeveralThreadsAtOnce) {
    FileUtils files;
    files.setAssetRoot(kAssets);
    std::vector<std::thread> workers;
    // Sized before the threads start and not resized after that. Each thread writes only to its
    // own element, so the test itself needs no lock.
    std::vector<std::string> results(4);
    for (size_t i = 0; i < results.size(); ++i) {
        // i is captured by value because the loop goes on changing it while the threads run.
        workers.emplace_back([&, i] {
            for (int n = 0; n < 50; ++n) results[i] = files.readText(n % 2 ? "hello.txt" : "sub/nested.txt");
        });
    }
    for (std::thread& worker : workers) worker.join();
    // Read only after all threads are joined. The last round has n = 49, which is odd, so every
    // slot ends with the text of hello.txt.
    for (const std::string& text : results) EXPECT_EQ(text, "hello assets\n");
}

TEST(FileUtilsTest, SetWritablePathCreatesTheFolder) {
    test::TempFolder temp;
    FileUtils files;
    // Three levels that do not exist yet, written without a final slash. All of them must be
    // created and the slash added.
    std::string wanted = temp.path() + "deep/er/folder";
    ASSERT_TRUE(files.setWritablePath(wanted));
    EXPECT_EQ(files.writablePath(), wanted + "/");
    EXPECT_TRUE(std::filesystem::is_directory(wanted));

    // A folder below a plain file cannot exist: refused, the old folder kept.
    temp.write("plain", "x");
    LogCapture log;
    EXPECT_FALSE(files.setWritablePath(temp.file("plain/sub")));
    EXPECT_FALSE(files.setWritablePath(""));
    EXPECT_EQ(files.writablePath(), wanted + "/");
    EXPECT_FALSE(log.text().empty());
}

TEST(FileUtilsTest, DefaultWritablePathFollowsXdgDataHome) {
    test::TempFolder temp;
    const char* old = std::getenv("XDG_DATA_HOME");
    // Copied before the variable is changed, because setenv may overwrite the text that getenv
    // points to. After that, old only tells whether the variable was set at all.
    std::string saved = old ? old : "";
    ::setenv("XDG_DATA_HOME", temp.path().c_str(), 1);
    FileUtils files;
    // No path was set, so the default is worked out from the environment while the changed value
    // is in place. The variable is put back before the checks.
    std::string path = files.writablePath();
    if (old) ::setenv("XDG_DATA_HOME", saved.c_str(), 1);
    else ::unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(path, temp.path() + "tumblepaw/");
    EXPECT_TRUE(std::filesystem::is_directory(path));
}

TEST(FileUtilsTest, RemoveFileDeletesOneFile) {
    test::TempFolder temp;
    FileUtils files;
    std::string path = temp.write("gone.txt", "x");
    EXPECT_TRUE(files.removeFile(path));
    EXPECT_FALSE(std::filesystem::exists(path));
    // The file is already gone, so a second removal reports failure.
    EXPECT_FALSE(files.removeFile(path));
    std::filesystem::create_directory(temp.file("folder"));
    // The folder is empty, so a plain filesystem remove would delete it. removeFile has to refuse
    // folders on its own account.
    EXPECT_FALSE(files.removeFile(temp.file("folder")));
    EXPECT_TRUE(std::filesystem::exists(temp.file("folder")));
}

}  // namespace
}  // namespace eng

#include "engine/io/JsonText.h"

namespace {

TEST(JsonText, QuotesEscapesAndReplacesBytesThatAreNotUtf8) {
    const std::pair<std::string, std::string> cases[] = {
        {"plain", "\"plain\""},
        {"a\"b\\c", "\"a\\\"b\\\\c\""},
        {"line\nbreak\ttab\r", "\"line\\nbreak\\ttab\\r\""},
        {std::string("\x01", 1), "\"\\u0001\""},
        {"caf\xc3\xa9", "\"caf\xc3\xa9\""},          // valid UTF-8 stays
        {"bad\xff", "\"bad\\ufffd\""},              // a stray byte
        {"cut\xe2\x82", "\"cut\\ufffd\\ufffd\""},  // a truncated sequence
        {"\xed\xa0\x80", "\"\\ufffd\\ufffd\\ufffd\""},  // an encoded surrogate
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(eng::jsonQuoted(in), out) << in;
}

}  // namespace

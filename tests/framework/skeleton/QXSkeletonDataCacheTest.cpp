/*
 * Checks the cache that keeps one shared skeleton object per JSON path. Apart from the test of the
 * process-wide instance, the tests build a cache of their own, so sizes and reference counts start
 * from a known state. Data enters by loading files, by handing over loaded objects, from a worker
 * thread or through the asynchronous call, and is read back with getSkeletonData and size. Log
 * captures and deleted files show whether a load was really attempted.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/skeleton/SkeletonJson.h"
#include "framework/skeleton/QXSkeletonAnimation.h"
#include "framework/skeleton/QXSkeletonData.h"
#include "framework/skeleton/QXSkeletonDataCache.h"
#include "tests/framework/skeleton/SkeletonNodeFixtures.h"

using namespace tp_skeleton_test;

namespace {

// A private copy of the fixture skeleton in a fresh folder, so a test can
// delete the files and prove that nothing is read again.
struct TempSkeleton {
    std::filesystem::path dir;
    // The folder name includes the running test's name, which keeps tests apart. It comes from
    // current_test_info(), which is null outside a test, so the object has to be created inside a
    // test body. A folder left over from an earlier run is reused, with its files overwritten.
    TempSkeleton() {
        dir = std::filesystem::temp_directory_path() /
              ("tp-skeleton-cache-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir);
        for (const char* f : {"bear.json", "bear.atlas", "bear.png"})
            std::filesystem::copy_file(fixture(f), dir / f, std::filesystem::copy_options::overwrite_existing);
    }
    // A test may have deleted some of the files already; remove_all takes away whatever is left.
    ~TempSkeleton() { std::filesystem::remove_all(dir); }
    std::string json() const { return (dir / "bear.json").string(); }
    std::string atlas() const { return (dir / "bear.atlas").string(); }
};

}  // namespace

TEST(QXSkeletonDataCache, AddingThePathTwiceAnswersTheSameObjectWithoutLoading) {
    QXSkeletonDataCache cache;
    TempSkeleton files;
    QXSkeletonData* first = cache.addSkeletonData(files.json(), files.atlas());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getReferenceCount(), 1u) << "the cache's single reference";
    // With both files gone, a second load could only fail and log. The same pointer and an empty
    // log therefore show that the path is looked up before any file is touched.
    std::filesystem::remove(files.json());
    std::filesystem::remove(files.atlas());
    eng::LogCapture log;
    EXPECT_EQ(cache.addSkeletonData(files.json(), files.atlas()), first);
    EXPECT_EQ(log.text(), "") << "no file was opened the second time";
    EXPECT_EQ(cache.getSkeletonData(files.json()), first);
    EXPECT_EQ(cache.size(), 1u);
}

TEST(QXSkeletonDataCache, FilesThatCannotBeLoadedStoreNothingAndNameThePath) {
    struct Case {
        const char* what;
        std::string json, atlas;
    } cases[] = {
        {"missing json", fixture("nothing.json"), bearAtlas()},
        {"missing atlas", bearJson(), fixture("nothing.atlas")},
        {"truncated json", fixture("truncated.json"), bearAtlas()},
        {"json as atlas", bearJson(), bearJson()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Two cases use the same valid JSON path, so a shared cache could carry an entry over from
        // one to the other.
        QXSkeletonDataCache cache;
        eng::LogCapture log;
        EXPECT_EQ(cache.addSkeletonData(c.json, c.atlas), nullptr);
        EXPECT_EQ(cache.getSkeletonData(c.json), nullptr);
        EXPECT_EQ(cache.size(), 0u);
        // The message has to name the JSON path even when the atlas is what failed, since that
        // path is the cache's key.
        EXPECT_TRUE(log.contains(c.json)) << log.text();
    }
}

TEST(QXSkeletonDataCache, StoringLoadedDataTakesOwnershipOnlyForANewPath) {
    QXSkeletonDataCache cache;
    // The lambda returns void because ASSERT_NE needs that. A failed assertion leaves just the
    // lambda, not the test. The atlas comes first, since the reader is built on it.
    auto load = [](std::unique_ptr<eng::SkeletonData>& data, std::unique_ptr<eng::Atlas>& atlas) {
        atlas = eng::Atlas::createFromFile(bearAtlas());
        ASSERT_NE(atlas, nullptr);
        eng::SkeletonJson reader(*atlas);
        data = reader.readFile(bearJson());
        ASSERT_NE(data, nullptr);
    };
    std::unique_ptr<eng::SkeletonData> data;
    std::unique_ptr<eng::Atlas> atlas;
    load(data, atlas);
    eng::SkeletonData* raw = data.get();
    // Both pointers are passed by reference, and the cache empties them only when it accepts the
    // data; the return value tells the caller which case occurred.
    EXPECT_TRUE(cache.addSkeletonData("bear", data, atlas));
    EXPECT_EQ(data, nullptr);
    EXPECT_EQ(cache.getSkeletonData("bear")->getSkeletonData(), raw);

    // The accepted call emptied the pointers, so a second, separate set is loaded to offer under
    // the taken key.
    load(data, atlas);
    EXPECT_FALSE(cache.addSkeletonData("bear", data, atlas));
    EXPECT_NE(data, nullptr) << "the caller still owns what it passed";
    EXPECT_NE(atlas, nullptr);
    EXPECT_EQ(cache.getSkeletonData("bear")->getSkeletonData(), raw);
}

TEST(QXSkeletonDataCache, RemovingUnusedDataKeepsWhatALiveNodeHolds) {
    QXSkeletonDataCache cache;
    TempSkeleton other;
    QXSkeletonData* used = cache.addSkeletonData(bearJson(), bearAtlas());
    QXSkeletonData* unused = cache.addSkeletonData(other.json(), other.atlas());
    ASSERT_NE(used, nullptr);
    ASSERT_NE(unused, nullptr);
    {
        // The node retains the shared object, so that entry has the cache and the node as holders,
        // while the other has the cache alone. This block limits the node's life.
        eng::RefPtr<QXSkeletonAnimation> node = QXSkeletonAnimation::createWithData(used);
        ASSERT_NE(node.get(), nullptr);
        // Draining drops the pool's reference to the node, so that it can be destroyed when the
        // block ends.
        eng::AutoreleasePool::instance().drain();
        cache.removeUnusedSkeletonData();
        EXPECT_EQ(cache.getSkeletonData(bearJson()), used);
        EXPECT_EQ(cache.getSkeletonData(other.json()), nullptr);
        EXPECT_EQ(node->getSharedSkeletonData(), used);
        node->cleanup();  // its per-frame update holds it until then
    }
    cache.removeUnusedSkeletonData();
    EXPECT_EQ(cache.size(), 0u) << "the node is gone, so is its data";
}

// A worker adds skeletons while the main thread keeps reading the map, as the
// preloader and the layout loader do. The paths differ per add (same files).
// Run it in the ThreadSanitizer configuration to see races; here it checks
// that every add lands and nothing is lost or doubled.
TEST(QXSkeletonDataCache, AWorkerAddsWhileTheMainThreadReads) {
    QXSkeletonDataCache cache;
    constexpr int kAdds = 12;
    std::vector<std::string> paths;
    std::string dotted = std::string(TP_FIXTURES_DIR) + "/skeleton_node";
    for (int i = 0; i < kAdds; ++i) {
        // Each round adds another "/.", so the paths differ as text but lead to the same folder:
        // "/./bear.json", then "/././bear.json". The cache compares the text as given, which makes
        // twelve keys from one file.
        dotted += "/.";
        paths.push_back(dotted + "/bear.json");
    }
    std::atomic<bool> done{false};
    std::atomic<int> failures{0};
    std::thread worker([&] {
        // The worker just counts its failures, and the main thread asserts on the count after the
        // join.
        for (const std::string& p : paths)
            if (!cache.addSkeletonData(p, bearAtlas())) ++failures;
        done = true;
    });
    int seen = 0;
    // How many lookups succeed depends on timing, so the number seen is not checked; the loop is
    // there to read while the worker writes.
    while (!done) {
        for (const std::string& p : paths)
            if (cache.getSkeletonData(p)) ++seen;
        std::this_thread::yield();
    }
    worker.join();
    EXPECT_EQ(failures.load(), 0);
    EXPECT_EQ(cache.size(), static_cast<size_t>(kAdds));
    for (const std::string& p : paths) EXPECT_NE(cache.getSkeletonData(p), nullptr) << p;
    (void)seen;
}

TEST(QXSkeletonDataCache, TheInstanceIsOneForTheProcess) {
    EXPECT_EQ(QXSkeletonDataCache::getInstance(), QXSkeletonDataCache::getInstance());
}

// Without the layout preloader in the program there is no background loader:
// the asynchronous add loads at once and calls back inside the call.
TEST(QXSkeletonDataCache, TheAsynchronousAddWithoutALoaderLoadsAtOnceAndCallsBack) {
    QXSkeletonDataCache cache;
    int marker = 0;
    std::vector<std::string> calls;
    // The address of `marker` stands for the caller's own data and has to come back unchanged.
    cache.addSkeletonDataAsync(bearJson(), bearAtlas(), &marker,
                               [&](const std::string& json, const std::string& atlas, void* data) {
                                   calls.push_back(json + "|" + atlas);
                                   EXPECT_EQ(data, &marker);
                                   EXPECT_NE(cache.getSkeletonData(json), nullptr) << "in the cache when called";
                               });
    // The list is read straight after the call with no waiting, so it matches only if the callback
    // has already run, and run once.
    EXPECT_EQ(calls, std::vector<std::string>{bearJson() + "|" + bearAtlas()});

    // An empty callback is the caller's mistake: said once, the data still loaded.
    QXSkeletonDataCache other;
    eng::LogCapture log;
    // Calling an empty std::function throws, so the cache has to test for one before it calls
    // back.
    other.addSkeletonDataAsync(bearJson(), bearAtlas(), nullptr, {});
    EXPECT_NE(other.getSkeletonData(bearJson()), nullptr);
    EXPECT_TRUE(log.contains("without a callback")) << log.text();
}

TEST(QXSkeletonDataCache, TheAsynchronousAddGoesThroughTheInstalledLoader) {
    std::vector<std::string> asked;
    std::function<void()> finish;
    QXSkeletonDataCache cache;
    // This loader loads nothing; it stores the completion function so that the test decides when
    // the load ends. The paths passed below therefore need no real files.
    cache.setAsyncLoader(
        [&](const std::string& json, const std::string& atlas, std::function<void()> done) {
            asked.push_back(json + "|" + atlas);
            finish = std::move(done);
        });
    int calls = 0;
    cache.addSkeletonDataAsync("a.json", "a.atlas", nullptr,
                               [&](const std::string& json, const std::string& atlas, void*) {
                                   ++calls;
                                   EXPECT_EQ(json, "a.json");
                                   EXPECT_EQ(atlas, "a.atlas");
                               });
    EXPECT_EQ(asked, std::vector<std::string>{"a.json|a.atlas"});
    EXPECT_EQ(calls, 0) << "not before the loader is done";
    ASSERT_TRUE(finish);
    // Running the stored function has to lead to the caller's callback with the paths of the
    // original request.
    finish();
    EXPECT_EQ(calls, 1);

    // An empty function takes the loader out again. The next add loads real files at once, so
    // calls goes from 1 to 2 while asked stays at one entry.
    cache.setAsyncLoader({});
    cache.addSkeletonDataAsync(bearJson(), bearAtlas(), nullptr, [&](const std::string&, const std::string&, void*) {
        ++calls;
    });
    EXPECT_EQ(calls, 2) << "without the loader: at once";
    EXPECT_EQ(asked.size(), 1u);
}

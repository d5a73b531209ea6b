#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/io/FileUtils.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/skeleton/Atlas.h"
#include "framework/skeleton/QXSkeletonAnimation.h"
#include "framework/skeleton/QXSkeletonData.h"
#include "framework/skeleton/QXSkeletonDataCache.h"
#include "layouts/QXLayerJson.h"
#include "layouts/QXLayerJsonPreload.h"
#include "engine/core/Scene.h"
#include "tests/support/SceneFixture.h"

namespace {

using Images = std::set<std::string>;
using Info = QXLayerJsonPreload::PreloadJsonResourceInfo;

// What a layout request collects, parsed the way the worker does.
Info collect(const std::string& json, const std::string& atlas = {}) {
    Info result;
    result.request = std::make_unique<QXLayerJsonPreload::PreloadInfo>();
    result.request->jsonFile = json;
    result.request->atlasFile = atlas;
    if (atlas.empty())
        QXLayerJsonPreload::parseJson(result);
    else
        QXLayerJsonPreload::parseSpineJson(result);
    return result;
}

eng::TextureCache& textures() { return eng::TextureCache::instance(); }
QXSkeletonDataCache& skeletons() { return *QXSkeletonDataCache::getInstance(); }
eng::Texture2D* cached(const std::string& image) { return textures().textureForKey(textures().keyForPath(image)); }

void useFixtureRoot() { eng::FileUtils::instance().setAssetRoot(std::string(TP_FIXTURES_DIR) + "/"); }

// The asset root is the fixtures folder, so files are named as the game names
// them ("preload/blue.png"); the frames are stepped by hand, the texture
// cache's background loads pumped before each one as the frame drawer does.
// Every test runs in a fresh runtime, whose end shuts the preloader down.
class PreloadTest : public tp::testing::SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        useFixtureRoot();
        textures().setContentScale(1.0f);
    }

    // One frame: the texture cache's deliveries, then the scheduler.
    void step() {
        textures().pumpAsyncLoads();
        frames(1);
    }
    // Steps until `done` holds; false after a generous wall-clock bound (a
    // hang guard, not a timing requirement).
    template <class Done>
    bool runUntil(Done done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            step();
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        return true;
    }
    bool runUntilIdle() {
        return runUntil([] { return QXLayerJsonPreload::getInstance()->isIdle(); });
    }

};

}  // namespace

// ---- what a request collects --------------------------------------------------------------

TEST(QXLayerJsonPreloadParse, ALayoutNamesEachOfItsImagesOnceAndItsSkeletonsWithTheirPages) {
    useFixtureRoot();
    eng::LogCapture log;
    Info info = collect("preload/images.json");

    // blue.png is named by two images and a button; the absolute, drive and
    // one-letter paths are not loadable names; the font's page is its .png.
    EXPECT_EQ(info.images, (Images{"preload/blue.png", "preload/digits.png", "preload/other.png", "preload/pair.png",
                                   "preload/pair_2.png", "preload/pressed.png"}));
    const std::map<std::string, std::string> expected = {{"preload/pair.json", "preload/pair.atlas"}};
    EXPECT_EQ(info.skeletons, expected) << "a skeleton whose atlas is missing is not recorded";
    EXPECT_TRUE(log.contains("preload/ghost.atlas")) << log.text();
}

TEST(QXLayerJsonPreloadParse, SheetsAreChosenOncePerLayout) {
    useFixtureRoot();
    struct Case {
        const char* file;
        Images images;
    } cases[] = {
        // With sheets the widgets name frames: only the pages are images
        // (next to the layout), not the frame names nor the font's page.
        {"preload/sheets.json", {"preload/sheet.png"}},
        // Two sheet files but one page: no sheets, the widgets name files.
        {"preload/sheets_mismatch.json", {"preload/blue.png", "preload/pressed.png"}},
        {"preload/nothing-here.json", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        EXPECT_EQ(collect(c.file).images, c.images);
    }
}

TEST(QXLayerJsonPreloadParse, AtlasPagesAreTheLinesAfterAnEmptyLine) {
    useFixtureRoot();
    Info info = collect("preload/pair.json", "preload/pair.atlas");
    EXPECT_EQ(info.images, (Images{"preload/pair.png", "preload/pair_2.png"}));
    EXPECT_EQ(info.skeletons.size(), 1u);

    // Carriage returns are dropped; the first line has no empty line before
    // it; text after the last line break is not a line.
    Info crlf = collect("preload/crlf.json", "preload/crlf.atlas");
    EXPECT_EQ(crlf.images, (Images{"preload/second.png", "preload/third.png"}));

    eng::LogCapture log;
    Info missing = collect("preload/pair.json", "preload/none.atlas");
    EXPECT_TRUE(missing.images.empty());
    EXPECT_TRUE(missing.skeletons.empty()) << "a missing atlas records no skeleton";
    EXPECT_TRUE(log.contains("preload/none.atlas")) << log.text();
}

TEST(QXLayerJsonPreloadParse, OnlyRelativeNamesOfTwoCharactersOrMoreAreImages) {
    Info info;
    info.addImage(static_cast<const char*>(nullptr));
    for (const char* ignored : {"", "x", "/abs/x.png", "C:x.png", "c:/x.png"}) info.addImage(ignored);
    EXPECT_TRUE(info.images.empty());
    for (const char* kept : {"ab", "a/b.png", "ab:c.png"}) info.addImage(std::string(kept));
    EXPECT_EQ(info.images, (Images{"ab", "a/b.png", "ab:c.png"}));
}

// ---- requests end to end ------------------------------------------------------------------

TEST_F(PreloadTest, ALayoutRequestLoadsEveryImageOnceThenItsSkeletonThenCallsBack) {
    int marker = 0;
    std::vector<std::string> calls;
    bool everythingCachedAtCallback = false;
    const Images images = collect("preload/images.json").images;
    QXLayerJsonPreload::getInstance()->asyncPreload("preload/images.json", &marker,
                                                    [&](const std::string& file, void* data) {
                                                        calls.push_back(file);
                                                        EXPECT_EQ(data, &marker);
                                                        bool all = skeletons().getSkeletonData("preload/pair.json");
                                                        for (const std::string& image : images) all = all && cached(image);
                                                        everythingCachedAtCallback = all;
                                                    });
    size_t mostInFlight = 0;
    ASSERT_TRUE(runUntil([&] {
        mostInFlight = std::max(mostInFlight, textures().pendingAsyncLoads());
        return !calls.empty();
    }));
    EXPECT_EQ(calls, std::vector<std::string>{"preload/images.json"});
    EXPECT_TRUE(everythingCachedAtCallback);
    // All loads are asked for in one frame: one per image, blue.png once.
    EXPECT_EQ(mostInFlight, images.size());
    EXPECT_EQ(textures().textureCount(), images.size());
    EXPECT_TRUE(QXLayerJsonPreload::getInstance()->isIdle());

    // The layout built afterwards takes the skeleton from the cache.
    QXLayerJson* layer = QXLayerJson::create("preload/images.json");
    ASSERT_NE(layer, nullptr);
    QXSkeletonAnimation* pair = layer->getSubSkeletonByKey("pair");
    ASSERT_NE(pair, nullptr);
    EXPECT_EQ(pair->getSharedSkeletonData(), skeletons().getSkeletonData("preload/pair.json"));
}

TEST_F(PreloadTest, ALayoutOnSpriteSheetsLoadsItsPagesAndNothingElse) {
    bool called = false;
    QXLayerJsonPreload::getInstance()->asyncPreload("preload/sheets.json", nullptr,
                                                    [&](const std::string&, void*) { called = true; });
    size_t mostInFlight = 0;
    ASSERT_TRUE(runUntil([&] {
        mostInFlight = std::max(mostInFlight, textures().pendingAsyncLoads());
        return called;
    }));
    EXPECT_EQ(mostInFlight, 1u) << "no load was asked for a frame name or the font";
    EXPECT_EQ(textures().textureCount(), 1u);
    EXPECT_NE(cached("preload/sheet.png"), nullptr);
}

TEST_F(PreloadTest, ASkeletonsTwoAtlasPagesAreLoadedBeforeItsDataAndItCallsBackOnce) {
    int calls = 0;
    QXLayerJsonPreload::getInstance()->asyncPreloadSpine("preload/pair.json", "preload/pair.atlas", nullptr,
                                                         [&](const std::string&, void*) { ++calls; });
    bool pagesInFlightBeforeData = false;
    bool dataBeforePages = false;
    ASSERT_TRUE(runUntil([&] {
        const bool data = skeletons().getSkeletonData("preload/pair.json") != nullptr;
        if (!data && textures().pendingAsyncLoads() == 2) pagesInFlightBeforeData = true;
        if (data && !(cached("preload/pair.png") && cached("preload/pair_2.png"))) dataBeforePages = true;
        return calls > 0;
    }));
    for (int i = 0; i < 5; ++i) step();
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(pagesInFlightBeforeData) << "both pages went through the texture cache's loader first";
    EXPECT_FALSE(dataBeforePages);

    // The atlas of the cached data draws from the very textures the preloader loaded.
    QXSkeletonData* data = skeletons().getSkeletonData("preload/pair.json");
    ASSERT_NE(data, nullptr);
    const auto& pages = data->getAtlas()->pages();
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[0]->texture, cached("preload/pair.png"));
    EXPECT_EQ(pages[1]->texture, cached("preload/pair_2.png"));
}

TEST_F(PreloadTest, OnAHighResolutionScreenThe2xFileIsLoadedUnderTheDesignName) {
    textures().setContentScale(2.0f);
    bool called = false;
    QXLayerJsonPreload::getInstance()->asyncPreloadSpine("preload/pair.json", "preload/pair.atlas", nullptr,
                                                         [&](const std::string&, void*) { called = true; });
    ASSERT_TRUE(runUntil([&] { return called; }));
    eng::Texture2D* hd = cached("preload/pair.png");
    eng::Texture2D* plain = cached("preload/pair_2.png");
    ASSERT_NE(hd, nullptr);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(hd->contentScale(), 2.0f) << "pair@2x.png";
    EXPECT_EQ(hd->pixelsWide(), 8);
    EXPECT_EQ(hd->getContentSize(), (eng::Size{4, 2})) << "in design points";
    EXPECT_EQ(plain->contentScale(), 1.0f) << "no @2x file: the design-size one";
    EXPECT_EQ(textures().textureCount(), 2u) << "nothing under the @2x name";
    EXPECT_EQ(skeletons().getSkeletonData("preload/pair.json")->getAtlas()->pages()[0]->width, 4);
}

TEST_F(PreloadTest, RequestsAreCalledBackInTheOrderTheyWereMade) {
    // The skeleton request needs a second trip through the worker, so the
    // layouts behind it are ready first; they still wait for their turn.
    std::vector<std::string> calls;
    auto record = [&](const std::string& file, void*) { calls.push_back(file); };
    QXLayerJsonPreload* preload = QXLayerJsonPreload::getInstance();
    preload->asyncPreloadSpine("preload/pair.json", "preload/pair.atlas", nullptr, record);
    preload->asyncPreload("preload/second.json", nullptr, record);
    preload->asyncPreload("preload/sheets.json", nullptr, record);
    preload->asyncPreload("preload/nothing-here.json", nullptr, record);
    EXPECT_EQ(preload->getOutstandingCount(), 4);
    ASSERT_TRUE(runUntilIdle());
    const std::vector<std::string> expected = {"preload/pair.json", "preload/second.json", "preload/sheets.json",
                                               "preload/nothing-here.json"};
    EXPECT_EQ(calls, expected) << "an unreadable layout is called back too";
}

TEST_F(PreloadTest, ARequestWithoutACallbackStillFillsTheCaches) {
    QXLayerJsonPreload* preload = QXLayerJsonPreload::getInstance();
    preload->asyncPreload("preload/second.json");
    preload->asyncPreloadSpine("preload/pair.json", "preload/pair.atlas");
    ASSERT_TRUE(runUntilIdle());
    EXPECT_NE(cached("preload/other.png"), nullptr);
    EXPECT_NE(skeletons().getSkeletonData("preload/pair.json"), nullptr);
    // A later request is served as usual (nothing of the silent ones is left over).
    bool called = false;
    preload->asyncPreload("preload/second.json", nullptr, [&](const std::string&, void*) { called = true; });
    ASSERT_TRUE(runUntil([&] { return called; }));
}

TEST_F(PreloadTest, AResultHandedInFromOutsideHasItsSkeletonsReadAndIsCalledBackInTurn) {
    std::vector<std::string> calls;
    auto record = [&](const std::string& file, void*) { calls.push_back(file); };
    QXLayerJsonPreload* preload = QXLayerJsonPreload::getInstance();
    preload->asyncPreload("preload/second.json", nullptr, record);
    auto request = std::make_unique<QXLayerJsonPreload::PreloadInfo>();
    request->jsonFile = "skeletons of my own";
    request->callback = record;
    request->resourceInfo = std::make_unique<Info>();
    request->resourceInfo->skeletons.emplace("preload/pair.json", "preload/pair.atlas");
    preload->asyncPreload(std::move(request));
    EXPECT_EQ(preload->getOutstandingCount(), 2);
    ASSERT_TRUE(runUntilIdle());
    EXPECT_EQ(calls, (std::vector<std::string>{"preload/second.json", "skeletons of my own"}));
    EXPECT_NE(skeletons().getSkeletonData("preload/pair.json"), nullptr);
}

TEST_F(PreloadTest, ACallbackMayQueueTheNextRequest) {
    std::vector<std::string> calls;
    QXLayerJsonPreload* preload = QXLayerJsonPreload::getInstance();
    preload->asyncPreload("preload/second.json", nullptr, [&](const std::string& file, void*) {
        calls.push_back(file);
        preload->asyncPreloadSpine("preload/pair.json", "preload/pair.atlas", nullptr,
                                   [&](const std::string& next, void*) { calls.push_back(next); });
    });
    ASSERT_TRUE(runUntilIdle());
    EXPECT_EQ(calls, (std::vector<std::string>{"preload/second.json", "preload/pair.json"}));
}

TEST_F(PreloadTest, TheEndOfTheRunJoinsTheWorkerMidwayAndDeliversNothingMore) {
    int calls = 0;
    auto count = [&](const std::string&, void*) { ++calls; };
    QXLayerJsonPreload* preload = QXLayerJsonPreload::getInstance();
    preload->asyncPreload("preload/images.json", nullptr, count);
    preload->asyncPreloadSpine("preload/pair.json", "preload/pair.atlas", nullptr, count);
    preload->asyncPreloadSpine("skeleton_node/bear.json", "skeleton_node/bear.atlas", nullptr, count);
    // Let the first result start its image loads, then end the run.
    ASSERT_TRUE(runUntil([] { return textures().pendingAsyncLoads() > 0; }));
    restartRuntime();
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(QXLayerJsonPreload::findInstance(), nullptr) << "the next run makes its own when asked";

    // The next run preloads from scratch.
    useFixtureRoot();
    eng::setEngineClock(&clock);
    director().runWithScene(eng::Scene::create());
    QXLayerJsonPreload::getInstance()->asyncPreload("preload/second.json", nullptr, count);
    ASSERT_TRUE(runUntilIdle());
    EXPECT_EQ(calls, 1);
    EXPECT_NE(cached("preload/other.png"), nullptr);
}

TEST_F(PreloadTest, TheSkeletonCachesAsynchronousAddCallsBackWithBothPathsOnceTheDataIsIn) {
    QXLayerJsonPreload::getInstance();  // installs itself as the cache's loader
    int marker = 0;
    std::vector<std::string> calls;
    QXSkeletonData* seen = nullptr;
    skeletons().addSkeletonDataAsync("preload/pair.json", "preload/pair.atlas", &marker,
                                     [&](const std::string& json, const std::string& atlas, void* data) {
                                         calls.push_back(json + " " + atlas);
                                         EXPECT_EQ(data, &marker);
                                         seen = skeletons().getSkeletonData(json);
                                     });
    EXPECT_TRUE(calls.empty()) << "loaded in the background, not inside the call";
    ASSERT_TRUE(runUntilIdle());
    EXPECT_EQ(calls, std::vector<std::string>{"preload/pair.json preload/pair.atlas"});
    EXPECT_NE(seen, nullptr);
    EXPECT_NE(cached("preload/pair_2.png"), nullptr);
}

// Run under ThreadSanitizer: the main thread reads and fills both caches
// while the worker fills them, and builds nodes from what is already there.
TEST_F(PreloadTest, TheMainThreadUsesTheCachesWhileTheWorkerFillsThem) {
    const std::string bearJson = "skeleton_node/bear.json", bearAtlas = "skeleton_node/bear.atlas";
    QXLayerJsonPreload* preload = QXLayerJsonPreload::getInstance();
    for (int round = 0; round < 3; ++round) {
        preload->asyncPreloadSpine(bearJson, bearAtlas);
        preload->asyncPreloadSpine("preload/pair.json", "preload/pair.atlas");
        preload->asyncPreload("preload/images.json");
        preload->asyncPreload("preload/sheets.json");
    }
    std::vector<eng::RefPtr<QXSkeletonAnimation>> nodes;
    bool addedOnMain = false;
    ASSERT_TRUE(runUntil([&] {
        skeletons().size();
        textures().textureCount();
        cached("preload/blue.png");
        if (!addedOnMain && cached("preload/pair.png")) {
            // The same skeleton the worker is about to read: one of the two is kept.
            addedOnMain = skeletons().addSkeletonData("preload/pair.json", "preload/pair.atlas") != nullptr;
        }
        if (QXSkeletonData* bear = skeletons().getSkeletonData(bearJson); bear && nodes.size() < 8)
            nodes.emplace_back(QXSkeletonAnimation::createWithData(bear));
        return preload->isIdle();
    }));
    EXPECT_TRUE(addedOnMain);
    EXPECT_FALSE(nodes.empty());
    EXPECT_EQ(skeletons().getSkeletonData("preload/pair.json")->getAtlas()->pages()[1]->texture,
              cached("preload/pair_2.png"));
    nodes.clear();
}

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include <GLES2/gl2.h>

#include "engine/base/Boxed.h"
#include "engine/base/Log.h"
#include "engine/render/Image.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/render/nodes/LayerColor.h"
#include "engine/render/nodes/RenderTexture.h"
#include "engine/render/nodes/Sprite.h"
#include "tests/support/GLTestSupport.h"

using namespace eng;
using tp_test::fixture;

namespace {

class TextureCacheTest : public tp_test::GLTest {
protected:
    // Looked up each time: the test's runtime starts after the fixture is built.
    static TextureCache& cache() { return TextureCache::instance(); }

    // Pumps until every background request has called back (bounded wait).
    void pumpUntilIdle() {
        for (int i = 0; i < 500 && cache().pendingAsyncLoads() > 0; ++i) {
            cache().pumpAsyncLoads();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
};

TEST_F(TextureCacheTest, LoadsOncePerPathAndPremultipliesAtLoad) {
    Texture2D* a = cache().addImage(fixture("quad4x2.png"));
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(cache().addImage(fixture("quad4x2.png")), a);
    EXPECT_EQ(a->pixelsWide(), 4);
    EXPECT_EQ(a->pixelsHigh(), 2);
    EXPECT_TRUE(a->hasPremultipliedAlpha());
    EXPECT_EQ(a->defaultBlendFunc(), BlendFunc::premultiplied());
    EXPECT_EQ(cache().textureForKey(fixture("quad4x2.png")), a);
    // The colour was multiplied by alpha once, on the way in: the half-transparent
    // texel (200, 100, 50, 128) lands on black as (100, 50, 25).
    r->drawQuad(a, BlendFunc::premultiplied(), tp_test::makeQuad(0, 0, 4, 2));
    r->flush();
    EXPECT_PIXEL_NEAR(screenPixel(2, 0), Color4B(100, 50, 25, 128), 2);
}

// A transparent pixel keeps whatever colour the file stores; once
// premultiplied at load it is (0, 0, 0, 0) and adds nothing where it is drawn.
TEST_F(TextureCacheTest, PremultiplyingAtLoadMakesTransparentPixelsDrawNothing) {
    const Color4B straight[] = {{255, 255, 255, 0}, {200, 100, 50, 128}, {255, 0, 0, 255}, {40, 80, 120, 0}};
    const std::string path = ::testing::TempDir() + "texture_cache_transparent.png";
    ASSERT_TRUE(Image::createWithPixels(4, 1, &straight[0].r, false)->saveToFile(path));
    Image* decoded = Image::createWithFile(path);
    ASSERT_NE(decoded, nullptr);
    ASSERT_EQ(decoded->pixelAt(0, 0), straight[0]) << "the file keeps the colour under alpha 0";

    Texture2D* texture = cache().addImage(path);
    ASSERT_NE(texture, nullptr);
    Sprite* sprite = Sprite::createWithTexture(texture);
    sprite->setAnchorPoint({0, 0});

    // Copied as they are (GL_ONE, GL_ZERO), the texels show what the texture holds.
    const Color4B held[] = {{0, 0, 0, 0}, {100, 50, 25, 128}, {255, 0, 0, 255}, {0, 0, 0, 0}};
    sprite->setBlendFunc(BlendFunc::opaque());
    RenderTexture* copy = RenderTexture::create(4, 1);
    ASSERT_NE(copy, nullptr);
    copy->beginWithClear({0.5f, 0.5f, 0.5f, 0.5f});
    copy->visitNode(sprite);
    copy->end();
    Image* texels = copy->newImage();
    ASSERT_NE(texels, nullptr);
    for (int x = 0; x < 4; ++x) EXPECT_PIXEL_NEAR(texels->pixelAt(x, 0), held[x], 0) << "texel " << x;

    // With its default blend over blue, a transparent pixel leaves the blue as it was.
    sprite->setBlendFunc(texture->defaultBlendFunc());
    LayerColor* blue = LayerColor::create({0, 0, 255, 255}, 8, 8);
    blue->setPosition(200, 200);
    blue->visit(*r, AffineTransform::identity());
    sprite->setPosition(202, 203);
    sprite->visit(*r, AffineTransform::identity());
    r->flush();
    EXPECT_PIXEL_NEAR(screenPixel(202, 203), Color4B(0, 0, 255, 255), 0);
    EXPECT_PIXEL_NEAR(screenPixel(203, 203), Color4B(100, 50, 152, 255), 2);
    EXPECT_PIXEL_NEAR(screenPixel(204, 203), Color4B(255, 0, 0, 255), 0);
    EXPECT_PIXEL_NEAR(screenPixel(205, 203), Color4B(0, 0, 255, 255), 0);
    std::remove(path.c_str());
}

TEST_F(TextureCacheTest, BadImagesGiveNullAndNothingCached) {
    for (const char* name : {"missing.png", "truncated.png", "corrupt.png"}) {
        LogCapture log;
        EXPECT_EQ(cache().addImage(fixture(name)), nullptr) << name;
        EXPECT_FALSE(log.text().empty());
    }
    EXPECT_EQ(cache().textureCount(), 0u);
}

TEST_F(TextureCacheTest, ImageUnderKeyKeepsTheFirstTexture) {
    Image* image = Image::createWithFile(fixture("quadrants8.png"));
    Texture2D* first = cache().addImage(image, "_last_screenshot_");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(cache().addImage(Image::createWithFile(fixture("quad4x2.png")), "_last_screenshot_"), first);
    EXPECT_EQ(cache().textureForKey("_last_screenshot_"), first);
    cache().removeTextureForKey("_last_screenshot_");
    EXPECT_EQ(cache().textureForKey("_last_screenshot_"), nullptr);
}

TEST_F(TextureCacheTest, RemoveUnusedKeepsTexturesOthersHold) {
    Texture2D* held = cache().addImage(fixture("quad4x2.png"));
    Texture2D* unused = cache().addImage(fixture("quadrants8.png"));
    ASSERT_TRUE(held && unused);
    RefPtr<Texture2D> node(held);  // what a sprite does
    cache().removeUnusedTextures();
    EXPECT_EQ(cache().textureForKey(fixture("quad4x2.png")), held);
    EXPECT_EQ(cache().textureForKey(fixture("quadrants8.png")), nullptr);
    // Removing a held texture only drops the cache's reference.
    cache().removeTexture(held);
    EXPECT_EQ(cache().textureCount(), 0u);
    EXPECT_EQ(node->getReferenceCount(), 1u);
    EXPECT_EQ(node->pixelsWide(), 4);
}

TEST_F(TextureCacheTest, BackgroundLoadsCallBackOnTheMainThreadInRequestOrder) {
    const auto mainThread = std::this_thread::get_id();
    std::vector<std::string> order;
    std::vector<Texture2D*> results;
    RefPtr<BoxedInt> target(BoxedInt::create(7));
    unsigned countBefore = target->getReferenceCount();
    const char* names[] = {"quad4x2.png", "corrupt.png", "quadrants8.png"};
    for (const char* name : names) {
        cache().addImageAsync(fixture(name), target.get(), [&, name](Texture2D* t) {
            EXPECT_EQ(std::this_thread::get_id(), mainThread);
            order.push_back(name);
            results.push_back(t);
        });
    }
    EXPECT_TRUE(order.empty());  // nothing at the request itself
    EXPECT_EQ(target->getReferenceCount(), countBefore + 3);
    pumpUntilIdle();
    ASSERT_EQ(order.size(), 3u);
    EXPECT_EQ(order[0], "quad4x2.png");
    EXPECT_EQ(order[1], "corrupt.png");
    EXPECT_EQ(order[2], "quadrants8.png");
    EXPECT_NE(results[0], nullptr);
    EXPECT_EQ(results[1], nullptr);  // counted, with null
    ASSERT_NE(results[2], nullptr);
    EXPECT_TRUE(results[2]->isUploaded());
    EXPECT_EQ(cache().textureForKey(fixture("quadrants8.png")), results[2]);
    EXPECT_EQ(target->getReferenceCount(), countBefore);

    // Already cached: called back at once, inside the request.
    bool called = false;
    cache().addImageAsync(fixture("quadrants8.png"), nullptr, [&](Texture2D* t) { called = t == results[2]; });
    EXPECT_TRUE(called);
}

TEST_F(TextureCacheTest, LoadingOnAWorkerThreadDefersTheUpload) {
    Texture2D* fromWorker = nullptr;
    std::thread worker([&] { fromWorker = cache().addImage(fixture("quadrants8.png")); });
    worker.join();
    ASSERT_NE(fromWorker, nullptr);
    EXPECT_FALSE(fromWorker->isUploaded());
    EXPECT_NE(fromWorker->name(), 0u);  // first use on the GL thread uploads
}

// What an atlas page does on the preloader's worker: look up or load the
// page image and keep a reference, while the main thread enters scenes and
// drops unused textures. No GL context: the race is in the cache alone.
TEST(TextureCacheWorkerTest, WorkerKeepsPagesWhileMainThreadRemovesUnused) {
    TextureCache& cache = TextureCache::instance();
    const std::string pages[] = {fixture("quad4x2.png"), fixture("quadrants8.png")};
    std::atomic<bool> done{false};
    std::atomic<int> sizeMismatches{0};
    std::thread worker([&] {
        for (int i = 0; i < 3000; ++i) {
            const std::string& page = pages[i % 2];
            Texture2D* texture = i % 3 == 0 ? cache.retainTextureForKey(page) : cache.retainImage(page);
            if (!texture) continue;
            if (texture->pixelsWide() != (i % 2 == 0 ? 4 : 8)) ++sizeMismatches;
            cache.releaseRetained(texture);
        }
        done = true;
    });
    while (!done) cache.removeUnusedTextures();
    worker.join();
    EXPECT_EQ(sizeMismatches, 0);
    cache.removeUnusedTextures();
    EXPECT_EQ(cache.textureCount(), 0u);
    cache.removeAllTextures();
}

TEST(TextureCacheWorkerTest, WorkerReferenceKeepsTheTextureUntilGivenBack) {
    TextureCache& cache = TextureCache::instance();
    const std::string page = fixture("quadrants8.png");
    Texture2D* loaded = nullptr;
    Texture2D* lookedUp = nullptr;
    std::thread worker([&] {
        loaded = cache.retainImage(page);
        lookedUp = cache.retainTextureForKey(page);
    });
    worker.join();
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(lookedUp, loaded);
    EXPECT_EQ(loaded->getReferenceCount(), 3u);  // the cache's and the worker's two
    EXPECT_EQ(cache.retainImage(fixture("missing.png")), nullptr);
    EXPECT_EQ(cache.retainTextureForKey(fixture("quad4x2.png")), nullptr);

    cache.removeUnusedTextures();
    EXPECT_EQ(cache.textureForKey(page), loaded);
    std::thread([&] { cache.releaseRetained(lookedUp); }).join();
    cache.removeUnusedTextures();
    EXPECT_EQ(cache.textureForKey(page), loaded);
    // Given back, it is the cache's alone again and goes with the unused ones.
    std::thread([&] { cache.releaseRetained(loaded); }).join();
    cache.removeUnusedTextures();
    EXPECT_EQ(cache.textureCount(), 0u);
}

// A worker can hold the last reference when a scene removed the texture from
// the cache meanwhile; its GL name must then be deleted on the GL thread.
TEST_F(TextureCacheTest, LastReferenceFromAWorkerIsDeletedOnTheGLThread) {
    Texture2D* held = cache().retainImage(fixture("quad4x2.png"));
    ASSERT_NE(held, nullptr);
    unsigned name = held->name();
    ASSERT_NE(name, 0u);
    cache().removeTexture(held);
    ASSERT_EQ(held->getReferenceCount(), 1u);
    std::thread([&] { cache().releaseRetained(held); }).join();
    EXPECT_EQ(glIsTexture(name), GL_TRUE);  // not deleted (nor leaked) on the worker
    cache().pumpAsyncLoads();
    EXPECT_EQ(glIsTexture(name), GL_FALSE);
}

}  // namespace

// Screen capture and the last screenshot, on a headless GL context: the
// capture itself, the unblend rule, saving to a path, to the temporary folder
// and to the album through the host, and folders the host gets wrong.
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/base/Log.h"
#include "engine/core/Scene.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/render/nodes/LayerColor.h"
#include "engine/render/nodes/RenderTexture.h"
#include "platform/gl/SharedHeadlessGL.h"
#include "tests/host/HostTestEnvironment.h"

namespace fs = std::filesystem;

namespace {

// Returns the whole file as raw bytes. A file that can't be opened gives an empty string, so two
// missing files would compare as equal; the tests assert that both saves succeeded before they
// compare.
std::string fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

// Puts a half-transparent layer and two folders, answered by the host, in front of the QXUtils
// capture calls. A machine without a GL context skips the tests instead of failing them.
class CaptureTest : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        if (!eng::sharedHeadlessGL(256, 256).ready()) GTEST_SKIP() << "no headless GLES2 context";
        // The frame has the size of the 1024 x 768 design, so the view scale is 1 and a 64 x 32
        // rectangle gives a 64 x 32 picture. Tests that need another scale set their own frame.
        eng::Director::instance().getView().setFrameSize({1024, 768});
        tmp = dir() + "/tmp/";
        album = dir() + "/album";
        fs::create_directories(tmp);
        fs::create_directories(album);
        // Action 40 is the request for the temporary folder and action 5 the one for the album.
        // One answer ends in a slash and the other doesn't, so both forms are joined to a file
        // name.
        host.setAnswer(40, tmp);
        host.setAnswer(5, album);
        // A 64 x 32 layer, red at half opacity, at (10, 20).
        layer = eng::LayerColor::create({255, 0, 0, 128}, 64, 32);
        layer->setPosition(10, 20);
    }
    void TearDown() override {
        // Members outlive TearDown, so the layer is let go here, before the base fixture takes its
        // surroundings down.
        layer.reset();
        HostTest::TearDown();
    }

    // The rectangle is exactly the layer's own area, so the layer fills the picture and a pixel at
    // any place in it should be red at half opacity.
    eng::Texture2D* captureLayer(bool fullResolution = false) {
        return QXUtils::captureScreen(layer.get(), eng::Rect(10, 20, 64, 32), fullResolution);
    }

    std::string tmp, album;
    eng::RefPtr<eng::LayerColor> layer;
};

TEST_F(CaptureTest, CaptureDrawsTheNodeIntoTheLastScreenshotAndRestoresIt) {
    eng::Texture2D* texture = captureLayer();
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(eng::TextureCache::instance().textureForKey("_K_QX_SC"), texture);
    EXPECT_EQ(QXUtils::getLastScreenShotTexture(), texture);
    eng::Image* image = QXUtils::getLastScreenShotImage();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->width(), 64);
    EXPECT_EQ(image->height(), 32);
    // The middle of the picture, away from edges that rasterizing might blur. Drawn over
    // transparent black, red becomes 255 x 128 / 255 = 128 while alpha stays 128; the tolerance of
    // 2 absorbs rounding.
    eng::Color4B c = image->pixelAt(32, 16);
    EXPECT_NEAR(c.r, 128, 2);  // premultiplied as drawn
    EXPECT_EQ(c.g, 0);
    EXPECT_NEAR(c.a, 128, 2);
    // The node is the caller's and may be on screen, so the capture has to leave its position as
    // it was and lower its capturing flag again.
    EXPECT_EQ(layer->getPosition(), eng::Vec2(10, 20));
    EXPECT_FALSE(QXUtils::s_isCaptureScreen);

    // Releasing drops the image, the texture and the cache entry together. The raw pointers
    // fetched above are not used after this call.
    QXUtils::releaseLastScreenShot();
    EXPECT_EQ(QXUtils::getLastScreenShotImage(), nullptr);
    EXPECT_EQ(QXUtils::getLastScreenShotTexture(), nullptr);
    EXPECT_EQ(eng::TextureCache::instance().textureForKey("_K_QX_SC"), nullptr);
}

TEST_F(CaptureTest, FullResolutionCaptureUsesTheViewScale) {
    eng::Director::instance().getView().setFrameSize({2048, 1536});  // scale 2
    // A scale other than 1 tells a capture that restores the node's own scale from one that just
    // sets it back to 1.
    layer->setScale(1.5f);
    const eng::Vec2 anchor = layer->getAnchorPoint();
    ASSERT_NE(captureLayer(true), nullptr);
    eng::Image* image = QXUtils::getLastScreenShotImage();
    // 2048 / 1024 = 2 pixels per design unit, so the 64 x 32 rectangle becomes 128 x 64.
    EXPECT_EQ(image->width(), 128);
    EXPECT_EQ(image->height(), 64);
    EXPECT_NEAR(image->pixelAt(64, 32).r, 128, 2);
    // The last column and row. A layer left at its own scale of 1.5 would be 96 pixels wide and
    // could not fill the 128 columns.
    EXPECT_NEAR(image->pixelAt(127, 63).a, 128, 2);  // scaled up to fill the picture
    EXPECT_FLOAT_EQ(layer->getScaleX(), 1.5f);
    EXPECT_FLOAT_EQ(layer->getScaleY(), 1.5f);
    EXPECT_EQ(layer->getAnchorPoint(), anchor);
    EXPECT_EQ(layer->getPosition(), eng::Vec2(10, 20));
}

TEST_F(CaptureTest, AnEmptyRectangleCapturesTheVisibleRectangle) {
    // 1280 x 720 crops the 1024 x 768 design to 1024 x 576 from (0, 96).
    eng::Director::instance().getView().setFrameSize({1280, 720});
    // The visible area starts at y = 96, so a layer at y = 120 sits 24 above its lower edge.
    layer->setPosition(10, 120);
    // The game's use: the whole scene (at the origin) with the layer in it.
    eng::RefPtr<eng::Scene> scene(eng::Scene::create());
    eng::Node* holder = eng::Node::create();  // centred anchor, placed so the layer is where it was
    holder->setContentSize({64, 32});
    holder->setAnchorPoint({0.5f, 0.5f});
    // 10 + 64 / 2 = 42 and 120 + 32 / 2 = 136: with a centred anchor the lower left corner is
    // again at (10, 120).
    holder->setPosition(42, 136);
    eng::LayerColor* inner = eng::LayerColor::create({255, 0, 0, 128}, 64, 32);
    holder->addChild(inner);
    scene->addChild(holder);
    struct Case {
        const char* name;
        eng::Node* node;
        bool fullResolution;
        int width, height;
        // Picture pixels per design unit: 1280 / 1024 = 1.25 at full resolution, which also turns
        // the 576 visible units of height into 720 pixels.
        float scale;
    };
    // The same pixels are expected from a node with its own offset, a node with a centred anchor
    // and a parent at the origin, so the result can't depend on how the captured node is placed.
    for (const Case& c : {Case{"layer, design resolution", layer.get(), false, 1024, 576, 1.0f},
                          Case{"layer, full resolution", layer.get(), true, 1280, 720, 1.25f},
                          Case{"centred node, full resolution", holder, true, 1280, 720, 1.25f},
                          Case{"scene, design resolution", scene.get(), false, 1024, 576, 1.0f},
                          Case{"scene, full resolution", scene.get(), true, 1280, 720, 1.25f}}) {
        SCOPED_TRACE(c.name);
        const eng::Vec2 position = c.node->getPosition(), anchor = c.node->getAnchorPoint();
        ASSERT_NE(QXUtils::captureScreen(c.node, c.fullResolution), nullptr);
        EXPECT_EQ(c.node->getPosition(), position);
        EXPECT_EQ(c.node->getAnchorPoint(), anchor);
        eng::Image* image = QXUtils::getLastScreenShotImage();
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->width(), c.width);
        EXPECT_EQ(image->height(), c.height);
        // The layer covers (10, 24)-(74, 56) of the visible area; rows run top down.
        auto at = [&](float x, float y) {
            return image->pixelAt(static_cast<int>(x * c.scale), c.height - 1 - static_cast<int>(y * c.scale));
        };
        // One point inside the layer, then one above it, one below it and one to its right. If the
        // crop of 96 were ignored, the layer would start at y = 120 and the first point would be
        // empty.
        EXPECT_NEAR(at(42, 40).a, 128, 2);
        EXPECT_EQ(at(42, 70).a, 0);
        EXPECT_EQ(at(42, 10).a, 0);
        EXPECT_EQ(at(90, 40).a, 0);
        EXPECT_FLOAT_EQ(c.node->getScaleX(), 1.0f);
    }
}

TEST_F(CaptureTest, UnblendDividesByAlphaOnACopy) {
    ASSERT_NE(captureLayer(), nullptr);
    std::string path = tmp + "unblended.png";
    // The second argument picks JPEG over PNG and the third asks for unblending. Red comes back as
    // 128 x 255 / 128 = 255, with alpha unchanged.
    ASSERT_TRUE(QXUtils::saveLastScreenShot(path, false, true));
    eng::RefPtr<eng::Image> saved(eng::Image::createWithFile(path));
    ASSERT_TRUE(saved);
    EXPECT_NEAR(saved->pixelAt(32, 16).r, 255, 3);
    EXPECT_NEAR(saved->pixelAt(32, 16).a, 128, 2);
    // The kept screenshot is untouched, so a second save is the same file.
    std::string again = tmp + "again.png";
    ASSERT_TRUE(QXUtils::saveLastScreenShot(again, false, true));
    EXPECT_EQ(fileBytes(path), fileBytes(again));
    // Saved without unblending after two unblended saves, the red is still 128, so the division
    // did not reach the kept image.
    ASSERT_TRUE(QXUtils::saveLastScreenShot(tmp + "raw.png", false, false));
    eng::RefPtr<eng::Image> raw(eng::Image::createWithFile(tmp + "raw.png"));
    EXPECT_NEAR(raw->pixelAt(32, 16).r, 128, 2);

    // Three RGBA pixels. 100 x 255 / 200 = 127.5 and 50 x 255 / 200 = 63.75 are both cut down, not
    // rounded; 10 x 255 / 5 = 510 is past a byte and has to stop at 255.
    uint8_t pixels[] = {100, 50, 0, 200, 7, 8, 9, 0, 10, 20, 30, 5};
    QXUtils::unblendPixels(pixels, 3);
    EXPECT_EQ(pixels[0], 127);
    EXPECT_EQ(pixels[1], 63);
    EXPECT_EQ(pixels[4], 7);  // alpha 0 stays as it is
    EXPECT_EQ(pixels[8], 255);  // clamped
}

TEST_F(CaptureTest, SavesToTheTemporaryFolderAndToTheAlbum) {
    ASSERT_NE(captureLayer(), nullptr);
    EXPECT_EQ(QXUtils::saveLastScreenShot(true, false), tmp + "screenshot.jpg");
    EXPECT_TRUE(fs::exists(tmp + "screenshot.jpg"));
    host.setAnswer(40, dir() + "/tmp");  // no trailing slash: still that folder
    EXPECT_EQ(QXUtils::saveLastScreenShot(false, true), dir() + "/tmp/screenshot.png");

    // Forgets the requests made so far but keeps the answers, so the count below covers the album
    // save alone.
    host.clear();
    // The file name contains the time. With the clock held still, the expected name built after
    // the save gets the same stamp.
    clock.setMillis(1'700'000'000'000);
    std::string path = QXUtils::saveLastScreenShotToSystemAlbum("Tumblepaw", false, true);
    EXPECT_EQ(path, album + "/Tumblepaw" + QXUtils::getSystemYMDHMS() + ".png");
    EXPECT_TRUE(fs::exists(path));
    // The order matters: the folder is asked for first, and the picture is announced by its path
    // once the file has been written.
    ASSERT_EQ(host.count(), 3u);
    EXPECT_EQ(host.requests()[0].action, 5);
    EXPECT_EQ(host.requests()[0].argument, "Tumblepaw");
    EXPECT_EQ(host.requests()[1].action, 17);
    EXPECT_EQ(host.requests()[1].argument, path);
    EXPECT_EQ(host.requests()[2].action, 34);
    EXPECT_EQ(host.requests()[2].argument, "");
}

TEST_F(CaptureTest, UnusableFoldersFromTheHostAnswerTheEmptyPath) {
    ASSERT_NE(captureLayer(), nullptr);
    std::ofstream(dir() + "/plain") << "x";
    // An empty answer, a folder that doesn't exist, a plain file in place of a folder, and a name
    // with shell characters, which is just another folder that isn't there.
    for (const std::string& folder : {std::string(), dir() + "/missing", dir() + "/plain", dir() + "/x; rm -rf /"}) {
        SCOPED_TRACE(folder);
        host.setAnswer(40, folder);
        host.setAnswer(5, folder);
        host.clear();
        // A fresh capture for each folder, so a log line from an earlier round can't satisfy the
        // check below.
        eng::LogCapture log;
        EXPECT_EQ(QXUtils::saveLastScreenShot(false, false), "");
        EXPECT_EQ(QXUtils::saveLastScreenShotToSystemAlbum("A", false, false), "");
        EXPECT_TRUE(host.requestsFor(17).empty());  // no picture announced
        EXPECT_TRUE(log.contains("folder"));
    }
    EXPECT_TRUE(fs::exists(dir() + "/plain"));
}

// Both folders are usable here, so the missing screenshot alone makes the saves fail: false where
// the caller gave the path, an empty path where the saver chooses it.
TEST_F(CaptureTest, WithoutAScreenshotTheSaversAnswerFalse) {
    EXPECT_FALSE(QXUtils::saveLastScreenShot(tmp + "none.png", false, false));
    EXPECT_EQ(QXUtils::saveLastScreenShot(false, false), "");
    EXPECT_EQ(QXUtils::saveLastScreenShotToSystemAlbum("A", false, false), "");
    EXPECT_FALSE(fs::exists(tmp + "none.png"));
}

TEST_F(CaptureTest, AScreenshotFromAFileIsCopiedOrConverted) {
    ASSERT_NE(captureLayer(), nullptr);
    std::string source = dir() + "/photo.png";
    ASSERT_TRUE(QXUtils::saveLastScreenShot(source, false, false));
    // Replaces the captured image by a texture alone. Later saves therefore work from the source
    // file: PNG to PNG is a byte for byte copy, while JPEG needs a conversion.
    ASSERT_NE(QXUtils::captureScreenFromFile(source), nullptr);
    EXPECT_EQ(QXUtils::getLastScreenShotImage(), nullptr);
    EXPECT_NE(QXUtils::getLastScreenShotTexture(), nullptr);
    ASSERT_TRUE(QXUtils::saveLastScreenShot(tmp + "copy.png", false, false));
    EXPECT_EQ(fileBytes(tmp + "copy.png"), fileBytes(source));
    ASSERT_TRUE(QXUtils::saveLastScreenShot(tmp + "converted.jpg", true, false));
    eng::RefPtr<eng::Image> jpeg(eng::Image::createWithFile(tmp + "converted.jpg"));
    ASSERT_TRUE(jpeg);
    EXPECT_EQ(jpeg->width(), 64);
    EXPECT_FALSE(QXUtils::saveLastScreenShot(dir() + "/no/such/dir/x.png", false, false));

    QXUtils::releaseLastScreenShot();
    // The texture was cached under the file's path. Once it is released there is nothing to save,
    // although the source file still exists.
    EXPECT_EQ(eng::TextureCache::instance().textureForKey(source), nullptr);
    EXPECT_FALSE(QXUtils::saveLastScreenShot(tmp + "gone.png", false, false));
}

TEST_F(CaptureTest, CaptureFromARenderTexture) {
    eng::RenderTexture* rt = eng::RenderTexture::create(16, 8);
    ASSERT_NE(rt, nullptr);
    // One opaque blue over the whole target, so the pixel read below is the same whichever way the
    // rows run.
    rt->clear({0, 0, 1, 1});
    ASSERT_NE(QXUtils::captureScreenFromRender(rt), nullptr);
    ASSERT_NE(QXUtils::getLastScreenShotImage(), nullptr);
    EXPECT_EQ(QXUtils::getLastScreenShotImage()->pixelAt(3, 3).b, 255);
    EXPECT_EQ(QXUtils::captureScreenFromRender(nullptr), nullptr);
}

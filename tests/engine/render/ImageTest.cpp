/*
 * Exercises the image code without a GL context: decoding PNG and JPEG, rejecting damaged input,
 * converting between straight and premultiplied colour, and saving. Images are built from files,
 * memory or raw pixels, and failure is a null result with a log line that LogCapture collects.
 * Pixels are addressed from the top row down.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "engine/base/Log.h"
#include "engine/io/FileUtils.h"
#include "engine/render/Image.h"
#include "tests/support/GLTestSupport.h"

using namespace eng;
using tp_test::fixture;

namespace {

class ImageTest : public ::testing::Test {
protected:
    // The images made by the create functions belong to the autorelease pool, so the tests delete
    // none. Their pointers hold until this drain.
    void TearDown() override { AutoreleasePool::instance().drain(); }
    std::string tempPath(const std::string& name) {
        return ::testing::TempDir() + "render_image_" + name;
    }
};

TEST_F(ImageTest, DecodesPngPixelsTopRowFirstAndStraight) {
    Image* image = Image::createWithFile(fixture("quad4x2.png"));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->width(), 4);
    EXPECT_EQ(image->height(), 2);
    EXPECT_TRUE(image->hasAlpha());
    EXPECT_FALSE(image->isPremultiplied());
    EXPECT_EQ(image->pixelAt(0, 0), Color4B(255, 0, 0, 255));
    EXPECT_EQ(image->pixelAt(3, 0), Color4B(255, 255, 255, 128));
    EXPECT_EQ(image->pixelAt(2, 1), Color4B(200, 100, 50, 128));
    EXPECT_EQ(image->pixelAt(9, 9), Color4B::transparent());  // outside answers transparent
}

TEST_F(ImageTest, BadFilesGiveNullAndALogLine) {
    const char* names[] = {"missing.png", "truncated.png", "corrupt.png", ""};
    for (const char* name : names) {
        LogCapture log;
        // The empty name is passed on as an empty path. Through fixture it would become the path
        // of the fixture folder, which is a different failure.
        std::string path = *name ? fixture(name) : std::string();
        EXPECT_EQ(Image::createWithFile(path), nullptr) << name;
        EXPECT_FALSE(log.text().empty()) << name;
    }
    LogCapture log;
    // These are the first four of the eight bytes of the PNG signature, so the data starts like a
    // PNG but ends inside the signature.
    const uint8_t header[] = {0x89, 'P', 'N', 'G'};
    EXPECT_EQ(Image::createWithData(header, sizeof header), nullptr);
    EXPECT_EQ(Image::createWithData(nullptr, 0), nullptr);
    EXPECT_EQ(Image::createWithPixels(0, 5, nullptr, false), nullptr);
}

// Inputs that once made the decoder allocate gigabytes, read past a table or
// copy from a null pointer. Each gives null and one line, or a correct picture.
TEST_F(ImageTest, HostileFilesFailCleanlyBeforeAllocating) {
    struct Case {
        const char* name;
        const char* logged;
    } cases[] = {
        {"huge-idat.png", "huge-idat.png"},        // 43 bytes declaring a 2 GB chunk
        {"oversized.png", "more than its"},        // 8000 x 8000 pixels from 69 bytes
        {"tiny-huffman.jpg", "tiny-huffman.jpg"},  // 9 bytes, a Huffman table cut short
    };
    for (const Case& c : cases) {
        // A fresh capture for each case keeps a line logged by an earlier file from satisfying
        // this one.
        LogCapture log;
        EXPECT_EQ(Image::createWithFile(fixture(c.name)), nullptr) << c.name;
        EXPECT_TRUE(log.contains(c.logged)) << c.name << ": " << log.text();
    }
    // An empty first data chunk is legal: the pixel comes from the next one.
    Image* image = Image::createWithFile(fixture("empty-first-idat.png"));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->width(), 1);
    EXPECT_EQ(image->pixelAt(0, 0), Color4B(10, 20, 30, 128));
    EXPECT_FALSE(image->isPremultiplied());
}

// A JPEG cut short decodes as far as its data goes (the rest grey), with one line saying so.
TEST_F(ImageTest, AJpegCutShortShowsWhatItHasWithALine) {
    // Null pixels with a valid size give an image to be filled with setPixel. The largest value
    // written is 63 * 4 = 252, which still fits a byte.
    Image* image = Image::createWithPixels(64, 64, nullptr, false);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) image->setPixel(x, y, {uint8_t(x * 4), uint8_t(y * 4), 90, 255});
    const std::string jpg = tempPath("cut.jpg");
    ASSERT_TRUE(image->saveToFile(jpg));
    std::string bytes, error;
    ASSERT_TRUE(readWholeFile(jpg, bytes, error));
    std::remove(jpg.c_str());
    LogCapture log;
    Image* whole = Image::createWithData(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), "whole.jpg");
    ASSERT_NE(whole, nullptr);
    // The complete file must decode without the warning, so the warning further down can only come
    // from the cut.
    EXPECT_FALSE(log.contains("damaged")) << log.text();
    // Cut halfway through the picture data, after the start-of-scan marker.
    const size_t scan = bytes.find("\xFF\xDA");
    ASSERT_NE(scan, std::string::npos);
    // Half of the bytes from the marker on are kept. The tables before it stay whole, and the top
    // left corner compared below is coded early enough to survive.
    const size_t keep = scan + (bytes.size() - scan) / 2;
    Image* cut = Image::createWithData(reinterpret_cast<const uint8_t*>(bytes.data()), keep, "cut.jpg");
    ASSERT_NE(cut, nullptr) << log.text();
    EXPECT_EQ(cut->width(), 64);
    EXPECT_PIXEL_NEAR(cut->pixelAt(2, 2), whole->pixelAt(2, 2), 8);
    EXPECT_TRUE(log.contains("'cut.jpg' is damaged")) << log.text();
}

TEST_F(ImageTest, AFolderIsNoImage) {
    LogCapture log;
    EXPECT_EQ(Image::createWithFile(std::string(TP_FIXTURES_DIR) + "/render"), nullptr);
    EXPECT_TRUE(log.contains("not a file")) << log.text();
}

TEST_F(ImageTest, PremultiplyAndUnblendRoundTripWithinRounding) {
    Image* image = Image::createWithFile(fixture("quad4x2.png"));
    ASSERT_NE(image, nullptr);
    image->premultiply();
    EXPECT_TRUE(image->isPremultiplied());
    // Each channel is multiplied by 128 / 255: 200 gives 100.4, 100 gives 50.2 and 50 gives 25.1,
    // each rounded to the nearest whole number.
    EXPECT_EQ(image->pixelAt(2, 1), Color4B(100, 50, 25, 128));
    // This pixel has alpha 0, so the conversion back also meets a pixel whose colour cannot be
    // divided by its alpha.
    EXPECT_EQ(image->pixelAt(1, 1), Color4B(0, 0, 0, 0));
    image->unpremultiply();
    // 100 * 255 / 128 is about 199 and not 200, hence the tolerance. Opaque pixels are unchanged
    // by both steps and are compared exactly.
    EXPECT_PIXEL_NEAR(image->pixelAt(2, 1), Color4B(200, 100, 50, 128), 2);
    EXPECT_EQ(image->pixelAt(0, 0), Color4B(255, 0, 0, 255));
}

TEST_F(ImageTest, SavesPngExactlyAndJpegWithoutAlpha) {
    Image* image = Image::createWithFile(fixture("quadrants8.png"));
    ASSERT_NE(image, nullptr);
    // A partly transparent pixel makes the exact PNG comparison cover alpha as well as colour.
    image->setPixel(7, 7, {10, 20, 30, 40});
    std::string png = tempPath("out.png");
    ASSERT_TRUE(image->saveToFile(png));
    Image* back = Image::createWithFile(png);
    ASSERT_NE(back, nullptr);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) EXPECT_EQ(back->pixelAt(x, y), image->pixelAt(x, y)) << x << "," << y;

    std::string jpg = tempPath("out.jpg");
    ASSERT_TRUE(image->saveToFile(jpg));
    Image* photo = Image::createWithFile(jpg);
    ASSERT_NE(photo, nullptr);
    EXPECT_FALSE(photo->hasAlpha());
    // JPEG is lossy and this pixel is close to other quadrants, so only a rough match is asked
    // for. Row 6 of 8 is near the bottom.
    EXPECT_PIXEL_NEAR(photo->pixelAt(1, 6), Color4B(255, 0, 0, 255), 40);  // bottom-left quadrant
    std::remove(png.c_str());
    std::remove(jpg.c_str());

    LogCapture log;
    // An unwritable path returns false and logs a line.
    EXPECT_FALSE(image->saveToFile("/nonexistent-folder/x.png"));
    EXPECT_TRUE(log.contains("cannot write"));
}

}  // namespace

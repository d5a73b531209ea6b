// Progress timers, text labels and bitmap-font labels.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "engine/base/Log.h"
#include "engine/render/nodes/ProgressTimer.h"
#include "engine/render/nodes/Sprite.h"
#include "engine/render/text/FontRegistry.h"
#include "engine/render/text/Label.h"
#include "engine/render/text/LabelBMFont.h"
#include "tests/support/GLTestSupport.h"

using namespace eng;
using tp_test::fixture;

namespace {

// kClear equals the colour drawNode clears to, so it stands for a pixel that nothing was drawn on.
constexpr Color4B kWhite{255, 255, 255, 255}, kClear{0, 0, 0, 0};

// Tests draw one node on a cleared screen and then measure the pixels, either at single points or
// through the bounding box of the ink. Screen coordinates count from the bottom left, while rows
// of an Image count from the top.
class ProgressAndTextTest : public tp_test::GLTest {
protected:
    void drawNode(Node* node) {
        // Clearing first makes each drawing stand alone; ink left by the previous case would
        // otherwise be measured too.
        r->clear({0, 0, 0, 0});
        node->visit(*r, AffineTransform::identity());
        // The visit may leave its quads waiting in a batch. Flushing submits them, so that pixels
        // read afterwards include them.
        r->flush();
    }
    // Bounding box of drawn pixels in a screen region (x, y from the bottom).
    Rect inkBox(int x, int y, int w, int h) {
        Image* image = r->readPixels(x, y, w, h);
        // The minimums start beyond the region and the maximums at -1, so the first ink pixel sets
        // all four. A maxX still at -1 afterwards means that no ink was found.
        int minX = w, minY = h, maxX = -1, maxY = -1;
        // Only alpha above 128 counts, which leaves faint antialiased edges out of the box.
        for (int row = 0; row < h; ++row)
            for (int col = 0; col < w; ++col)
                if (image->pixelAt(col, row).a > 128) {
                    int yy = h - 1 - row;  // back to bottom-up
                    minX = std::min(minX, col); maxX = std::max(maxX, col);
                    minY = std::min(minY, yy); maxY = std::max(maxY, yy);
                }
        // Without ink the result is an empty Rect at the origin, not at x, y. Callers that compare
        // edges should first check that the box has a size.
        if (maxX < 0) return {};
        // Both end pixels belong to the box, hence the + 1: ink in columns 3 to 7 is 5 wide.
        return Rect(float(x + minX), float(y + minY), float(maxX - minX + 1), float(maxY - minY + 1));
    }
};

TEST_F(ProgressAndTextTest, RadialTimerSweepsClockwiseFromTwelve) {
    // One expected colour per quadrant. A clockwise sweep of 25% fills the top right quadrant, and
    // the same share in reverse fills the top left one.
    struct Case {
        float percent;
        bool reverse;
        Color4B topRight, bottomRight, bottomLeft, topLeft;
    } cases[] = {
        {0, false, kClear, kClear, kClear, kClear},
        {25, false, kWhite, kClear, kClear, kClear},
        {50, false, kWhite, kWhite, kClear, kClear},
        {100, false, kWhite, kWhite, kWhite, kWhite},
        {25, true, kClear, kClear, kClear, kWhite},
    };
    for (const Case& c : cases) {
        Sprite* sprite = Sprite::create(fixture("white32.png"));
        ASSERT_NE(sprite, nullptr);
        ProgressTimer* timer = ProgressTimer::create(sprite);
        timer->setType(ProgressTimer::Type::Radial);
        timer->setPercentage(c.percent);
        timer->setReverseDirection(c.reverse);
        timer->setPosition(200, 200);  // anchor (0.5, 0.5): covers 184..216
        EXPECT_EQ(timer->getContentSize(), Size(32, 32));
        drawNode(timer);
        SCOPED_TRACE(testing::Message() << c.percent << "% reverse " << c.reverse);
        // The four points lie 8 pixels from the centre (200, 200) on both axes, midway between the
        // sweep's boundary lines and the edges of the sprite, so antialiasing at either cannot
        // touch them.
        EXPECT_PIXEL_NEAR(screenPixel(208, 208), c.topRight, 1);
        EXPECT_PIXEL_NEAR(screenPixel(208, 192), c.bottomRight, 1);
        EXPECT_PIXEL_NEAR(screenPixel(192, 192), c.bottomLeft, 1);
        EXPECT_PIXEL_NEAR(screenPixel(192, 208), c.topLeft, 1);
    }
}

TEST_F(ProgressAndTextTest, BarTimerGrowsFromTheMidpointAlongTheRate) {
    Sprite* sprite = Sprite::create(fixture("white32.png"));
    ProgressTimer* bar = ProgressTimer::create(sprite);
    bar->setType(ProgressTimer::Type::Bar);
    // A midpoint at the bottom left with a rate of (0, 1) makes the bar grow upwards from its
    // lower edge. 50% of 32 pixels fills y 300 to 315.
    bar->setMidpoint({0, 0});
    bar->setBarChangeRate({0, 1});
    bar->setAnchorPoint({0, 0});
    bar->setPosition(300, 300);
    bar->setPercentage(50);
    drawNode(bar);
    EXPECT_PIXEL_NEAR(screenPixel(316, 305), kWhite, 1);  // bottom half filled
    EXPECT_PIXEL_NEAR(screenPixel(302, 314), kWhite, 1);  // whole width (rate x is 0)
    // Two rows above the filled half, still inside the sprite's 32 pixels.
    EXPECT_PIXEL_NEAR(screenPixel(316, 318), kClear, 0);
    bar->setPercentage(150);
    // Values above 100 are clamped when set.
    EXPECT_EQ(bar->getPercentage(), 100);

    // The from-to action drives the percentage.
    ProgressFromTo* action = ProgressFromTo::create(2.0f, 100, 0);
    action->startWithTarget(bar);
    // A quarter of the 2 s has passed, so a quarter of the way from 100 to 0 is done: 75. The next
    // step brings the elapsed time to exactly 2 s.
    action->step(0.5f);
    EXPECT_FLOAT_EQ(bar->getPercentage(), 75);
    action->step(1.5f);
    EXPECT_FLOAT_EQ(bar->getPercentage(), 0);
    EXPECT_TRUE(action->isDone());
}

TEST_F(ProgressAndTextTest, LabelTextAlignsInsideItsBox) {
    // The two letters choose which edge checks apply to a case and also name it in the failure
    // trace. Three cases are enough to use each alignment value once.
    struct Case {
        TextHAlignment h;
        TextVAlignment v;
        char where;  // horizontal: l c r
        char vertical;  // t c b
    } cases[] = {
        {TextHAlignment::Left, TextVAlignment::Top, 'l', 't'},
        {TextHAlignment::Center, TextVAlignment::Center, 'c', 'c'},
        {TextHAlignment::Right, TextVAlignment::Bottom, 'r', 'b'},
    };
    // The same numbers are given to inkBox below, so the ink is searched for in exactly the
    // label's box.
    const Rect box(100, 100, 200, 100);
    for (const Case& c : cases) {
        Label* label = Label::create("Hi", "Arial", 24, box.size, c.h, c.v);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->getContentSize(), box.size);
        EXPECT_EQ(label->getString(), "Hi");
        label->setAnchorPoint({0, 0});
        label->setPosition(box.origin);
        drawNode(label);
        Rect ink = inkBox(100, 100, 200, 100);
        SCOPED_TRACE(testing::Message() << c.where << c.vertical);
        // Has to come before the edge checks: an empty box has its edges at 0, and 0 - 100 would
        // pass the "less than 6" test for the left side.
        ASSERT_GT(ink.size.width, 5);
        if (c.where == 'l') {
            // The margins allow for the blank space a font leaves around its glyphs. It is larger
            // vertically, where the line height exceeds the letters.
            EXPECT_LT(ink.getMinX() - box.getMinX(), 6);
        }
        if (c.where == 'r') {
            EXPECT_LT(box.getMaxX() - ink.getMaxX(), 6);
        }
        if (c.where == 'c') {
            EXPECT_NEAR(ink.getMidX(), box.getMidX(), 3);
        }
        if (c.vertical == 't') {
            EXPECT_LT(box.getMaxY() - ink.getMaxY(), 10);
        }
        if (c.vertical == 'b') {
            EXPECT_LT(ink.getMinY() - box.getMinY(), 10);
        }
        if (c.vertical == 'c') {
            EXPECT_NEAR(ink.getMidY(), box.getMidY(), 5);
        }
    }
}

TEST_F(ProgressAndTextTest, LabelSizeWrappingColourAndFontFallback) {
    Label* label = Label::create("Hello", "Arial", 20);
    ASSERT_NE(label, nullptr);
    // Kept as a copy, because the label's size changes with the next setString and one line's
    // height is the yardstick for the rest of the test.
    Size one = label->getContentSize();
    EXPECT_GT(one.width, 20);
    EXPECT_GT(one.height, 15);
    label->setString("Hello\nHello");
    EXPECT_NEAR(label->getContentSize().height, 2 * one.height, 1);
    // Both lines hold the same word, so the widest line is as wide as before.
    EXPECT_EQ(label->getContentSize().width, one.width);

    // Wrapping inside a narrow box makes the same words take several lines.
    Label* wrapped = Label::create("one two three four", "Arial", 20, {70, 200});
    wrapped->setAnchorPoint({0, 0});
    wrapped->setPosition(400, 400);
    wrapped->setColor({255, 0, 0});
    drawNode(wrapped);
    Rect ink = inkBox(400, 400, 70, 200);
    // More than 2.5 line heights of ink cannot come from two lines, so the four words were broken
    // into at least three.
    EXPECT_GT(ink.size.height, 2.5f * one.height);
    EXPECT_LE(ink.getMaxX(), 470);
    // The content size is the box as given, also when it is not whole pixels.
    for (Size box : {Size(70.5f, 200.25f), Size(70.5f, 0)}) {
        Label* fractional = Label::create("one two three four", "Arial", 20, box);
        EXPECT_FLOAT_EQ(fractional->getContentSize().width, 70.5f);
        // A box height of 0 sets no limit. The width still wraps the text, and the height is then
        // taken from the wrapped lines.
        if (box.height > 0) EXPECT_FLOAT_EQ(fractional->getContentSize().height, 200.25f);
        else EXPECT_GT(fractional->getContentSize().height, 2.5f * one.height) << "no box height: the wrapped text's";
    }
    // The fractional labels were only measured, not drawn, so the screen still shows the wrapped
    // label and its ink box still applies.
    Image* pixels = r->readPixels(int(ink.origin.x), int(ink.origin.y), int(ink.size.width), int(ink.size.height));
    bool anyRed = false;
    for (int y = 0; y < pixels->height(); ++y)
        for (int x = 0; x < pixels->width(); ++x) {
            Color4B p = pixels->pixelAt(x, y);
            // Only nearly solid pixels are judged. In red text they must have almost no green,
            // whereas white glyphs that missed the tint would have plenty.
            if (p.a > 200) { anyRed = true; EXPECT_LT(p.g, 10); }
        }
    EXPECT_TRUE(anyRed);

    auto& fonts = FontRegistry::instance();
    EXPECT_FALSE(fonts.fileForName("Arial").empty());
    // The lookup gives a usable file for any name, so a label asking for a font that is not
    // installed still has something to draw with.
    EXPECT_FALSE(fonts.fileForName("No Such Font").empty()) << "unknown names fall back";
    Label* empty = Label::create("", "Arial", 20);
    EXPECT_EQ(empty->getContentSize(), Size(0, 0));
    // With no text there is nothing to rasterise, so the label has neither size nor texture.
    EXPECT_EQ(empty->getTexture(), nullptr);
    // The bytes 0xFF and 0xFE never occur in valid UTF-8. The rest of the string is valid, so the
    // label must have a width.
    Label* garbage = Label::create("\xff\xfe ok", "Arial", 20);  // malformed UTF-8 still renders
    EXPECT_GT(garbage->getContentSize().width, 0);
}

// Boxes from data (a layout's area of 1e300 reads as an infinite float): a
// side that is not finite fits the text; a finite one too large for any
// texture keeps its size and draws nothing. Each logs a line.
TEST_F(ProgressAndTextTest, LabelBoxesThatAreNotFiniteFitTheText) {
    // Size of the same text without any box, which is what a side that is not finite has to fall
    // back to.
    const Size fitted = Label::create("Hello", "Arial", 20)->getContentSize();
    const float inf = std::numeric_limits<float>::infinity();
    // Each side is judged by itself: an infinite or NaN width falls back to the text's width while
    // the finite height of 40 is kept.
    struct Case {
        Size box;
        Size expected;
    } cases[] = {
        {{inf, inf}, fitted},
        {{inf, 40}, {fitted.width, 40}},
        {{std::nanf(""), 40}, {fitted.width, 40}},
        {{1e30f, 1e30f}, {1e30f, 1e30f}},
    };
    for (const Case& c : cases) {
        // Captured anew per case, so each box must cause its own log line.
        LogCapture log;
        Label* label = Label::create("Hello", "Arial", 20, c.box);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->getContentSize(), c.expected) << c.box.width << " x " << c.box.height;
        EXPECT_FALSE(log.text().empty()) << c.box.width << " x " << c.box.height;
        // Drawing is part of the check, above all for the 1e30 box, which has a size but no
        // texture that could hold it.
        drawNode(label);
    }
    Label* label = Label::create("Hello", "Arial", 20);
    // The label keeps its font size of 20, so its measured size does not change.
    label->setFontSize(inf);
    EXPECT_EQ(label->getContentSize(), fitted) << "an infinite font size is refused";
}

// Glyphs are kept per face, size and code point: a text drawn again from
// kept glyphs, after other sizes of the same face were used, is the same
// picture pixel for pixel, and each size keeps its own glyphs.
TEST_F(ProgressAndTextTest, TextFromKeptGlyphsIsTheSamePicture) {
    // Returns the measured size together with the drawn picture. The RefPtr holds the image, as
    // the pictures are compared only after further labels have been drawn.
    auto picture = [&](float size) {
        Label* label = Label::create("Wag 17%", "DejaVu Sans", size);
        EXPECT_NE(label, nullptr);
        label->setAnchorPoint({0, 0});
        label->setPosition(10, 10);
        drawNode(label);
        return std::make_pair(label->getContentSize(), RefPtr<Image>(r->readPixels(0, 0, 160, 60)));
    };
    const auto first = picture(17.0f);  // a size no other test uses: loaded now
    const auto other = picture(29.0f);
    const auto again = picture(17.0f);
    ASSERT_TRUE(first.second.get() && again.second.get());
    EXPECT_EQ(first.first, again.first);
    // The larger size must measure wider, which shows it was not laid out with the glyphs kept for
    // 17.
    EXPECT_GT(other.first.width, first.first.width);
    int differing = 0, ink = 0;
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 160; ++x) {
            const Color4B a = first.second->pixelAt(x, y), b = again.second->pixelAt(x, y);
            // The comparison adds 1 for a pixel when any of its four channels differs, so the
            // total counts pixels and not channels.
            differing += a.r != b.r || a.g != b.g || a.b != b.b || a.a != b.a;
            ink += a.a > 0;
        }
    // Two blank pictures would also match, so some ink is required before the equality means
    // anything.
    EXPECT_GT(ink, 50);
    EXPECT_EQ(differing, 0);
}

TEST_F(ProgressAndTextTest, DescendersAndUnderscoresOfSmallLabelsAreDrawn) {
    for (float size : {11.0f, 20.0f}) {
        // The underscore reaches lower than the letters beside it. If a label's bottom rows were
        // cut off, the lowest ink would be the feet of the a's instead.
        Label* label = Label::create("a_a", "DejaVu Sans", size);
        ASSERT_NE(label, nullptr);
        label->setAnchorPoint({0, 0});
        label->setPosition(100, 100);
        r->clear({0, 0, 0, 0});
        drawNode(label);
        // The size can be fractional, and int() drops the fraction. The region read below is
        // therefore one pixel larger: a height of 14.5 reads 15 rows.
        const Size box = label->getContentSize();
        // The lowest quarter of the label holds the underscore, below the baseline.
        Rect ink = inkBox(100, 100, int(box.width) + 1, int(box.height) + 1);
        EXPECT_LT(ink.getMinY(), 100 + box.height * 0.25f) << "size " << size;
    }
}

TEST_F(ProgressAndTextTest, BitmapFontLabelLaysOutGlyphsWithKerning) {
    LabelBMFont* label = LabelBMFont::create("AB", fixture("font.fnt"));
    ASSERT_NE(label->getTexture(), nullptr);
    EXPECT_EQ(label->glyphCount(), 2u);
    EXPECT_EQ(label->getContentSize(), Size(16, 8));  // 8 - 2 (kerning) + 10
    label->setAnchorPoint({0, 0});
    label->setPosition(600, 100);
    label->setColor({0, 255, 0});
    // The frame is opened and closed around this one drawing, so the statistics cover the label
    // alone. Both glyphs come from one texture and share a batch.
    r->beginFrame();
    drawNode(label);
    r->endFrame();
    EXPECT_EQ(r->lastFrameStats().drawCalls, 1);
    // The label covers x 600 to 615. The points 601 and 613 lie near its two ends, in the first
    // and the second glyph, and 617 is just beyond it.
    EXPECT_PIXEL_NEAR(screenPixel(601, 104), Color4B(0, 255, 0, 255), 1);
    EXPECT_PIXEL_NEAR(screenPixel(613, 104), Color4B(0, 255, 0, 255), 1);
    EXPECT_PIXEL_NEAR(screenPixel(617, 104), kClear, 0);

    label->setContentSize({50, 50});  // holds until the text changes
    EXPECT_EQ(label->getContentSize(), Size(50, 50));
    label->setString("AB");  // the same text is no change
    EXPECT_EQ(label->getContentSize(), Size(50, 50));
    EXPECT_EQ(label->glyphCount(), 2u);
    label->setString("A\nA");
    // Two lines of 8 are 16 high, and one A is 8 wide. The size set by hand is gone because the
    // text really changed.
    EXPECT_EQ(label->getContentSize(), Size(8, 16));

    // Kerning pairs naming negative, NaN or huge characters are read clamped
    // with a log line; the good pair still applies.
    {
        LogCapture log;
        LabelBMFont* kerned = LabelBMFont::create("AB", fixture("bad-kerning.fnt"));
        // 8 - 2 + 10 again; if the good pair had been lost along with the bad ones, the width
        // would be 18.
        EXPECT_EQ(kerned->getContentSize(), Size(16, 8));
        EXPECT_TRUE(log.contains("kerning first")) << log.text();
    }

    for (const char* bad : {"broken.fnt", "missing.fnt"}) {
        LogCapture log;
        LabelBMFont* broken = LabelBMFont::create("AB", fixture(bad));
        // A font that cannot be loaded still gives a label object, with no glyphs, rather than
        // null.
        EXPECT_EQ(broken->glyphCount(), 0u) << bad;
        EXPECT_FALSE(log.text().empty()) << bad;
        drawNode(broken);  // draws nothing, no crash
    }
}

}  // namespace

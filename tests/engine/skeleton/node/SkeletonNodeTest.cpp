/*
 * Draws a small skeleton fixture through the real renderer and reads pixels back, and steps its
 * animation by ticking the director's scheduler. Most tests get their node from a helper that
 * places it at (100, 100), so the screen points they check are that position plus an offset inside
 * the skeleton. Drawing means a visit followed by a renderer flush, and pixels and draw statistics
 * are read only after that. The last test loads atlas and skeleton data by itself, so that its
 * nodes borrow the data instead of owning it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Director.h"
#include "engine/core/Scheduler.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/skeleton/AtlasPageTextures.h"
#include "engine/skeleton/SkeletonJson.h"
#include "engine/skeleton/SkeletonNode.h"
#include "tests/support/GLTestSupport.h"

using namespace eng;

namespace {

std::string fixture(const std::string& name) { return std::string(TP_FIXTURES_DIR) + "/skeleton/" + name; }

const Color4B kRed{255, 0, 0, 255};
const Color4B kMagenta{255, 0, 255, 255};
const Color4B kHalfBlue{0, 0, 128, 128};  // premultiplied blue at half alpha over nothing
const Color4B kNothing{0, 0, 0, 0};

class SkeletonNodeTest : public tp_test::GLTest {
protected:
    // A failed load is passed on as null, so each test has to check the result before it touches
    // the node.
    SkeletonNode* makeNode() {
        SkeletonNode* node = SkeletonNode::createWithFile(fixture("pixels.json"), fixture("pixels.atlas"));
        if (node) node->setPosition(100, 100);
        return node;
    }
    void drawNode(Node* node) {
        node->visit(*r, AffineTransform::identity());
        // Quads are batched during the visit, so the flush has to come before pixels or draw
        // counts are read.
        r->flush();
    }
};

}  // namespace

TEST_F(SkeletonNodeTest, DrawsRegionsWithSlotColourAndBlendMode) {
    SkeletonNode* node = makeNode();
    ASSERT_NE(node, nullptr);
    drawNode(node);
    // Red quad 40 x 40 centred at (150, 150); the additive glow adds blue in its middle.
    EXPECT_PIXEL_NEAR(screenPixel(135, 135), kRed, 2);
    // Additive blending keeps the red below and adds the blue: (255, 0, 0) plus (0, 0, 255) is
    // magenta.
    EXPECT_PIXEL_NEAR(screenPixel(150, 150), kMagenta, 2);
    // The arm bone at (250, 100) points up: its 40 x 20 quad stands upright, half transparent.
    EXPECT_PIXEL_NEAR(screenPixel(250, 110), kHalfBlue, 3);
    EXPECT_PIXEL_NEAR(screenPixel(255, 105), kHalfBlue, 3);
    EXPECT_PIXEL_NEAR(screenPixel(250, 125), kNothing, 0);
    // An upright quad centred on the bone covers x 240 to 260 and y 80 to 120. Lying flat it would
    // reach x 270 and colour this point, so the check proves the rotation.
    EXPECT_PIXEL_NEAR(screenPixel(265, 100), kNothing, 0);
    EXPECT_EQ(r->stats().drawCalls, 2) << "normal slots batch; the additive one needs its own call";
}

TEST_F(SkeletonNodeTest, ADoubledPageDrawsTheSameRegionsAtTheSameSize) {
    // pixels@2x.png is pixels.png at twice the pixels; the atlas keeps its 1x coordinates.
    TextureCache::instance().setContentScale(2);
    SkeletonNode* node = makeNode();
    // Put back before the first assertion, which can leave the test early; the cache is shared,
    // and the scale could carry over into later tests.
    TextureCache::instance().setContentScale(0);
    ASSERT_NE(node, nullptr);
    Texture2D* page = TextureCache::instance().textureForKey(fixture("pixels.png"));
    ASSERT_NE(page, nullptr);
    // The atlas declares the page 4 wide, so 8 shows that the doubled image was the one loaded.
    EXPECT_EQ(page->pixelsWide(), 8);
    drawNode(node);
    EXPECT_PIXEL_NEAR(screenPixel(135, 135), kRed, 2);
    EXPECT_PIXEL_NEAR(screenPixel(150, 150), kMagenta, 2);
    EXPECT_PIXEL_NEAR(screenPixel(250, 110), kHalfBlue, 3);
    EXPECT_PIXEL_NEAR(screenPixel(250, 125), kNothing, 0);
}

TEST_F(SkeletonNodeTest, OnePageOneBlendIsOneDrawCall) {
    SkeletonNode* node = makeNode();
    ASSERT_NE(node, nullptr);
    // Without the additive glow, the red quad and the arm share page and blend mode, so two quads
    // fit into one draw call.
    node->skeleton().findSlot("glow")->setAttachment(nullptr);
    drawNode(node);
    EXPECT_EQ(r->stats().drawCalls, 1);
    EXPECT_EQ(r->stats().quads, 2);
}

TEST_F(SkeletonNodeTest, NodeColourAndOpacityTintEverySlot) {
    SkeletonNode* node = makeNode();
    ASSERT_NE(node, nullptr);
    node->skeleton().findSlot("glow")->setAttachment(nullptr);
    node->setColor({255, 0, 0});
    node->setOpacity(128);
    drawNode(node);
    // Colours are premultiplied, so opacity 128 lowers red and alpha alike from 255 to 128. The
    // arm starts at alpha 128 and ends at 128 * 128 / 255, about 64.
    EXPECT_PIXEL_NEAR(screenPixel(135, 135), (Color4B{128, 0, 0, 128}), 3);
    EXPECT_PIXEL_NEAR(screenPixel(250, 110), (Color4B{0, 0, 0, 64}), 2) << "blue times red is black, at quarter alpha";
}

TEST_F(SkeletonNodeTest, UpdatesEveryFrameAndMovesTheBoundingBox) {
    SkeletonNode* node = makeNode();
    ASSERT_NE(node, nullptr);
    // No parent owns this node, so the test holds its own reference until the end.
    node->retain();
    Rect before = node->getBoundingBox();
    EXPECT_NEAR(before.getMinX(), 130, 1e-3);  // node position + red quad's left edge
    EXPECT_NEAR(before.getMaxY(), 170, 1e-3);
    node->state().setAnimation(0, "slide", false);
    node->onEnter();  // running: its scheduled update ticks
    Scheduler& scheduler = Director::instance().getScheduler();
    // Thirty ticks make half a second, in which the root moves 50 units, so the left edge goes
    // from 130 to 180.
    for (int i = 0; i < 30; ++i) scheduler.tick(1.0f / 60.0f);
    EXPECT_NEAR(node->skeleton().rootBone()->x, 50, 1e-3);
    EXPECT_NEAR(node->getBoundingBox().getMinX(), 180, 1e-3);

    node->pause();
    scheduler.tick(0.5f);
    EXPECT_NEAR(node->skeleton().rootBone()->x, 50, 1e-3) << "a paused node holds its pose";
    node->resume();
    node->timeScale = 0.5f;
    // At half speed 0.2 s is 0.1 s of animation, which at 100 units a second takes x from 50 to
    // 60.
    scheduler.tick(0.2f);
    EXPECT_NEAR(node->skeleton().rootBone()->x, 60, 1e-3);

    // Nothing shown: a zero box at the node's origin in the parent's space,
    // not at the parent's origin.
    for (Slot& slot : node->skeleton().slots()) slot.setAttachment(nullptr);
    Rect empty = node->getBoundingBox();
    EXPECT_NEAR(empty.getMinX(), 100, 1e-3);
    EXPECT_NEAR(empty.getMinY(), 100, 1e-3);
    EXPECT_EQ(empty.size.width, 0.0f);
    EXPECT_EQ(empty.size.height, 0.0f);
    // Entered by hand, so also left by hand; the test's own reference goes last because the calls
    // before it still need the node.
    node->onExit();
    node->cleanup();
    node->release();
}

TEST_F(SkeletonNodeTest, ListenerSeesStartInsideSetAnimation) {
    SkeletonNode* node = makeNode();
    ASSERT_NE(node, nullptr);
    std::vector<EventType> seen;
    node->setListener([&](AnimationState& state, int, EventType type, TrackEntry*, const Event*, int) {
        seen.push_back(type);
        // The new entry has to be current on track 0 by the time Start is reported, so that a
        // listener can look it up.
        if (type == EventType::Start) {
            EXPECT_EQ(state.getCurrent(0)->animation()->name(), "slide");
        }
    });
    node->state().setAnimation(0, "slide", false);
    EXPECT_EQ(seen, (std::vector<EventType>{EventType::Start}));
}

TEST_F(SkeletonNodeTest, MissingFilesGiveNull) {
    EXPECT_EQ(SkeletonNode::createWithFile(fixture("pixels.json"), fixture("none.atlas")), nullptr);
    EXPECT_EQ(SkeletonNode::createWithFile(fixture("none.json"), fixture("pixels.atlas")), nullptr);
}

TEST_F(SkeletonNodeTest, BorrowedDataOutlivesTheNode) {
    // Hooks come before the atlas is read, since the page gets its texture while the atlas loads.
    installDefaultAtlasPageTextureHooks();
    auto atlas = Atlas::createFromFile(fixture("pixels.atlas"));
    ASSERT_NE(atlas, nullptr);
    SkeletonJson json(*atlas);
    auto data = json.readFile(fixture("pixels.json"));
    ASSERT_NE(data, nullptr);
    ASSERT_NE(atlas->pages()[0]->texture, nullptr) << "the texture-cache hook gave the page a texture";
    EXPECT_EQ(atlas->pages()[0]->width, 4);
    // Both nodes share one data object; if either took ownership, draining the pool would free it
    // under the test.
    SkeletonNode* a = SkeletonNode::createWithData(*data);
    SkeletonNode* b = SkeletonNode::createWithData(*data);
    ASSERT_NE(a, nullptr);
    EXPECT_FALSE(a->ownsData());
    a->setPosition(100, 100);
    drawNode(a);
    EXPECT_PIXEL_NEAR(screenPixel(135, 135), kRed, 2);
    AutoreleasePool::instance().drain();  // both nodes go; the data stays
    EXPECT_NE(data->findAnimation("slide"), nullptr);
    (void)b;
}

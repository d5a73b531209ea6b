// Drawn checks of slot replacement: the new image fills the setup image's box.
#include <gtest/gtest.h>

#include "framework/skeleton/QXSkeletonAnimation.h"
#include "tests/support/GLTestSupport.h"
#include "tests/framework/skeleton/SkeletonNodeFixtures.h"

using namespace tp_skeleton_test;
using eng::Color4B;

namespace {

const Color4B kRed{255, 0, 0, 255};
const Color4B kYellow{255, 255, 0, 255};
const Color4B kNothing{0, 0, 0, 0};

class QXSkeletonAnimationRenderTest : public tp_test::GLTest {
protected:
    // Only the body slot is shown: 40 x 60 centred on (200, 250).
    QXSkeletonAnimation* body() {
        QXSkeletonAnimation* node = QXSkeletonAnimation::createWithFile(bearJson(), bearAtlas(), 1.0f);
        if (!node) return nullptr;
        // The skeleton's body box has its centre 50 above the node's origin, so a node at (200,
        // 200) puts that centre on the sampled pixel (200, 250).
        node->setPosition(200, 200);
        node->skeleton().findSlot("head")->setAttachment(nullptr);
        node->skeleton().findSlot("arm")->setAttachment(nullptr);
        return node;
    }
    void draw(eng::Node* node) {
        // Clearing to transparent black makes a pixel that nothing covers read as kNothing, and
        // the flush has to come before a caller reads pixels back.
        r->clear({0, 0, 0, 0});
        node->visit(*r, eng::AffineTransform::identity());
        r->flush();
    }
};

}  // namespace

TEST_F(QXSkeletonAnimationRenderTest, TheNewImageIsDrawnInTheSetupImagesBox) {
    QXSkeletonAnimation* node = body();
    ASSERT_NE(node, nullptr);
    draw(node);
    EXPECT_PIXEL_NEAR(screenPixel(200, 250), kRed, 2);

    node->setSlotTexture("body", fixture("patch.png"), "RGBA8888");
    draw(node);
    // The box spans x 180..220 and y 220..280, so the two outer points lie 2 pixels inside
    // opposite corners. A smaller image drawn at its own size would leave them empty.
    for (auto [x, y] : {std::pair{200, 250}, {182, 222}, {218, 278}}) {
        SCOPED_TRACE(testing::Message() << x << "," << y);
        EXPECT_PIXEL_NEAR(screenPixel(x, y), kYellow, 2);
    }
    // Both points lie 4 pixels outside the box, left of 180 and above 280, and the zero tolerance
    // allows no spill.
    EXPECT_PIXEL_NEAR(screenPixel(176, 250), kNothing, 0);
    EXPECT_PIXEL_NEAR(screenPixel(200, 284), kNothing, 0);

    // A second node of the same files still shows the skin's own image.
    QXSkeletonAnimation* other = body();
    ASSERT_NE(other, nullptr);
    draw(other);
    EXPECT_PIXEL_NEAR(screenPixel(200, 250), kRed, 2);
}

TEST_F(QXSkeletonAnimationRenderTest, ClearingASlotHidesItsSkinImage) {
    QXSkeletonAnimation* node = body();
    ASSERT_NE(node, nullptr);
    // No replacement exists yet, so this clears the image that came from the skin.
    node->clearSlotTexture("body");
    draw(node);
    EXPECT_PIXEL_NEAR(screenPixel(200, 250), kNothing, 0);
}

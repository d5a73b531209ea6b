/*
 * The lookup takes a layout key and gives the centre and visibility of the matching node in the
 * running scene, or nothing if no layout there has the key. The test asks before and after a
 * layout is added, then hides a parent and asks again.
 */
#include <gtest/gtest.h>

#include "engine/io/FileUtils.h"
#include "layouts/QXLayerJson.h"
#include "app/main/LayoutNodeLookup.h"
#include "tests/support/SceneFixture.h"

namespace {

class LayoutNodeLookupTest : public tp::testing::SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        // Makes the plain name placement.json resolve to the test layout.
        eng::FileUtils::instance().setAssetRoot(std::string(TP_FIXTURES_DIR) + "/layout");
    }
};

TEST_F(LayoutNodeLookupTest, KeysNameNodesOfTheRunningScenesLayouts) {
    tpapp::LayoutNodeLookup lookup;
    EXPECT_FALSE(lookup.findNode("dot").has_value()) << "no layout yet";

    // The layout hangs one level below the scene, so the lookup has to search deeper than the
    // scene's own children.
    eng::Node* holder = eng::Node::create();
    scene->addChild(holder);
    QXLayerJson* layout = QXLayerJson::create("placement.json");
    ASSERT_NE(layout, nullptr);
    holder->addChild(layout);

    // "dot" sits at (10, 20) from the anchor of a 100 x 50 box centred at (200, 100).
    auto dot = lookup.findNode("dot");
    ASSERT_TRUE(dot.has_value());
    EXPECT_TRUE(dot->visible);
    EXPECT_TRUE(dot->centre.fuzzyEquals({210, 120}, 0.5f)) << dot->centre.x << ", " << dot->centre.y;

    // Only the box is hidden; the dot's own flag is untouched, so the lookup has to take its
    // ancestors into account.
    layout->getSubNodeByKey("box")->setVisible(false);
    EXPECT_FALSE(lookup.findNode("dot")->visible) << "a hidden ancestor hides it";
    EXPECT_FALSE(lookup.findNode("Dot").has_value()) << "keys are exact";
}

}  // namespace

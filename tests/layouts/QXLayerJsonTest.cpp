/*
 * Turns layout JSON files into trees of nodes and checks the result: where widgets are placed,
 * which options they take, and how they are found again by key or by index. The lookups go through
 * a registry that sits beside the node tree, so a node can be in one and not in the other, and
 * several tests change one side and then read the other. Fixture files normally come in through
 * load(); the click test calls create() itself because its handlers must be set before the layer
 * enters the scene, and the nesting test writes its own files. Broken input is judged by two
 * things together, the layer that still comes back and the line caught by a LogCapture opened
 * before the load.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/render/Texture2D.h"
#include "engine/render/text/Label.h"
#include "engine/render/text/LabelBMFont.h"
#include "framework/QXButton.h"
#include "framework/QXSprite.h"
#include "framework/skeleton/QXSkeletonAnimation.h"
#include "framework/skeleton/QXSkeletonData.h"
#include "framework/skeleton/QXSkeletonDataCache.h"
#include "tests/layouts/LayoutFixture.h"
#include "widgets/scroll/QXScrollLayer.h"

using namespace tp_layout_test;
using eng::Vec2;

namespace {

class Listener : public eng::Ref {
public:
    // Both arguments are ignored; counting the calls is enough to tell a missed click from a
    // doubled one.
    void onClick(eng::Node*, void*) { ++clicks; }
    int clicks = 0;
};

// Duplicate keys and keys whose node has been freed are listed too, since only the key is read.
// The loop must stay below getSubNodeCount(): past the end getSubKeyByIndex returns null, and a
// std::string cannot be built from that.
std::vector<std::string> keysOf(const QXLayerJson* layer) {
    std::vector<std::string> keys;
    for (int i = 0; i < layer->getSubNodeCount(); ++i) keys.emplace_back(layer->getSubKeyByIndex(i));
    return keys;
}

class QXLayerJsonTest : public LayoutFixture {};

}  // namespace

TEST_F(QXLayerJsonTest, ChildrenSitRelativeToTheirParentsAnchorPoint) {
    QXLayerJson* layer = load("placement.json");
    // ASSERT leaves the test on failure, while EXPECT carries on. Pointers that the following
    // lines dereference are therefore checked with ASSERT.
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->getJsonFileName(), "placement.json");
    EXPECT_EQ(layer->getContentSize(), (eng::Size{1024, 768}));
    EXPECT_EQ(layer->getSubNodeByKey("box")->getPosition(), (Vec2{200, 100}));
    // The anchor point of the 100 x 50 panel is at (50, 25) inside it, so an offset of (10, 20)
    // ends at (60, 45). With anchor (0, 0), as for dot0 below, the same offset stays (10, 20).
    EXPECT_EQ(layer->getSubNodeByKey("dot")->getPosition(), (Vec2{60, 45})) << "inside 100 x 50, anchor (0.5, 0.5)";
    EXPECT_EQ(layer->getSubNodeByKey("dot0")->getPosition(), (Vec2{10, 20})) << "anchor (0, 0)";
    EXPECT_EQ(layer->getSubSpriteByKey("dot")->getSavedPosition(), (Vec2{60, 45}))
        << "the saved position includes the anchor offset";
    // If the panel ignored its anchor, its lower left corner would sit at (200, 100) and the
    // children, already shifted by the anchor offset, would be drawn too far right and up.
    EXPECT_FALSE(layer->getSubLayerByKey("box")->isIgnoreAnchorPointForPosition());

    // The panel's anchor is honoured when it is drawn: its centre is at its position.
    eng::Node* box = layer->getSubNodeByKey("box");
    EXPECT_EQ(box->convertToWorldSpace({50, 25}), (Vec2{200, 100}));
}

// A 200 x 100 panel at (300, 200) with anchor (0.25, 0.75): its anchor point
// is (50, 75) inside it, so a child at (10, 20) sits at (60, 95) in the panel,
// 10 right of and 20 above the panel's position on the screen.
TEST_F(QXLayerJsonTest, ChildrenSitRelativeToAnAnchorWithUnequalFractions) {
    QXLayerJson* layer = load("anchor_placement.json");
    ASSERT_NE(layer, nullptr);
    eng::Node* quarter = layer->getSubNodeByKey("quarter");
    ASSERT_NE(quarter, nullptr);
    EXPECT_EQ(quarter->getAnchorPoint(), (Vec2{0.25f, 0.75f}));
    EXPECT_EQ(quarter->getPosition(), (Vec2{300, 200}));
    EXPECT_EQ(layer->getSubNodeByKey("spot")->getPosition(), (Vec2{60, 95}));
    EXPECT_EQ(layer->getSubSpriteByKey("spot")->getSavedPosition(), (Vec2{60, 95}));
    // The panel's lower left corner is at (300 - 50, 200 - 75) = (250, 125) on screen, and adding
    // (60, 95) gives (310, 220).
    EXPECT_EQ(quarter->convertToWorldSpace({60, 95}), (Vec2{310, 220}));
}

TEST_F(QXLayerJsonTest, TheRegistryIsPreOrderAndSkipsUnknownKinds) {
    QXLayerJson* layer = load("widgets.json");
    ASSERT_NE(layer, nullptr);
    // The order matters because it fixes the indexes: a parent comes before its children, as
    // hscroll does before h1 and h2. Both twins keep an entry of their own.
    const std::vector<std::string> expected = {"twin", "twin",  "plain",   "pressed", "title", "score", "bear1", "bear2",
                                               "hscroll", "h1", "h2", "pages", "p1", "list", "item1", "item2"};
    EXPECT_EQ(keysOf(layer), expected);
    for (const char* skipped : {"slider", "sliderKnob", "nameless", "namelessChild", "nobear", "nobearChild"})
        EXPECT_EQ(layer->getSubNodeIndexByKey(skipped), -1) << skipped;

    // Duplicate names: the first in pre-order wins; keys are case-sensitive.
    EXPECT_NE(layer->getSubSpriteByKey("twin"), nullptr);
    // The lookup settles on the first entry with the key and only then checks its type. It does
    // not go on to the second twin, although that one is a Label, so the label can be reached by
    // index but not by key.
    EXPECT_EQ(layer->getSubLabelByKey("twin"), nullptr);
    EXPECT_NE(dynamic_cast<eng::Label*>(layer->getSubNodeByIndex(1)), nullptr);
    EXPECT_EQ(layer->getSubNodeIndexByKey("Twin"), -1);
    EXPECT_EQ(layer->getSubNodeByKey("TWIN"), nullptr);

    // An index equal to the count is already out of range. Both index getters answer null there
    // instead of failing, so callers can probe without checking the count first.
    EXPECT_EQ(layer->getSubNodeByIndex(layer->getSubNodeCount()), nullptr);
    EXPECT_EQ(layer->getSubNodeByIndex(-1), nullptr);
    EXPECT_EQ(layer->getSubKeyByIndex(layer->getSubNodeCount()), nullptr);
    // The search by node compares the node itself, so it finds the second twin even though its key
    // leads to the first. The layer is not an entry of its own registry, hence the null below.
    EXPECT_STREQ(layer->getSubKeyByNode(layer->getSubNodeByIndex(1)), "twin");
    EXPECT_EQ(layer->getSubKeyByNode(layer), nullptr);
}

TEST_F(QXLayerJsonTest, CommonOptionsWithOptionNamesInAnyCase) {
    QXLayerJson* layer = load("widgets.json");
    ASSERT_NE(layer, nullptr);
    QXSprite* twin = layer->getSubSpriteByKey("twin");
    ASSERT_NE(twin, nullptr);
    EXPECT_FLOAT_EQ(twin->getScaleX(), 2.0f) << "\"ScaleX\" is read as \"scaleX\"";
    EXPECT_FLOAT_EQ(twin->getScaleY(), 1.0f);
    EXPECT_EQ(twin->getOpacity(), 100);
    EXPECT_EQ(twin->getTag(), 7);
    EXPECT_EQ(twin->getZOrder(), 3);
    EXPECT_FLOAT_EQ(twin->getRotation(), 15.0f);
    EXPECT_FALSE(twin->isVisible());
    EXPECT_EQ(twin->getAnchorPoint(), (Vec2{0.5f, 0.5f}));
    EXPECT_EQ(twin->getContentSize(), (eng::Size{8, 8})) << "ignoreSize keeps the image's size";
    // The loader sets the saved values along with the live ones. A change to one without the other
    // would leave the two disagreeing.
    EXPECT_FLOAT_EQ(twin->getSavedScaleX(), 2.0f);
    EXPECT_EQ(twin->getSavedZOrder(), 3);
    // A plain image takes no clicks until setSubNodeOnClick gives it a handler, unlike a button,
    // which is clickable as soon as it is loaded.
    EXPECT_FALSE(twin->isClickAble());
    EXPECT_TRUE(twin->isTouchDelegateSwallows());
    EXPECT_EQ(layer->getSubNodeByKey("title")->getTag(), 0) << "the tag option defaults to 0";
}

TEST_F(QXLayerJsonTest, LabelsButtonsAndBitmapFonts) {
    QXLayerJson* layer = load("widgets.json");
    ASSERT_NE(layer, nullptr);
    eng::Label* title = layer->getSubLabelByKey("title");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->getString(), "Hello");
    EXPECT_EQ(title->getDimensions(), (eng::Size{200, 50}));
    EXPECT_EQ(title->getHorizontalAlignment(), eng::TextHAlignment::Left);
    EXPECT_EQ(title->getVerticalAlignment(), eng::TextVAlignment::Bottom);
    // In each colour checked in this test a single channel differs from 255, red for the title and
    // the plain button, green for the score, so a mix-up of channels would show.
    EXPECT_EQ(title->getColor(), (eng::Color3B{200, 255, 255}));
    EXPECT_EQ(title->getOpacity(), 128);

    QXButton* plain = layer->getSubButtonByKey("plain");
    ASSERT_NE(plain, nullptr);
    EXPECT_TRUE(plain->isClickAble());
    EXPECT_EQ(plain->getNormalFileName(), "blue.png");
    EXPECT_EQ(plain->getContentSize(), (eng::Size{80, 40}));
    ASSERT_NE(plain->getTitleControl(), nullptr);
    EXPECT_EQ(plain->getTitleControl()->getString(), "Go");
    EXPECT_EQ(plain->getTitleControl()->getColor(), (eng::Color3B{10, 255, 255}));
    // The typed getters accept derived types, so a button answers to both the button and the
    // sprite lookup with the same object.
    EXPECT_EQ(layer->getSubSpriteByKey("plain"), plain) << "a button is a sprite too";

    QXButton* pressed = layer->getSubButtonByKey("pressed");
    ASSERT_NE(pressed, nullptr);
    EXPECT_EQ(pressed->getSelectedFileName(), "pressed.png");
    EXPECT_EQ(pressed->getDisabledFileName(), "blue.png");
    ASSERT_NE(pressed->getTitleControl(), nullptr) << "colour and size are always set, so the title exists";

    eng::LabelBMFont* score = layer->getSubLabelBMFontByKey("score");
    ASSERT_NE(score, nullptr);
    EXPECT_EQ(score->getString(), "111");
    // Glyphs are counted per character and not per distinct character: "111" needs three.
    EXPECT_EQ(score->glyphCount(), 3u);
    EXPECT_EQ(score->getColor(), (eng::Color3B{255, 0, 255}));
}

TEST_F(QXLayerJsonTest, AButtonDimsWhileHeldUnlessItHasAPressedImage) {
    QXLayerJson* layer = load("widgets.json");
    ASSERT_NE(layer, nullptr);
    QXButton* plain = layer->getSubButtonByKey("plain");
    QXButton* pressed = layer->getSubButtonByKey("pressed");
    ASSERT_TRUE(plain && pressed);

    touch(eng::TouchPhase::Began, 1, 300, 300);
    EXPECT_EQ(plain->getOpacity(), 200);
    EXPECT_EQ(plain->getColor(), (eng::Color3B{166, 166, 166}));
    touch(eng::TouchPhase::Ended, 1, 300, 300);
    // The dimming is undone as soon as the finger lifts; no frame is stepped before this check.
    EXPECT_EQ(plain->getOpacity(), 255);

    // The texture has to be remembered before the touch, since the pressed state is recognised by
    // the texture being a different one.
    eng::Texture2D* normal = pressed->getTexture();
    touch(eng::TouchPhase::Began, 2, 500, 300);
    EXPECT_EQ(pressed->getOpacity(), 255);
    EXPECT_EQ(pressed->getColor(), (eng::Color3B{255, 255, 255}));
    EXPECT_NE(pressed->getTexture(), normal) << "the pressed image is the feedback";
    touch(eng::TouchPhase::Ended, 2, 500, 300);
    frames(30);
}

TEST_F(QXLayerJsonTest, SkeletonWidgetsShareOneParse) {
    QXLayerJson* layer = load("widgets.json");
    ASSERT_NE(layer, nullptr);
    QXSkeletonAnimation* bear1 = layer->getSubSkeletonByKey("bear1");
    QXSkeletonAnimation* bear2 = layer->getSubSkeletonByKey("bear2");
    ASSERT_TRUE(bear1 && bear2);
    // Comparing addresses and not contents is the point here: two separate parses of the same file
    // would hold equal data and still fail.
    EXPECT_EQ(&bear1->data(), &bear2->data()) << "the second widget of the same file reuses the first one's data";
    EXPECT_EQ(bear1->getPlayingAnimationName(0), "walk");
    EXPECT_TRUE(bear1->isAnimationLoop(0));
    ASSERT_NE(bear1->skeleton().skin(), nullptr);
    EXPECT_EQ(bear1->skeleton().skin()->name(), "white");
    EXPECT_EQ(bear2->getPlayingAnimationName(0), "");
    EXPECT_TRUE(bear1->hasCustomizeTouchRectSet()) << "ignoreSize false sets the touch size";
    // The rectangle is relative to the node's position: a 50 x 80 size with anchor (0.5, 0.5)
    // starts at (-0.5 * 50, -0.5 * 80) = (-25, -40).
    EXPECT_EQ(bear1->getCustomizeTouchRect(), eng::Rect(-25, -40, 50, 80)) << "around the anchor (0.5, 0.5)";
    EXPECT_FALSE(bear2->hasCustomizeTouchRectSet());

    // The first node may go; the one made from its data keeps working.
    layer->removeSubNode("bear1", true);
    // Draining drops the references the autorelease pool still holds, so that bear1 can go now and
    // not after the test. bear1 must not be used past this point, and the frames below make bear2
    // animate from the shared data without it.
    eng::AutoreleasePool::instance().drain();
    bear2->playAnimation("walk", true, 0);
    frames(5);
    EXPECT_EQ(bear2->getPlayingAnimationName(0), "walk");
}

TEST_F(QXLayerJsonTest, SkeletonWidgetsUseCachedDataWhenThereIsSome) {
    // The layout names the files relative to the asset root, the cache keys them as given.
    QXSkeletonData* cached =
        QXSkeletonDataCache::getInstance()->addSkeletonData("../skeleton_node/bear.json", "../skeleton_node/bear.atlas");
    ASSERT_NE(cached, nullptr);
    QXLayerJson* layer = load("widgets.json");
    ASSERT_NE(layer, nullptr);
    // Both widgets must point at the very entry added above. This works only because the cache was
    // filled before the layout was loaded and under the same path string.
    EXPECT_EQ(layer->getSubSkeletonByKey("bear1")->getSharedSkeletonData(), cached);
    EXPECT_EQ(layer->getSubSkeletonByKey("bear2")->getSharedSkeletonData(), cached);
    EXPECT_EQ(&layer->getSubSkeletonByKey("bear2")->data(), cached->getSkeletonData());
    // The order matters: the nodes using the data have to leave the scene and be released by the
    // drain before the cache can see the entry as unused. Swapping the last two steps could leave
    // it in the cache. The cached pointer is not to be used afterwards.
    scene->removeAllChildren();
    eng::AutoreleasePool::instance().drain();
    QXSkeletonDataCache::getInstance()->removeUnusedSkeletonData();
    EXPECT_EQ(QXSkeletonDataCache::getInstance()->getSkeletonData("../skeleton_node/bear.json"), nullptr);
}

TEST_F(QXLayerJsonTest, ScrollKindsAndTheVerticalListOverflow) {
    QXLayerJson* layer = load("widgets.json");
    ASSERT_NE(layer, nullptr);
    QXScrollLayer* hscroll = layer->getSubScrollLayerByKey("hscroll");
    QXScrollLayer* pages = layer->getSubScrollLayerByKey("pages");
    QXScrollLayer* list = layer->getSubScrollLayerByKey("list");
    ASSERT_TRUE(hscroll && pages && list);
    EXPECT_TRUE(hscroll->isHScrollbox());
    EXPECT_FALSE(hscroll->isPageMode());
    EXPECT_TRUE(hscroll->isClipAreaEnabled());
    EXPECT_EQ(hscroll->getContentSize(), (eng::Size{300, 100}));
    EXPECT_FALSE(pages->isHScrollbox());
    EXPECT_TRUE(pages->isPageMode());
    EXPECT_FALSE(list->isHScrollbox());
    // As with buttons, the lookup for the base type finds the derived one: a scroll layer is also
    // a layer.
    EXPECT_EQ(layer->getSubLayerByKey("list"), list);

    // The first item's top is 130 in a list 100 high: every item moves down 30.
    EXPECT_FLOAT_EQ(layer->getSubNodeByKey("item1")->getPositionY(), 90.0f);
    // The shift is one amount for the whole list, 130 - 100 = 30, so the distance between item1
    // and item2 stays 60. The saved position below has to move too, or restoring it would undo the
    // shift.
    EXPECT_FLOAT_EQ(layer->getSubNodeByKey("item2")->getPositionY(), 30.0f);
    EXPECT_FLOAT_EQ(layer->getSubSpriteByKey("item2")->getSavedPosition().y, 30.0f);
    EXPECT_FLOAT_EQ(layer->getSubNodeByKey("h1")->getPositionY(), 50.0f) << "only lists are moved";
}

// A scroll view sits where a panel with the same options sits, and stays
// there when it enters the scene and shows its first page.
TEST_F(QXLayerJsonTest, ScrollViewsArePlacedLikePanels) {
    QXLayerJson* layer = load("scrollplacement.json");
    ASSERT_NE(layer, nullptr);
    // Stepping frames lets the scroll layers enter the scene and show their first page, the moment
    // at which they could jump away from where the loader put them.
    frames(2);
    struct Case {
        const char* scroll;
        const char* panel;
    } cases[] = {{"pages", "twin"}, {"corner", "cornerTwin"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scroll);
        QXScrollLayer* scroll = layer->getSubScrollLayerByKey(c.scroll);
        eng::Node* panel = layer->getSubNodeByKey(c.panel);
        ASSERT_TRUE(scroll && panel);
        EXPECT_EQ(scroll->getPosition(), panel->getPosition());
        // The panel's centre is at (200, 150) inside it, which leaves an offset of (10, 20), the
        // same rule that places ordinary children.
        EXPECT_EQ(scroll->getPosition(), (Vec2{210, 170})) << "in a 400 x 300 panel anchored at its centre";
        EXPECT_EQ(scroll->getBoundingBox(), panel->getBoundingBox());
        EXPECT_EQ(scroll->convertToWorldSpace({0, 0}), panel->convertToWorldSpace({0, 0}));
        EXPECT_FLOAT_EQ(scroll->getStartPosition(), 210.0f);
    }

    // Turning the page moves by one window from there, and back.
    QXScrollLayer* pages = layer->getSubScrollLayerByKey("pages");
    ASSERT_EQ(pages->getPageCount(), 2);
    pages->showPage(1, false, false);
    // Page 1 lies one window width of 200 to the left: 210 - 200 = 10, with y unchanged. The
    // position is read without stepping a frame, so the move must be complete when showPage
    // returns.
    EXPECT_EQ(pages->getPosition(), (Vec2{10, 170}));
    pages->showPage(0, false, false);
    EXPECT_EQ(pages->getPosition(), (Vec2{210, 170}));

    // Buttons at their default places sit inside the ends of the window.
    pages->showScrollButton("blue.png", "blue.png", 1.0f, "", nullptr, 0, 0, 0, 0, nullptr, nullptr);
    ASSERT_TRUE(pages->getPrevButton() && pages->getNextButton());
    // The twin panel stands in for the window because the loop above found the bounding boxes
    // equal, and unlike the scroll layer it does not move when pages turn.
    const eng::Rect window = layer->getSubNodeByKey("twin")->getBoundingBox();
    const float half = pages->getPrevButton()->getContentSize().width / 2.0f;
    EXPECT_EQ(pages->getPrevButton()->getPosition(), (Vec2{window.getMinX() + half, window.getMidY()}));
    EXPECT_EQ(pages->getNextButton()->getPosition(), (Vec2{window.getMaxX() - half, window.getMidY()}));
}

TEST_F(QXLayerJsonTest, SpriteSheetsOnlyWhenBothListsMatch) {
    QXLayerJson* sheets = load("sheets.json");
    ASSERT_NE(sheets, nullptr);
    EXPECT_TRUE(sheets->isUsesSpriteFrames());
    QXSprite* red = sheets->getSubSpriteByKey("red");
    ASSERT_NE(red, nullptr);
    // The size tells where the picture came from: frames of the sheet are 16 x 16, while the image
    // file used in the mismatch case is 8 x 8.
    EXPECT_EQ(red->getContentSize(), (eng::Size{16, 16})) << "a frame of the sheet";
    EXPECT_EQ(sheets->getSubButtonByKey("green")->getContentSize(), (eng::Size{16, 16}));

    eng::LogCapture log;
    QXLayerJson* mismatch = load("sheets_mismatch.json");
    ASSERT_NE(mismatch, nullptr);
    EXPECT_FALSE(mismatch->isUsesSpriteFrames());
    EXPECT_EQ(mismatch->getSubSpriteByKey("img")->getContentSize(), (eng::Size{8, 8})) << "a file";
    EXPECT_TRUE(log.contains("2 sprite sheets but 1 sheet images")) << log.text();
}

// Images, buttons and a sprite sheet that name folders ("." and "../layout"):
// the widgets are made without pictures, each refusal logged, and the scene runs.
TEST_F(QXLayerJsonTest, PathsNamingFoldersGiveWidgetsWithoutPictures) {
    eng::LogCapture log;
    QXLayerJson* layer = load("folderpaths.json");
    ASSERT_NE(layer, nullptr);
    for (const char* key : {"dot", "up", "button"}) EXPECT_NE(layer->getSubNodeByKey(key), nullptr) << key;
    EXPECT_EQ(layer->getSubSpriteByKey("dot")->getTexture(), nullptr);
    EXPECT_TRUE(log.contains("not a file")) << log.text();
    // Running frames with the textures missing shows that such widgets can stay in a live scene,
    // not just be created.
    frames(2);
}

TEST_F(QXLayerJsonTest, ReplacingAKeyedNode) {
    QXLayerJson* layer = load("placement.json");
    ASSERT_NE(layer, nullptr);
    eng::Node* old = layer->getSubNodeByKey("dot");
    // The old node gets values unlike the defaults of a new sprite, so that a property which is
    // not carried over shows up below.
    old->setScale(1.5f);
    old->setRotation(30);
    old->setZOrder(4);
    old->setTag(44);
    eng::Node* box = old->getParent();

    QXSprite* stranger = QXSprite::create();
    // An unknown key changes nothing: the result is -1, the new node is not attached, and the
    // existing entries stay as they were.
    EXPECT_EQ(layer->replaceSubNode("nope", stranger, true), -1);
    EXPECT_EQ(stranger->getParent(), nullptr);
    EXPECT_EQ(layer->getSubNodeByKey("dot"), old);

    QXSprite* copy = QXSprite::create();
    copy->setPosition(1, 2);
    const int idx = layer->getSubNodeIndexByKey("dot");
    // The new node takes over the old one's slot, so the index stays the same and so do the
    // indexes of the other entries. The position (1, 2) set above is overwritten because the last
    // argument asks for the old node's properties.
    EXPECT_EQ(layer->replaceSubNode("dot", copy, true), idx);
    EXPECT_EQ(layer->getSubNodeByKey("dot"), copy);
    EXPECT_EQ(copy->getParent(), box);
    EXPECT_EQ(old->getParent(), nullptr);
    EXPECT_EQ(copy->getPosition(), (Vec2{60, 45}));
    EXPECT_FLOAT_EQ(copy->getScale(), 1.5f);
    EXPECT_FLOAT_EQ(copy->getRotation(), 30.0f);
    EXPECT_EQ(copy->getZOrder(), 4);
    EXPECT_EQ(copy->getTag(), 44);
    EXPECT_EQ(layer->replaceSubNode("dot", copy, true), idx) << "the same node: nothing to do";

    QXSprite* plain = QXSprite::create();
    plain->setPosition(7, 8);
    // With false as the last argument the new node takes the key but keeps its own position and
    // scale.
    EXPECT_EQ(layer->replaceSubNode("dot0", plain, false), layer->getSubNodeIndexByKey("dot0"));
    EXPECT_EQ(plain->getPosition(), (Vec2{7, 8}));
    EXPECT_FLOAT_EQ(plain->getScale(), 1.0f);
}

TEST_F(QXLayerJsonTest, RemovingAndAddingRegistrations) {
    QXLayerJson* layer = load("placement.json");
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(keysOf(layer), (std::vector<std::string>{"box", "dot", "box0", "dot0"}));
    eng::Node* dot = layer->getSubNodeByKey("dot");
    // removeSubNode takes the node out of the tree, which could free it. The extra reference keeps
    // dot usable for the second registration and is given back by the release at the end.
    dot->retain();
    layer->removeSubNode("dot", true);
    EXPECT_EQ(dot->getParent(), nullptr);
    // Removing an entry closes the gap: box0 moves from index 2 to 1. An index remembered from
    // before a removal may therefore name another node.
    EXPECT_EQ(keysOf(layer), (std::vector<std::string>{"box", "box0", "dot0"}));
    layer->removeSubNode("dot", true);  // gone already: nothing happens
    EXPECT_EQ(layer->getSubNodeCount(), 3);

    layer->addSubNode("extra", dot);
    EXPECT_EQ(layer->getSubNodeByKey("extra"), dot);
    EXPECT_EQ(dot->getParent(), nullptr) << "registering does not add to the tree";
    layer->removeSubNode("extra", true);
    dot->release();
}

TEST_F(QXLayerJsonTest, AKeyedNodeTakenOutOfTheTreeAndFreedReadsAsNull) {
    QXLayerJson* layer = load("placement.json");
    ASSERT_NE(layer, nullptr);
    eng::AutoreleasePool::instance().drain();  // the scene alone holds the tree now
    eng::Node* dot = layer->getSubNodeByKey("dot");
    ASSERT_NE(dot, nullptr);
    // The weak reference proves that the node really was destroyed. If the registry held a strong
    // reference, this would not expire and the checks below would test nothing.
    eng::WeakRef<eng::Node> watch(dot);
    dot->removeFromParent(true);  // game code taking a picture out of the layout
    ASSERT_TRUE(watch.expired());

    EXPECT_EQ(layer->getSubNodeByKey("dot"), nullptr);
    EXPECT_EQ(layer->getSubSpriteByKey("dot"), nullptr);
    // A null argument must not match the freed entry, even though that entry's node now reads as
    // null as well.
    EXPECT_EQ(layer->getSubKeyByNode(nullptr), nullptr);
    // Freeing the node does not drop its key. The entry keeps its index until removeSubNode is
    // called, so the count can be larger than the number of living nodes.
    EXPECT_EQ(keysOf(layer), (std::vector<std::string>{"box", "dot", "box0", "dot0"}));
    {
        eng::LogCapture log;
        QXSprite* fresh = QXSprite::create();
        EXPECT_EQ(layer->replaceSubNode("dot", fresh, true), 1);
        EXPECT_EQ(layer->getSubNodeByKey("dot"), fresh);
        // The parent was only known through the old node, so there is nowhere to attach the new
        // one. It is registered all the same, and the caller has to add it to the tree.
        EXPECT_EQ(fresh->getParent(), nullptr);
        EXPECT_TRUE(log.contains("the old node is gone")) << log.text();
    }
    eng::AutoreleasePool::instance().drain();  // frees `fresh`: the key reads null again
    EXPECT_EQ(layer->getSubNodeByKey("dot"), nullptr);
    layer->removeSubNode("dot", true);
    EXPECT_EQ(keysOf(layer), (std::vector<std::string>{"box", "box0", "dot0"}));
}

TEST_F(QXLayerJsonTest, ClickHandlersThroughTheRegistry) {
    // Handlers go on before the layer enters the scene, where nodes register.
    QXLayerJson* layer = QXLayerJson::create("placement.json");
    ASSERT_NE(layer, nullptr);
    eng::RefPtr<Listener> listener = new Listener();
    // The RefPtr has taken a reference of its own, so this gives up the one that came from new and
    // leaves the RefPtr as the owner.
    listener->release();
    // The last three arguments are the click effect, the touch priority and whether the touch is
    // swallowed. The two nodes get opposite settings so that each argument is seen to arrive. The
    // unknown key in the third call is ignored.
    layer->setSubNodeOnClick("dot", listener.get(), qxevent_selector(Listener::onClick), 1, -5, false);
    layer->setSubNodeOnClick("dot0", listener.get(), qxevent_selector(Listener::onClick), 0, 3, true);
    layer->setSubNodeOnClick("nope", listener.get(), qxevent_selector(Listener::onClick), 1, 0, true);
    QXSprite* dot = layer->getSubSpriteByKey("dot");
    QXSprite* dot0 = layer->getSubSpriteByKey("dot0");
    EXPECT_TRUE(dot->isClickAble());
    EXPECT_EQ(dot->getEffectOpacity(), 180);
    EXPECT_TRUE(dot->isClickEffect());
    EXPECT_EQ(dot->getTouchDelegatePriority(), -5);
    EXPECT_FALSE(dot->isTouchDelegateSwallows());
    EXPECT_FALSE(dot0->isClickEffect());
    EXPECT_TRUE(dot0->isTouchDelegateSwallows());
    EXPECT_EQ(dot0->getTouchDelegatePriority(), 3);

    scene->addChild(layer);
    // The position is in the parent's space, so the parent converts it: (60, 45) in a panel whose
    // corner is at (150, 75) gives (210, 120) on screen. Both nodes report to the same listener,
    // so a count of 1 also means that dot0 did not react.
    const Vec2 at = dot->getParent()->convertToWorldSpace(dot->getPosition());
    tap(at.x, at.y);
    EXPECT_EQ(listener->clicks, 1);
}

TEST_F(QXLayerJsonTest, ReadingAgainReplacesTheTree) {
    QXLayerJson* layer = load("placement.json");
    ASSERT_NE(layer, nullptr);
    ASSERT_TRUE(layer->initFromJsonFile("sheets_mismatch.json"));
    EXPECT_EQ(keysOf(layer), (std::vector<std::string>{"img"}));
    // The registry and the tree are separate, so both are checked: the old panels must be gone as
    // children too, not only as keys.
    EXPECT_EQ(layer->getChildrenCount(), 1u);
    EXPECT_EQ(layer->getJsonFileName(), "sheets_mismatch.json");
}

// Broken files: a log line and an empty or partial layer, never a crash.
TEST_F(QXLayerJsonTest, BrokenFilesGiveAnEmptyLayerAndALogLine) {
    struct Case {
        const char* file;
        const char* logged;
    } cases[] = {
        {"empty.json", "empty or unreadable"},
        {"missing.json", "empty or unreadable"},
        {"truncated.json", "not a JSON document"},
        {"notjson.json", "not a JSON document"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // A fresh capture for each case keeps the message of an earlier file from satisfying the
        // check for a later one.
        eng::LogCapture log;
        QXLayerJson* layer = load(c.file);
        // A file that cannot be read still gives a layer, so a null check does not detect the
        // failure; the node count does.
        ASSERT_NE(layer, nullptr);
        EXPECT_EQ(layer->getSubNodeCount(), 0);
        EXPECT_EQ(layer->getChildrenCount(), 0u);
        EXPECT_TRUE(log.contains(c.logged)) << log.text();
        EXPECT_TRUE(log.contains(c.file)) << log.text();
        EXPECT_EQ(layer->getAnimationDuration("x"), 0.0f);
    }
}

TEST_F(QXLayerJsonTest, MembersOfTheWrongTypeReadAsEmptyValues) {
    eng::LogCapture log;
    QXLayerJson* layer = load("wrongtypes.json");
    ASSERT_NE(layer, nullptr);
    EXPECT_FALSE(layer->isUsesSpriteFrames());
    // Names that are not text register the empty key; kinds that are not text are skipped.
    EXPECT_EQ(keysOf(layer), (std::vector<std::string>{"", "mixedKinds", "label", "list", "panel", ""}));
    // This node is fetched by index because its key is empty and the last entry has the same empty
    // key.
    eng::Node* image = layer->getSubNodeByIndex(0);
    EXPECT_EQ(image->getPositionX(), 0.0f);
    EXPECT_FALSE(image->isVisible()) << "only a JSON true is true";
    EXPECT_EQ(image->getTag(), INT_MAX);
    EXPECT_FLOAT_EQ(image->getScaleX(), 0.0f) << "present but not a number";
    EXPECT_EQ(layer->getSubLabelByKey("label")->getString(), "");
    EXPECT_NE(layer->getSubScrollLayerByKey("list"), nullptr);
    EXPECT_TRUE(layer->getSubScrollLayerByKey("list")->isHScrollbox()) << "a direction that is not the number 1";
    EXPECT_EQ(layer->getSubNodeIndexByKey("badSpine"), -1);
    EXPECT_EQ(layer->getSubNodeIndexByKey("missingSpine"), -1);
    EXPECT_TRUE(log.contains("nothing.atlas")) << log.text();
    frames(2);
}

TEST_F(QXLayerJsonTest, DeeplyNestedFilesAreCutOff) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path();
    // Each level adds 76 characters to open and 2 to close, so 80 per level is enough to reserve
    // for the depths used here: 10000 levels make about 780,000 characters.
    auto write = [&](const std::string& name, int levels) {
        std::string text;
        text.reserve(static_cast<size_t>(levels) * 80);
        text += R"({"widgetTree":)";
        for (int i = 0; i < levels; ++i)
            text += R"({"classname":"Panel","options":{"classname":"Panel","name":"p"},"children":[)";
        for (int i = 0; i < levels; ++i) text += "]}";
        text += "}";
        const std::string path = (dir / name).string();
        // The stream is a temporary, destroyed at the end of this statement, so the file is
        // flushed and closed before its path is returned and read.
        std::ofstream(path) << text;
        return path;
    };
    {
        const std::string path = write("tp-layout-deep-10000.json", 10000);
        eng::LogCapture log;
        QXLayerJson* layer = load(path);
        ASSERT_NE(layer, nullptr);
        // Here the whole document is refused, so not even the outer panels exist, unlike the
        // 400-level file below, which keeps its outer part.
        EXPECT_EQ(layer->getSubNodeCount(), 0);
        EXPECT_TRUE(log.contains("nested too deeply")) << log.text();
        std::filesystem::remove(path);
    }
    {
        const std::string path = write("tp-layout-deep-400.json", 400);  // parses, but deeper than the loader goes
        eng::LogCapture log;
        QXLayerJson* layer = load(path);
        ASSERT_NE(layer, nullptr);
        // The file is a single chain with one named panel per level, so the number of entries
        // equals the number of levels built. All share the key "p" and each still counts. The file
        // must stay deeper than kMaxDepth for the cut to be reached.
        EXPECT_EQ(layer->getSubNodeCount(), QXLayerJson::kMaxDepth);
        EXPECT_TRUE(log.contains("deeper than")) << log.text();
        std::filesystem::remove(path);
    }
}

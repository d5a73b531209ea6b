// Property-list layouts: sub-sprites by index, key and tag, attributes,
// rectangles, lazy loading and bad files.
#include <gtest/gtest.h>

#include "engine/base/Log.h"
#include "framework/QXLayer.h"
#include "framework/QXLayerPList.h"
#include "framework/QXSprite.h"
#include "engine/render/nodes/Menu.h"
#include "framework/QXSpritePList.h"
#include "tests/framework/FrameworkFixture.h"

namespace {

using QXPListTest = tp::testing::FrameworkFixture;

// The index in the layout does three jobs: it is the look-up position, the tag and the z order of
// the node. The checks go from key to node and back to see that they agree.
TEST_F(QXPListTest, SubSpritesSitAtTheirIndexAsTagAndZOrder) {
    QXSpritePList* root = QXSpritePList::create("layout.plist", false);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->getSpriteFileName(), "square10.png");
    EXPECT_TRUE(root->isSpriteLoaded());
    EXPECT_EQ(root->getPosition(), (eng::Vec2{512, 384}));
    EXPECT_FLOAT_EQ(root->getScale(), 2.0f);
    // The position from the file is also stored as the saved position.
    EXPECT_EQ(root->getSavedPosition(), (eng::Vec2{512, 384}));

    ASSERT_EQ(root->getSubNodeCount(), 4);  // four entries; "stray" has index 7 and is ignored
    EXPECT_STREQ(root->getSubKeyByIndex(2), "close");
    EXPECT_STREQ(root->getSubKeyByIndex(0), "like");
    // Valid indices run from 0 to 3, so 4 is the first one past the end and gives null instead of
    // a key.
    EXPECT_EQ(root->getSubKeyByIndex(4), nullptr);
    eng::Node* close = root->getSubNodeByKey("close");
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(close->getTag(), 2);
    EXPECT_EQ(close->getZOrder(), 2);
    EXPECT_EQ(root->getSubNodeByIndex(2), close);
    EXPECT_STREQ(root->getSubKeyByNode(close), "close");
    // Keys are case-sensitive. An unknown key gives -1 as an index and null as a node.
    EXPECT_EQ(root->getSubNodeIndexByKey("Close"), -1);
    EXPECT_EQ(root->getSubNodeByKey("missing"), nullptr);
    EXPECT_EQ(root->getChildByTag(7), nullptr);
}

TEST_F(QXPListTest, AttributesFollowTheLayoutRules) {
    QXSpritePList* root = QXSpritePList::create("layout.plist", false);
    ASSERT_NE(root, nullptr);
    // newAnchorPoint (0, 0) on a 40 x 20 image placed at its centre (50, 20).
    QXSprite* close = root->getSubSpriteByKey("close");
    EXPECT_EQ(close->getAnchorPoint(), (eng::Vec2{0, 0}));
    // Changing the anchor moves the position by half the image so that the picture stays where it
    // was: 50 - 40 / 2 = 30 and 20 - 20 / 2 = 10.
    EXPECT_EQ(close->getPosition(), (eng::Vec2{30, 10}));
    QXSprite* like = root->getSubSpriteByKey("like");
    EXPECT_FALSE(like->isVisible());
    EXPECT_EQ(like->getOpacity(), 128);
    QXSprite* rate = root->getSubSpriteByKey("rate");
    EXPECT_TRUE(rate->isVisible());
    EXPECT_FLOAT_EQ(rate->getRotation(), 30.0f);
    // The rotation is saved beside the live value, as the position is.
    EXPECT_FLOAT_EQ(rate->getSavedRotate(), 30.0f);
    EXPECT_FALSE(rate->isSpriteLoaded());  // no file: the placeholder

    // Rectangles have their own count, keys and indices, separate from those of the sub-nodes. An
    // index past the end gives null here too.
    ASSERT_EQ(root->getRectsCount(), 1);
    EXPECT_STREQ(root->getRectKeyByIndex(0), "hit");
    ASSERT_NE(root->getRectByKey("hit"), nullptr);
    EXPECT_EQ(*root->getRectByKey("hit"), (eng::Rect{10, 20, 30, 40}));
    EXPECT_EQ(root->getRectByIndex(1), nullptr);
}

TEST_F(QXPListTest, LazyLayoutLoadsOnlyVisibleSubSprites) {
    // With true, the nodes are built and can be found by key, but their images wait for an
    // explicit load.
    QXSpritePList* root = QXSpritePList::create("layout.plist", true);
    ASSERT_NE(root, nullptr);
    EXPECT_FALSE(root->isSpriteLoaded());
    EXPECT_FALSE(root->getSubSpriteByKey("close")->isSpriteLoaded());
    // This loads the root itself as well as its visible sub-sprites, and the root then takes the
    // real image's size.
    root->loadVisibleSpriteTexture(false);
    EXPECT_TRUE(root->isSpriteLoaded());
    EXPECT_EQ(root->getContentSize(), (eng::Size{10, 10}));
    EXPECT_TRUE(root->getSubSpriteByKey("close")->isSpriteLoaded());
    EXPECT_FALSE(root->getSubSpriteByKey("like")->isSpriteLoaded());  // hidden
}

TEST_F(QXPListTest, LayerFormAndSubNodeReplacement) {
    QXLayerPList* layer = QXLayerPList::create("layout.plist", false);
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->getPosition(), (eng::Vec2{512, 384}));
    EXPECT_EQ(layer->getSubNodeCount(), 4);

    eng::Node* extra = eng::Node::create();
    // A key not yet in the layout is appended after the four existing entries, so it gets index 4,
    // and the node's tag is set to match.
    layer->setSubNode("extra", extra);
    EXPECT_EQ(layer->getSubNodeIndexByKey("extra"), 4);
    EXPECT_EQ(extra->getTag(), 4);
    EXPECT_EQ(layer->getSubSpriteByKey("extra"), nullptr);  // not a sprite

    // Passing null takes the node away but not its entry. Code that holds an index must therefore
    // expect a known key with no node behind it.
    layer->setSubNode("close", nullptr);
    EXPECT_EQ(layer->getSubNodeByKey("close"), nullptr);
    EXPECT_EQ(layer->getSubNodeIndexByKey("close"), 2);  // the key stays
}

TEST_F(QXPListTest, SubSpriteOnClickSwallowsWithThePriority) {
    static const char* kSuffix = "_s";
    QXSpritePList* root = QXSpritePList::create("layout.plist", false);
    root->setSubSpriteOnClick("close", root, nullptr, -20, kSuffix, "");
    // An unknown key is accepted quietly, and the settings made for "close" are not disturbed.
    root->setSubSpriteOnClick("missing", root, nullptr, -20, kSuffix, "");
    QXSprite* close = root->getSubSpriteByKey("close");
    // The sub-sprite becomes clickable even though the handler passed is null.
    EXPECT_TRUE(close->isClickAble());
    EXPECT_TRUE(close->isTouchDelegateSwallows());
    EXPECT_EQ(close->getTouchDelegatePriority(), -20);
    EXPECT_STREQ(close->getSelectedSuffix(), kSuffix);
}

// Image names that are folders ("dir", ".") load no picture: the sprites keep
// their placeholder images, each refusal is logged, nothing throws.
TEST_F(QXPListTest, ImageNamesThatAreFoldersLoadNoPicture) {
    // The capture has to exist before the layout is read, since the warnings are written during
    // create().
    eng::LogCapture log;
    QXSpritePList* root = QXSpritePList::create("folders.plist", false);
    ASSERT_NE(root, nullptr);
    ASSERT_EQ(root->getSubNodeCount(), 1);
    // The sprite is still created and found by its key; only its picture is missing.
    EXPECT_NE(root->getSubSpriteByKey("dot"), nullptr);
    // One warning each, where the read fails.
    EXPECT_TRUE(log.contains("framework/dir': not a file")) << log.text();
    EXPECT_TRUE(log.contains("framework/.': not a file")) << log.text();
    // The exact total shows that a failed read is not reported a second time further up.
    EXPECT_EQ(log.count(eng::LogLevel::Warning), 2) << log.text();
}

TEST_F(QXPListTest, MissingOrBrokenLayoutFailsWithALogLine) {
    // Both the sprite and the layer form must refuse each file with null, and the log must name
    // the file.
    for (const char* file : {"absent.plist", "broken.plist"}) {
        eng::LogCapture capture;
        EXPECT_EQ(QXSpritePList::create(file, false), nullptr) << file;
        EXPECT_EQ(QXLayerPList::create(file, false), nullptr) << file;
        EXPECT_TRUE(capture.contains(file)) << file;
    }
}

}  // namespace

namespace {

// Counts activations and remembers the item that was passed in. The pointer is only compared, so
// no reference is held on the item.
struct MenuListener : eng::Ref {
    int activations = 0;
    eng::Ref* last = nullptr;
    bool init() { return true; }
    void onMenu(eng::Ref* item) {
        ++activations;
        last = item;
    }
};

TEST_F(QXPListTest, ASubSpriteTurnedIntoAMenuItemIsFoundByItsKeyAndActivates) {
    QXSpritePList* root = QXSpritePList::create("layout.plist", false);
    ASSERT_NE(root, nullptr);
    scene->addChild(root);
    auto* listener = eng::createAutoreleased<MenuListener>();
    root->convertSpriteToMenuItem("close", false, false, listener,
                                  static_cast<SEL_QXMenuHandler>(&MenuListener::onMenu), -5);
    // The menu item takes the sprite's place under the same key. It is not a QXSprite, so the
    // sprite look-up gives null while the node look-up finds it.
    EXPECT_EQ(root->getSubSpriteByKey("close"), nullptr);
    auto* item = dynamic_cast<eng::MenuItemImage*>(root->getSubNodeByKey("close"));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->getTag(), 2);
    // Tag, position and anchor carry over from the sprite. The item's local centre is thus (30 +
    // 20, 10 + 10) = (50, 20). The root's scaled 20 x 20 picture starts at (502, 374), and
    // doubling the centre gives (502 + 100, 374 + 40) = (602, 414).
    EXPECT_EQ(item->getPosition(), (eng::Vec2{30, 10}));
    EXPECT_EQ(item->getAnchorPoint(), (eng::Vec2{0, 0}));
    // The root (10 x 10 at (512, 384), scale 2) puts the 40 x 20 item's centre at (602, 414).
    tap(602, 414);
    EXPECT_EQ(listener->activations, 1);
    EXPECT_EQ(listener->last, item);
    // Pressed over the item, released elsewhere: no activation.
    touch(eng::TouchPhase::Began, 3, 602, 414);
    // The same touch id, 3, ties the three events into one gesture, and the move takes it off the
    // item before the release.
    touch(eng::TouchPhase::Moved, 3, 200, 200);
    touch(eng::TouchPhase::Ended, 3, 200, 200);
    EXPECT_EQ(listener->activations, 1);
}

TEST_F(QXPListTest, MenuRemovedWithTheChildrenIsNeverReachedAgain) {
    // Looks at direct children only, which is where the conversion puts its menu.
    auto menus = [](eng::Node* container) {
        int n = 0;
        for (eng::Node* child : container->getChildren())
            if (dynamic_cast<eng::Menu*>(child)) ++n;
        return n;
    };

    // The layer form removes all children when it reads a layout again.
    QXLayerPList* layer = QXLayerPList::create("layout.plist", false);
    ASSERT_NE(layer, nullptr);
    scene->addChild(layer);
    layer->convertSpriteToMenuItem("close", false, false, nullptr, nullptr, -5);
    ASSERT_NE(dynamic_cast<eng::MenuItemImage*>(layer->getSubNodeByKey("close")), nullptr);
    // Draining the pool releases what it still holds, so removed nodes are really destroyed. A
    // pointer kept to the old menu would then dangle in the steps that follow.
    eng::AutoreleasePool::instance().drain();
    ASSERT_TRUE(layer->initFromPListFile("layout.plist", false));
    eng::AutoreleasePool::instance().drain();
    EXPECT_EQ(layer->getSubNodeByIndex(9), nullptr);
    // Reading the layout again turns "close" back into a sprite, so it can be converted a second
    // time.
    EXPECT_NE(layer->getSubSpriteByKey("close"), nullptr);
    layer->convertSpriteToMenuItem("close", false, false, nullptr, nullptr, -5);
    EXPECT_NE(dynamic_cast<eng::MenuItemImage*>(layer->getSubNodeByKey("close")), nullptr);
    // The second conversion must create a new menu for the layer, and exactly one, since the first
    // went with the old children.
    EXPECT_EQ(menus(layer), 1);

    // The sprite form removes them when reading fails.
    QXSpritePList* root = QXSpritePList::create("layout.plist", false);
    ASSERT_NE(root, nullptr);
    scene->addChild(root);
    root->convertSpriteToMenuItem("close", false, false, nullptr, nullptr, -5);
    eng::AutoreleasePool::instance().drain();
    {
        // The capture is confined to this block because only the failing read is expected to log.
        eng::LogCapture capture;
        EXPECT_FALSE(root->initFromPListFile("absent.plist", false));
    }
    eng::AutoreleasePool::instance().drain();
    EXPECT_EQ(root->getSubNodeByIndex(2), nullptr);
    // After a failed read nothing is left over: the old sub-sprites and the menu are gone, and
    // look-ups by index give null.
    EXPECT_EQ(root->getChildrenCount(), 0u);
}

TEST_F(QXPListTest, AMenuItemAimedAtTheLayerThatHoldsItDoesNotKeepThatLayerAlive) {
    // The usual shape: a scene layer holds the layout and handles its items.
    struct Owner : QXLayer {
        int activations = 0;
        void onMenu(eng::Ref*) { ++activations; }
    };
    auto* owner = eng::createAutoreleased<Owner>();
    ASSERT_NE(owner, nullptr);
    QXSpritePList* root = QXSpritePList::create("layout.plist", false);
    ASSERT_NE(root, nullptr);
    owner->addChild(root);
    scene->addChild(owner);
    // The owner holds the root, the root holds the menu, and the menu holds the item that calls
    // the owner. A counted reference from the item back to the owner would close this ring, and
    // none of them would ever be freed.
    root->convertSpriteToMenuItem("close", false, false, owner, static_cast<SEL_QXMenuHandler>(&Owner::onMenu), -5);
    frames(1);
    tap(602, 414);
    EXPECT_EQ(owner->activations, 1);

    // The weak reference does not keep the layer alive. After the removal the test asks only this
    // reference and does not touch the raw pointer again.
    eng::WeakRef<Owner> watch(owner);
    owner->removeFromParent();
    frames(1);
    EXPECT_TRUE(watch.expired());  // no cycle through the item's callback
}

// Reading another layout into a sprite form leaves none of the old file's
// sub-sprites or menu behind: look-ups find the new file's nodes only. The
// sprite's own selection frame stays.
TEST_F(QXPListTest, ReadingAnotherLayoutIntoTheSpriteFormReplacesItsSubSprites) {
    QXSpritePList* root = QXSpritePList::create("layout.plist", false);
    ASSERT_NE(root, nullptr);
    scene->addChild(root);
    root->convertSpriteToMenuItem("close", false, false, nullptr, nullptr, -5);
    root->showSelectedFrame(true);
    // The frame is shown first so that its corners are already children when they are counted.
    // "close" is not subtracted by itself because it now sits inside the menu.
    const std::size_t frameCorners = root->getChildrenCount() - 3;  // like, rate and the menu
    ASSERT_NE(root->getSubNodeByKey("like"), nullptr);

    ASSERT_TRUE(root->initFromPListFile("layout2.plist", false));
    eng::AutoreleasePool::instance().drain();
    ASSERT_EQ(root->getSubNodeCount(), 1);
    QXSprite* ok = root->getSubSpriteByKey("ok");
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(ok->getPosition(), (eng::Vec2{5, 5}));
    EXPECT_EQ(root->getSubNodeByIndex(0), ok);
    // Keys of the old file must stop resolving, not merely lose their nodes.
    EXPECT_EQ(root->getSubNodeByKey("close"), nullptr);
    // Tags 0 to 2 were in use under the old layout. Now only "ok" may carry one, tag 0; a count of
    // 2 there would mean that the old "like", also index 0, had survived.
    for (int tag = 0; tag < 3; ++tag) {
        SCOPED_TRACE(tag);
        int tagged = 0;
        for (eng::Node* child : root->getChildren())
            if (child->getTag() == tag) ++tagged;
        EXPECT_EQ(tagged, tag == 0 ? 1 : 0);
    }
    for (eng::Node* child : root->getChildren()) EXPECT_EQ(dynamic_cast<eng::Menu*>(child), nullptr);
    // What remains is the new sub-sprite and the same number of frame corners as before the second
    // read.
    EXPECT_EQ(root->getChildrenCount(), 1 + frameCorners);
}

}  // namespace

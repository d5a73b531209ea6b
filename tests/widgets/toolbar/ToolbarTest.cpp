// The toolbar and the popup menu through real touches, keys and the manual
// clock: unfolding towards the centre, folding, the music button, the back
// and menu keys, removing items.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Director.h"
#include "engine/core/KeyDispatcher.h"
#include "engine/io/UserDefaults.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/render/nodes/Menu.h"
#include "engine/render/nodes/Sprite.h"
#include "framework/QXSprite.h"
#include "tests/widgets/WidgetFixture.h"
#include "widgets/toolbar/VNPopupMenu.h"
#include "widgets/toolbar/VNToolbar.h"

namespace {

using namespace eng;

// Tests VNToolbar and VNPopupMenu from the outside: input goes in as taps, dispatched keys or
// direct calls, and results are read from item positions, visibility, pictures, the stored mute
// settings and the tags the listener recorded. makeMenu() builds the five-button popup menu, and
// the plain toolbars are built inside their tests. The listener keeps collecting tags during a
// test, so a test that reuses it clears the list first. Movement needs simulated time: seconds()
// has to run between a tap and a check of where the buttons ended up.
constexpr int kHome = 3103, kMusic = 3102, kCamera = 109, kAlbum = 108, kMissing = 404;
constexpr float kButton = 60.0f;  // the fixture's menu pictures are 60 x 60
// Distance between neighbouring unfolded buttons, so the n-th item present in a list is expected n
// * kStep from the main button.
constexpr float kStep = kButton + VNPopupMenu::kDefaultButtonSpace;

class ToolbarTest : public tp::testing::WidgetFixture {
protected:
    // A popup menu as the games build it: framework sprites with anchor (0, 1),
    // all on the main button; a row (home, a tag with no item, camera) and a
    // column (music, album).
    VNPopupMenu* makeMenu(Vec2 at) {
        VNPopupMenu* menu = VNPopupMenu::create(listener.get(), qxevent_node_selector(tp::testing::WidgetListener::onButton));
        auto add = [&](const char* file, int tag) {
            QXSprite* item = menu->addSpriteMenuItem(file, at.x, at.y, tag, 1.0f, nullptr, nullptr, 0, -127);
            EXPECT_NE(item, nullptr) << file;
            // EXPECT_NE does not stop the test, so the pointer still has to be checked before it
            // is used.
            if (item) item->setAnchorPoint({0.0f, 1.0f});
        };
        add("button/menu.png", VNToolbar::kMainItemTag);
        add("button/home.png", kHome);
        add("button/camera.png", kCamera);
        add("button/music_on.png", kMusic);
        add("button/camera.png", kAlbum);
        menu->setMusicButtonFile("button/music_on.png", "button/music_off.png");
        // kMissing has no item on purpose. It still counts as a list entry (the row count is 3)
        // and takes a place in the drawing order, but it leaves no gap between the unfolded
        // buttons.
        menu->setHorizontalItemTags({kHome, kMissing, kCamera});
        menu->setVerticalItemTags({kMusic, kAlbum});
        scene->addChild(menu, 999);
        return menu;
    }
    // Gives null when no item has the tag or the item is not a QXSprite; callers that dereference
    // the result rely on makeMenu() having added it.
    static QXSprite* sprite(VNToolbar* bar, int tag) { return dynamic_cast<QXSprite*>(bar->getItemByTag(tag)); }
    // The count runs from the start of the test, so later checks expect a growing total, not the
    // requests since the last key.
    int quitRequests() const { return static_cast<int>(host.requestsFor(kQXActionQuitPrompt).size()); }
};

TEST_F(ToolbarTest, PopupMenuUnfoldsTowardsTheCentreFromEitherQuarterAndFoldsBack) {
    struct Case {
        const char* quarter;
        Vec2 main;
        Vec2 row, column;  // one step of each list
    };
    // From (900, 700) the row runs left and the column down, so home lands at x = 900 - kStep and
    // the camera at 900 - 2 * kStep. From (20, 80) both signs flip.
    const Case cases[] = {
        {"top right", {900, 700}, {-kStep, 0}, {0, -kStep}},
        {"bottom left", {20, 80}, {kStep, 0}, {0, kStep}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.quarter);
        VNPopupMenu* menu = makeMenu(c.main);
        frames(1);
        QXSprite* main = sprite(menu, VNToolbar::kMainItemTag);
        for (int tag : {kHome, kCamera, kMusic, kAlbum}) {
            EXPECT_FALSE(sprite(menu, tag)->isVisible()) << "folded at first: " << tag;
        }

        tapOn(main);
        // Long enough for the unfolding to finish; the positions below are final ones, not points
        // on the way.
        seconds(0.3f);
        EXPECT_TRUE(menu->isOpened());
        EXPECT_EQ(main->getSpriteFileName(), "button/menu_opened.png");
        // The tag without an item takes no step: the camera is second in the row.
        const struct { int tag; Vec2 at; } expected[] = {
            {kHome, c.main + c.row}, {kCamera, c.main + c.row * 2}, {kMusic, c.main + c.column},
            {kAlbum, c.main + c.column * 2}};
        for (const auto& e : expected) {
            QXSprite* item = sprite(menu, e.tag);
            EXPECT_TRUE(item->isVisible()) << e.tag;
            EXPECT_NEAR(item->getPositionX(), e.at.x, 0.01f) << e.tag;
            EXPECT_NEAR(item->getPositionY(), e.at.y, 0.01f) << e.tag;
        }

        tapOn(main);
        seconds(0.3f);
        EXPECT_FALSE(menu->isOpened());
        EXPECT_EQ(main->getSpriteFileName(), "button/menu.png");
        for (int tag : {kHome, kCamera, kMusic, kAlbum}) {
            QXSprite* item = sprite(menu, tag);
            EXPECT_FALSE(item->isVisible()) << tag;
            // Compared exactly, unlike the unfolded positions: folded buttons must sit precisely
            // on the main button.
            EXPECT_EQ(item->getPosition(), c.main) << tag;
        }
        // Opening and closing by tap each report the main button's tag, hence the same tag twice.
        EXPECT_EQ(listener->tags, (std::vector<int>{VNToolbar::kMainItemTag, VNToolbar::kMainItemTag}));
        // Listener and scene outlive the loop body, so the tags and the menu must go before the
        // next quarter is tried.
        listener->tags.clear();
        menu->removeFromParent();
    }
}

TEST_F(ToolbarTest, UnfoldedButtonsAnswerTapsAndTheOwnerHearsEveryClick) {
    VNPopupMenu* menu = makeMenu({20, 700});
    frames(1);
    tapOn(sprite(menu, VNToolbar::kMainItemTag));
    seconds(0.3f);
    tapOn(sprite(menu, kCamera));
    tapOn(sprite(menu, kHome));
    // The camera is tapped before home, so this also checks that clicks are reported in tap order
    // and not in list order.
    EXPECT_EQ(listener->tags, (std::vector<int>{VNToolbar::kMainItemTag, kCamera, kHome}));
    EXPECT_TRUE(menu->isOpened()) << "only the main button folds the menu";
}

TEST_F(ToolbarTest, MusicButtonMutesAndUnmutesMusicAndEffectsTogether) {
    VNPopupMenu* menu = makeMenu({20, 700});
    frames(1);
    QXSprite* music = sprite(menu, kMusic);
    EXPECT_EQ(music->getSpriteFileName(), "button/music_on.png") << "in step with the store at entry";
    // Opened without notice, so that the tags compared at the end hold just the two music clicks.
    menu->openMenu(false);
    seconds(0.3f);

    tapOn(music);
    EXPECT_TRUE(QXUtils::getIsBGMusicMute());
    EXPECT_TRUE(QXUtils::getIsEffectMute());
    // The fallback passed to getInt is the opposite of the expected value, here and after the
    // second tap, so a key that was never written fails the check.
    EXPECT_EQ(UserDefaults::instance().getInt("isBGMusicMute", 0), 1);
    EXPECT_EQ(UserDefaults::instance().getInt("isEffectMute", 0), 1);
    EXPECT_EQ(music->getSpriteFileName(), "button/music_off.png");

    tapOn(music);
    EXPECT_FALSE(QXUtils::getIsBGMusicMute());
    EXPECT_FALSE(QXUtils::getIsEffectMute());
    EXPECT_EQ(UserDefaults::instance().getInt("isBGMusicMute", 1), 0);
    EXPECT_EQ(UserDefaults::instance().getInt("isEffectMute", 1), 0);
    EXPECT_EQ(music->getSpriteFileName(), "button/music_on.png");
    EXPECT_EQ(listener->tags, (std::vector<int>{kMusic, kMusic}));
}

TEST_F(ToolbarTest, MusicPictureFollowsTheStoredSettingAndFallsBackToTheDefaults) {
    UserDefaults::instance().setInt("isBGMusicMute", 1);  // stored before anything read it

    // A menu item with no files set: the default pictures.
    VNToolbar* bar = VNToolbar::create(listener.get(), qxevent_node_selector(tp::testing::WidgetListener::onButton));
    // The item starts with the "on" picture, so finding the "off" texture below shows that the
    // toolbar replaced it to match the stored setting.
    MenuItemImage* item = bar->addMenuItem("button/music_on.png", "", 200, 200, kMusic, 1.0f, "", 0);
    ASSERT_NE(item, nullptr);
    scene->addChild(bar);
    Texture2D* off = TextureCache::instance().addImage("button/music_def_off.png");
    ASSERT_NE(off, nullptr);
    // Comparing pointers works because the cache hands back the same texture for the same path.
    EXPECT_EQ(item->getNormalImage()->getTexture(), off);

    // The menu's own touch handling delivers the click to the toolbar.
    tapOn(item);
    // The stored setting started as muted, so the first tap unmutes.
    EXPECT_FALSE(QXUtils::getIsBGMusicMute());
    EXPECT_EQ(item->getNormalImage()->getTexture(), TextureCache::instance().addImage("button/music_def_on.png"));
    EXPECT_EQ(listener->tags, (std::vector<int>{kMusic}));
}

TEST_F(ToolbarTest, BackKeyClicksTheItemTagged3103AndNothingWithoutOne) {
    VNToolbar* bar = VNToolbar::create(listener.get(), qxevent_node_selector(tp::testing::WidgetListener::onButton));
    bar->addSpriteMenuItem("button/camera.png", 100, 100, kCamera, 1.0f, nullptr, nullptr, 0, -128);
    scene->addChild(bar);
    director().getKeyDispatcher().dispatch(Key::Back);
    EXPECT_TRUE(listener->tags.empty());

    bar->addSpriteMenuItem("base/none.png", 0, 0, kHome, 1.0f, nullptr, nullptr, 0, -128);
    director().getKeyDispatcher().dispatch(Key::Back);
    EXPECT_EQ(listener->tags, (std::vector<int>{kHome}));

    // On a popup menu whose main button is the back-key item, the key toggles it.
    bar->removeFromParent();
    // The plain toolbar is out of the scene by now; its own item tagged kHome would otherwise
    // answer the next key press too.
    listener->tags.clear();
    VNPopupMenu* menu = makeMenu({20, 700});
    // The menu's own home item has to go first, so that kHome names the main button alone. The tag
    // is then changed in two places, on the sprite and in the menu's record of its main item.
    menu->removeItem(kHome);
    sprite(menu, VNToolbar::kMainItemTag)->setTag(kHome);
    menu->setMainItemTag(kHome);
    director().getKeyDispatcher().dispatch(Key::Back);
    EXPECT_TRUE(menu->isOpened());
    EXPECT_EQ(listener->tags, (std::vector<int>{kHome}));
}

TEST_F(ToolbarTest, MenuKeyAsksTheHostToQuitAtMostOnceASecond) {
    VNToolbar* bar = VNToolbar::create(listener.get(), qxevent_node_selector(tp::testing::WidgetListener::onButton));
    scene->addChild(bar);
    // A second toolbar in the scene (the hub has two) hears the same key.
    VNPopupMenu* menu = makeMenu({20, 700});
    ASSERT_NE(menu, nullptr);

    director().getKeyDispatcher().dispatch(Key::Menu);
    // The limit is shared between toolbars: if each kept its own, one press would make two
    // requests.
    EXPECT_EQ(quitRequests(), 1) << "two toolbars, one press";
    clock.advanceMillis(999);
    director().getKeyDispatcher().dispatch(Key::Menu);
    EXPECT_EQ(quitRequests(), 1) << "999 ms after the first";
    clock.advanceMillis(1);
    director().getKeyDispatcher().dispatch(Key::Menu);
    // The second is counted from the last request made, not from the last press. Had the ignored
    // press at 999 ms restarted the wait, this one would come 1 ms later and the count would stay
    // at 1.
    EXPECT_EQ(quitRequests(), 2) << "1000 ms after the first";
    ASSERT_NE(host.last(), nullptr);
    EXPECT_EQ(host.last()->argument, "");
    EXPECT_TRUE(listener->tags.empty()) << "the menu key clicks nothing";
}

TEST_F(ToolbarTest, ClosingAClosedMenuFoldsOnlyWhenAskedToDoItAtOnce) {
    VNPopupMenu* menu = makeMenu({900, 700});
    QXSprite* home = sprite(menu, kHome);
    QXSprite* camera = sprite(menu, kCamera);
    // Buttons are shown and moved by hand while the menu counts as closed, which makes it visible
    // whether closeMenu() touches them.
    home->setVisible(true);
    home->setPosition(10, 10);
    camera->setVisible(true);

    // The first argument asks for a notice to the owner, the second for folding at once. With both
    // false, a closed menu is left as it is.
    menu->closeMenu(false, false);
    EXPECT_TRUE(home->isVisible());
    EXPECT_EQ(home->getPosition(), Vec2(10, 10));

    menu->closeMenu(false, true);
    EXPECT_FALSE(home->isVisible());
    EXPECT_FALSE(camera->isVisible());
    EXPECT_EQ(home->getPosition(), Vec2(900, 700));
    // Under the main button in list order (the missing tag keeps its place).
    EXPECT_EQ(home->getZOrder(), -1);
    EXPECT_EQ(camera->getZOrder(), -3);
    EXPECT_EQ(sprite(menu, kAlbum)->getZOrder(), -2);
    EXPECT_TRUE(listener->tags.empty());

    // With both arguments true the owner is told even though the menu was already closed.
    menu->closeMenu(true, true);
    EXPECT_EQ(listener->tags, (std::vector<int>{VNToolbar::kMainItemTag}));
}

TEST_F(ToolbarTest, OpenMenuWithAndWithoutNoticeAndWithoutAMainButton) {
    VNPopupMenu* menu = makeMenu({20, 700});
    menu->openMenu(false);
    EXPECT_TRUE(menu->isOpened());
    EXPECT_TRUE(listener->tags.empty());
    menu->openMenu(true);
    EXPECT_TRUE(listener->tags.empty()) << "already open";
    // Closes silently, so the single tag expected next can come only from openMenu(true).
    menu->closeMenu(false, false);
    menu->openMenu(true);
    EXPECT_EQ(listener->tags, (std::vector<int>{VNToolbar::kMainItemTag}));
    menu->toggleMenu();
    EXPECT_FALSE(menu->isOpened());

    menu->setMainItemTag(777);  // no such item
    menu->openMenu(true);
    menu->toggleMenu();
    EXPECT_FALSE(menu->isOpened());
    // Needed beside isOpened(): if both calls had worked, the menu would also end up closed, but
    // openMenu(true) would have added a second tag. It shows as well that toggleMenu() reported
    // nothing.
    EXPECT_EQ(listener->tags.size(), 1u);
    EXPECT_EQ(menu->getHorizontalItemCount(), 3);
    EXPECT_EQ(menu->getVerticalItemCount(), 2);
    VNPopupMenu* bare = VNPopupMenu::create(nullptr, nullptr);
    EXPECT_EQ(bare->getHorizontalItemCount(), 0) << "never set";
}

TEST_F(ToolbarTest, RemovingAnItemWhileOpenFoldsTheMenuFirstAndRemovesItHalfASecondLater) {
    VNPopupMenu* menu = makeMenu({20, 700});
    frames(1);
    menu->openMenu(false);
    seconds(0.3f);
    QXSprite* camera = sprite(menu, kCamera);
    // Holds the sprite past its removal from the menu, so that its parent can still be read
    // afterwards.
    RefPtr<QXSprite> keep(camera);

    menu->removeItem(kCamera);
    EXPECT_FALSE(menu->isOpened());
    EXPECT_EQ(listener->tags, (std::vector<int>{VNToolbar::kMainItemTag})) << "heard as a main-button click";
    // The row forgets the tag at once, 3 entries down to 2, while the sprite itself stays a child
    // until the delay is over.
    EXPECT_EQ(menu->getHorizontalItemCount(), 2);
    seconds(0.25f);
    EXPECT_EQ(camera->getParent(), menu) << "still folding";
    EXPECT_FALSE(camera->isVisible());
    // Brings the total to 0.55 s, past the half second after which the item is removed.
    seconds(0.3f);
    EXPECT_EQ(camera->getParent(), nullptr);
    EXPECT_EQ(menu->getItemByTag(kCamera), nullptr);

    // Closed: at once, and the lists forget it.
    menu->removeItem(kAlbum);
    EXPECT_EQ(menu->getItemByTag(kAlbum), nullptr);
    EXPECT_EQ(menu->getVerticalItemCount(), 1);
    menu->removeItem(kMissing);
    // The row still holds home and kMissing: removing a tag that has no item does not strike it
    // from the list either.
    EXPECT_EQ(menu->getHorizontalItemCount(), 2) << "no item: nothing happens";
    EXPECT_EQ(listener->tags.size(), 1u);
}

TEST_F(ToolbarTest, MusicButtonStillWorksOnceTheOwnerIsGone) {
    // A listener of the test's own, because the fixture keeps a reference to its listener and that
    // one could not be let go here.
    RefPtr<tp::testing::WidgetListener> owner(createAutoreleased<tp::testing::WidgetListener>());
    VNToolbar* bar = VNToolbar::create(owner.get(), qxevent_node_selector(tp::testing::WidgetListener::onButton));
    QXSprite* music = bar->addSpriteMenuItem("button/music_on.png", 100, 100, kMusic, 1.0f, nullptr, nullptr, 0, -128);
    scene->addChild(bar);
    owner.reset();
    // The autorelease pool holds a reference too, so the owner goes away only after both the reset
    // and the drain.
    AutoreleasePool::instance().drain();
    tapOn(music);  // the toolbar does its part and finds nobody to tell
    EXPECT_TRUE(QXUtils::getIsBGMusicMute());
    EXPECT_EQ(music->getSpriteFileName(), VNToolbar::kDefaultMusicOffFile);
}

}  // namespace

// Framework sprite, button and frame animation: lazy loading, looks, fades,
// cloning, registration, the button's click effect and the frame animation.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

#include "engine/core/Action.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/render/nodes/FrameAnimation.h"
#include "engine/render/text/Label.h"
#include "framework/QXButton.h"
#include "framework/QXLayer.h"
#include "framework/QXSprite.h"
#include "framework/QXSpriteAni.h"
#include "host/QXUtils.h"
#include "tests/framework/FrameworkFixture.h"

using eng::TouchPhase;

namespace {

constexpr const char* kName = "dir/name.png";

// A reference-counted click target. It is made with plain new, so the test owns one reference and
// has to release() it at the end.
class Clicks : public eng::Ref {
public:
    int clicks = 0;
    void onClick(eng::Node*, void*) { ++clicks; }
};

class QXSpriteTest : public tp::testing::FrameworkFixture {
protected:
    // A loaded sprite placed with its origin corner at (x, y).
    QXSprite* placed(QXSprite* s, float x, float y) {
        // With the anchor in the corner, a 40 x 20 image placed at (100, 100) covers x 100 to 140
        // and y 100 to 120, so touches at (110, 110) hit it.
        s->setAnchorPoint({0, 0});
        s->setPosition(x, y);
        return s;
    }
};

TEST_F(QXSpriteTest, LazySpriteKeepsOpacityAndColourUntilLoaded) {
    QXSprite* s = QXSprite::spriteWithoutLoad(kName);
    ASSERT_NE(s, nullptr);
    EXPECT_FALSE(s->isSpriteLoaded());
    EXPECT_EQ(s->getSpriteFileName(), kName);
    EXPECT_EQ(s->getContentSize(), (eng::Size{4, 4}));  // the placeholder
    s->setOpacity2(100);
    s->setColor2({10, 20, 30});
    // While the sprite is lazy, setOpacity2 and setColor2 only store their values. The node itself
    // stays at 255 until loading applies them.
    EXPECT_EQ(s->getOpacity(), 255);
    s->loadSpriteTexture(false);
    EXPECT_TRUE(s->isSpriteLoaded());
    EXPECT_EQ(s->getContentSize(), (eng::Size{40, 20}));
    EXPECT_EQ(s->getOpacity(), 100);
    EXPECT_EQ(s->getColor(), eng::Color3B(10, 20, 30));

    s->unloadSpriteTexture();
    EXPECT_FALSE(s->isSpriteLoaded());
    EXPECT_EQ(s->getContentSize(), (eng::Size{4, 4}));
}

TEST_F(QXSpriteTest, BackgroundLoadMarksLoadedAtOnceAndShowsTheImageOnCompletion) {
    QXSprite* s = QXSprite::spriteWithoutLoad(kName);
    s->setOpacity2(90);
    s->loadSpriteTexture(true);
    // Loaded here means that a load was requested, not that the image is on screen; the size
    // changes only once the background load completes.
    EXPECT_TRUE(s->isSpriteLoaded());
    // Finished loads are delivered by pumpAsyncLoads on this thread, so the loop must pump as well
    // as sleep. It gives up after 200 rounds of 5 ms, about one second, and the size check then
    // fails instead of the test hanging.
    for (int i = 0; i < 200 && eng::TextureCache::instance().pendingAsyncLoads() > 0; ++i) {
        eng::TextureCache::instance().pumpAsyncLoads();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(s->getContentSize(), (eng::Size{40, 20}));
    EXPECT_EQ(s->getOpacity(), 90);
}

TEST_F(QXSpriteTest, BackgroundImageArrivingAfterANewerRequestIsNotShown) {
    auto finishBackgroundLoads = [] {
        for (int i = 0; i < 200 && eng::TextureCache::instance().pendingAsyncLoads() > 0; ++i) {
            eng::TextureCache::instance().pumpAsyncLoads();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    };
    // The steps are lambdas without captures, which convert to plain function pointers; that is
    // why the sprite is passed in as an argument.
    struct Case {
        const char* name;
        bool lazy;
        void (*steps)(QXSprite*);
        bool loaded;
        eng::Size size;
    };
    const Case cases[] = {
        // Pressed and released before the pressed look is decoded: the
        // normal look (already in the cache) must stay.
        {"released before the pressed look arrives", false,
         [](QXSprite* s) {
             s->loadSpriteTextureAddSuffix("_s", "", true);
             s->loadSpriteTextureRemoveSuffix("_s", true);
         },
         true, {40, 20}},
        {"unloaded before the image arrives", true,
         [](QXSprite* s) {
             s->loadSpriteTexture(true);
             s->unloadSpriteTexture();
         },
         false, {4, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An image cached by an earlier case would be available at once and leave no late arrival
        // to test.
        eng::TextureCache::instance().removeAllTextures();
        if (!c.lazy) {
            // Caching the normal image lets the release finish at once while the pressed image is
            // still being decoded. The older request thus completes last, which is the order under
            // test.
            ASSERT_NE(eng::TextureCache::instance().addImage(kName), nullptr);
        }
        QXSprite* s = c.lazy ? QXSprite::spriteWithoutLoad(kName) : QXSprite::create(kName);
        ASSERT_NE(s, nullptr);
        scene->addChild(s);
        c.steps(s);
        // The outdated image arrives here, after the steps have run; the checks below confirm that
        // it changed neither name, state nor size.
        finishBackgroundLoads();
        EXPECT_EQ(s->getSpriteFileName(), kName);
        EXPECT_EQ(s->isSpriteLoaded(), c.loaded);
        EXPECT_EQ(s->getContentSize(), c.size);
        s->removeFromParent();
    }
}

TEST_F(QXSpriteTest, MissingImagesLogAndKeepThePlaceholderOrTheCurrentLook) {
    // The capture has to exist before the loads whose messages it is asked about at the end.
    eng::LogCapture capture;
    // The eager factories report a missing image by returning null. A lazy sprite is created
    // regardless, because its file is first needed when it loads.
    EXPECT_EQ(QXSprite::create("dir/absent.png"), nullptr);
    EXPECT_EQ(QXSprite::createWithSpriteFrameName("no-such-frame"), nullptr);

    QXSprite* lazy = QXSprite::spriteWithoutLoad("dir/absent.png");
    lazy->loadSpriteTexture(false);
    // A failed load still counts as loaded, with the placeholder left in place.
    EXPECT_TRUE(lazy->isSpriteLoaded());
    EXPECT_EQ(lazy->getContentSize(), (eng::Size{4, 4}));

    static const char* kMissingLook = "_x";
    QXSprite* s = QXSprite::create(kName);
    s->loadSpriteTextureAddSuffix(kMissingLook, "", false);
    EXPECT_EQ(s->getContentSize(), (eng::Size{40, 20}));
    EXPECT_TRUE(capture.contains("absent.png"));
    EXPECT_TRUE(capture.contains("name_x.png"));
}

TEST_F(QXSpriteTest, SuffixAddAddAgainAndRemove) {
    QXSprite* s = QXSprite::create(kName);
    s->loadSpriteTextureAddSuffix("_s", "", false);
    // The suffix goes in front of the extension: "dir/name.png" with "_s" becomes
    // "dir/name_s.png".
    EXPECT_EQ(s->getSpriteFileName(), "dir/name_s.png");
    EXPECT_EQ(s->getContentSize(), (eng::Size{44, 22}));
    eng::Texture2D* pressed = s->getTexture();
    // Adding a suffix the name already has changes nothing. Otherwise the name would grow to
    // "name_s_s.png" and a single removal would not bring back the normal look.
    s->loadSpriteTextureAddSuffix("_s", "", false);
    EXPECT_EQ(s->getSpriteFileName(), "dir/name_s.png");
    EXPECT_EQ(s->getTexture(), pressed);
    s->loadSpriteTextureRemoveSuffix("_s", false);
    EXPECT_EQ(s->getSpriteFileName(), kName);
    EXPECT_EQ(s->getContentSize(), (eng::Size{40, 20}));

    // Without a file name nothing happens.
    QXSprite* empty = QXSprite::create();
    empty->loadSpriteTextureAddSuffix("_s", "", false);
    EXPECT_TRUE(empty->getSpriteFileName().empty());
}

TEST_F(QXSpriteTest, ExplicitSelectedAndNormalFilesSwapWhilePressed) {
    QXSprite* s = placed(QXSprite::create(kName), 100, 100);
    Clicks* clicks = new Clicks();
    // Setting a click target also makes the sprite clickable; there is no separate setClickAble
    // call here.
    s->setOnClick(clicks, qxevent_selector(Clicks::onClick));
    s->setSelectedFileName("dir/name_s.png");
    s->setNormalFileName(kName);
    scene->addChild(s);
    touch(TouchPhase::Began, 0, 110, 110);
    EXPECT_EQ(s->getSpriteFileName(), "dir/name_s.png");
    // Swapping the image must not move the sprite, so the anchor set by placed() has to survive
    // the new texture. The press also dims the sprite to 200 until release.
    EXPECT_EQ(s->getAnchorPoint(), (eng::Vec2{0, 0}));
    EXPECT_EQ(s->getOpacity(), 200);
    touch(TouchPhase::Ended, 0, 110, 110);
    EXPECT_EQ(s->getSpriteFileName(), kName);
    EXPECT_EQ(s->getOpacity(), 255);
    EXPECT_EQ(clicks->clicks, 1);
    clicks->release();
}

TEST_F(QXSpriteTest, FadesRespectTheStoredOpacityAndDoNothingWhileLazy) {
    QXSprite* s = QXSprite::create(kName);
    scene->addChild(s);
    s->setOpacity2(128);
    s->runActionFadeIn(0.5f, 0.0f, false, 0, false);
    // A frame is 1/60 s, so 15 frames are 0.25 s, half of the fade. The fade aims at 255 and is
    // then near 127; stopping at the stored 128 it would be near 64. The next 20 frames take it
    // past 0.5 s, where the stored 128 is put back.
    frames(15);
    EXPECT_GT(s->getOpacity(), 100);  // the fade itself runs towards 255
    frames(20);
    EXPECT_EQ(s->getOpacity(), 128);

    s->runActionFadeIn(0.5f, 0.25f, false, 0, true);
    // Here the sprite turns transparent at once, before any frame has run. The 50 frames, 0.83 s,
    // outlast both times together, 0.75 s.
    EXPECT_EQ(s->getOpacity(), 0);
    frames(50);
    EXPECT_EQ(s->getOpacity(), 128);

    s->runActionFadeOut(0.2f, 0.0f, true, 0, false);
    frames(15);
    EXPECT_EQ(s->getOpacity(), 0);
    // Fading out also hides the node, so an unforced fade-in afterwards leaves it hidden.
    EXPECT_FALSE(s->isVisible());
    s->runActionFadeIn(0.2f, 0.0f, false, 0, false);  // hidden, not forced
    frames(15);
    EXPECT_FALSE(s->isVisible());

    QXSprite* lazy = QXSprite::spriteWithoutLoad(kName);
    scene->addChild(lazy);
    lazy->runActionFadeOut(0.2f, 0.0f, true, 0, false);
    lazy->runActionFadeIn(0.2f, 0.0f, true, 0, false);
    // Even with the force argument true no action is started, so a lazy sprite's placeholder is
    // not faded.
    EXPECT_EQ(lazy->getNumberOfRunningActions(), 0u);
}

TEST_F(QXSpriteTest, CloningALazySpriteGivesALazySpriteWithTheSameSettings) {
    QXSprite* s = QXSprite::spriteWithoutLoad(kName);
    Clicks* clicks = new Clicks();
    s->setOnClick(clicks, qxevent_selector(Clicks::onClick));
    s->setMoveAble(true);
    s->setPosition(30, 40);
    s->setTouchDelegatePriority(-7);
    s->setColor2({1, 2, 3});
    // clone() returns the framework base, so the cast also checks that the copy is a real QXSprite
    // and not merely some framework node.
    auto* copy = dynamic_cast<QXSprite*>(s->clone(true, false));
    ASSERT_NE(copy, nullptr);
    EXPECT_FALSE(copy->isSpriteLoaded());
    EXPECT_EQ(copy->getSpriteFileName(), kName);
    EXPECT_TRUE(copy->isClickAble());
    EXPECT_TRUE(copy->isMoveAble());
    EXPECT_EQ(copy->getTouchDelegatePriority(), -7);
    EXPECT_EQ(copy->getPosition(), (eng::Vec2{30, 40}));
    EXPECT_EQ(copy->getColor2(), eng::Color3B(1, 2, 3));
    copy->loadSpriteTexture(false);
    // The copy received the stored colour, not just the node's current one, and applies it on its
    // own first load.
    EXPECT_EQ(copy->getColor(), eng::Color3B(1, 2, 3));
    clicks->release();
}

TEST_F(QXSpriteTest, DisabledLookAndRecursiveEnable) {
    static const char* kDisabled = "_d";
    QXSprite* s = QXSprite::create(kName);
    QXSprite* child = QXSprite::create(kName);
    // A plain engine node sits in front of the framework child, so the recursive call has to step
    // over children that are not framework nodes and carry on to the next.
    s->addChild(eng::Node::create());
    s->addChild(child);
    s->setDisabledSpriteSuffix(kDisabled, "");
    s->setEnabled(false, true);
    EXPECT_EQ(s->getSpriteFileName(), "dir/name_d.png");
    EXPECT_FALSE(child->isEnabled());
    EXPECT_EQ(child->getSpriteFileName(), kName);  // the child has no disabled look
    s->setEnabled(true, false);
    EXPECT_EQ(s->getSpriteFileName(), kName);
    // The second argument selects recursion. Without it only the sprite itself is enabled again,
    // and the child keeps the state from the earlier recursive call.
    EXPECT_FALSE(child->isEnabled());
}

TEST_F(QXSpriteTest, RegistersOnEntryAndUnregistersOnExit) {
    auto& dispatcher = director().getTouchDispatcher();
    QXSprite* plain = QXSprite::create(kName);
    QXSprite* clickable = QXSprite::create(kName);
    clickable->setClickAble(true);
    QXSprite* pinchable = QXSprite::create(kName);
    pinchable->setMultiTouchScaleAble(true);
    for (QXSprite* s : {plain, clickable, pinchable}) scene->addChild(s);
    // A sprite inherits two handler interfaces, and the casts choose which one is looked up. Click
    // handling registers the single-touch one, pinch scaling only the multi-touch one, and a
    // sprite with neither registers nothing.
    EXPECT_FALSE(dispatcher.isRegistered(static_cast<eng::TouchHandler*>(plain)));
    EXPECT_TRUE(dispatcher.isRegistered(static_cast<eng::TouchHandler*>(clickable)));
    EXPECT_FALSE(dispatcher.isRegistered(static_cast<eng::TouchHandler*>(pinchable)));
    EXPECT_TRUE(dispatcher.isRegistered(static_cast<eng::MultiTouchHandler*>(pinchable)));
    clickable->removeFromParent();
    pinchable->removeFromParent();
    // The plain sprite is still in the scene, so zero also shows that it never added a handler.
    EXPECT_EQ(dispatcher.handlerCount(), 0u);
    EXPECT_EQ(QXBase::nodeQXInstanceType(plain), kQXInstanceSprite);
}

TEST_F(QXSpriteTest, SelectionFrameCornersFollowTheContentRectangle) {
    static const char* kSuffix = "_s";
    QXSprite* s = QXSprite::create(kName);
    s->setSelectedFrameEffect(true);
    s->setIsSelected(true);
    // Selecting the sprite adds one child per corner of the frame.
    ASSERT_EQ(s->getChildrenCount(), 4u);
    auto corner = [&](int i) { return static_cast<eng::Sprite*>(s->getChildren()[static_cast<std::size_t>(i)]); };
    // The order is top left, top right, bottom right, bottom left, with y pointing up, on the 40 x
    // 20 content. The corners are told apart by mirroring, so the bottom right one is flipped both
    // ways.
    const std::vector<eng::Vec2> expected = {{0, 20}, {40, 20}, {40, 0}, {0, 0}};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(corner(i)->getPosition(), expected[static_cast<std::size_t>(i)]) << i;
    EXPECT_TRUE(corner(1)->isFlipX() && !corner(1)->isFlipY());
    EXPECT_TRUE(corner(2)->isFlipX() && corner(2)->isFlipY());
    EXPECT_TRUE(!corner(3)->isFlipX() && corner(3)->isFlipY());

    // A new look with another size moves the corners.
    s->loadSpriteTextureAddSuffix(kSuffix, "", false);
    // The pressed look is 44 x 22, so the bottom right corner moves from (40, 0) to (44, 0).
    EXPECT_EQ(corner(2)->getPosition(), (eng::Vec2{44, 0}));

    s->setIsSelected(false);
    // Deselecting hides the corners but keeps them as children, so code that counts or walks the
    // children still meets them.
    EXPECT_EQ(s->getChildrenCount(), 4u);
    for (int i = 0; i < 4; ++i) EXPECT_FALSE(corner(i)->isVisible());
}

// ---- button ------------------------------------------------------------------------

class QXButtonTest : public QXSpriteTest {
protected:
    void SetUp() override {
        QXSpriteTest::SetUp();
        QXUtils::addEffect("button", "sound/button.mp3");
        clicks = new Clicks();
    }
    void TearDown() override {
        clicks->release();
        QXSpriteTest::TearDown();
    }
    QXButton* addButton(clickEffectType effect) {
        // The effect is a class-wide default, so it is set before create() for the new button to
        // take it up. In these tests 0 does nothing, 1 plays a sound and bounces, and 2 only plays
        // the sound.
        QXButton::setClickEffectDefault(effect);
        QXButton* b = QXButton::create(kName);
        placed(b, 100, 100);
        b->setOnClick(clicks, qxevent_selector(Clicks::onClick));
        scene->addChild(b);
        return b;
    }
    Clicks* clicks = nullptr;
};

TEST_F(QXButtonTest, ASecondClickDuringTheBounceIsDropped) {
    QXButton* b = addButton(1);
    tap(110, 110);
    EXPECT_EQ(clicks->clicks, 1);
    EXPECT_EQ(playedEffects(), 1);
    EXPECT_NE(b->getActionByTag(QXButton::kBounceActionTag), nullptr);
    frames(20);  // 0.33 s into the 0.6 s bounce
    // Other tests here get a further click through after 300 ms on this clock, so after 400 ms it
    // is the running bounce that drops the tap, along with its sound.
    clock.advanceMillis(400);
    tap(110, 110);
    EXPECT_EQ(clicks->clicks, 1);
    EXPECT_EQ(playedEffects(), 1);
    // That makes 40 frames, 0.67 s, which is past the 0.6 s bounce. The action is gone, the scale
    // is back to exactly 1, and clicks count again.
    frames(20);
    EXPECT_EQ(b->getActionByTag(QXButton::kBounceActionTag), nullptr);
    EXPECT_FLOAT_EQ(b->getScale(), 1.0f);
    tap(110, 110);
    EXPECT_EQ(clicks->clicks, 2);
    EXPECT_EQ(playedEffects(), 2);
}

TEST_F(QXButtonTest, WithoutEffectEveryClickIsDeliveredSilently) {
    QXButton* b = addButton(0);
    for (int i = 0; i < 3; ++i) {
        // The clock is moved on between taps so that each one counts as a separate click.
        clock.advanceMillis(300);
        tap(110, 110);
        frames(1);
    }
    EXPECT_EQ(clicks->clicks, 3);
    EXPECT_EQ(playedEffects(), 0);
    EXPECT_EQ(b->getActionByTag(QXButton::kBounceActionTag), nullptr);
}

// A scene layer that listens to a button; it counts into a counter that
// outlives it, and can leave the scene from inside its own handler.
class ListeningLayer : public QXLayer {
public:
    static ListeningLayer* create() { return eng::createAutoreleased<ListeningLayer>(); }
    // Points to a counter owned by the test, because the layer may be destroyed before the count
    // is checked. It must be set before the first click.
    int* clicks = nullptr;
    bool leaveOnClick = false;
    std::vector<int> heard;
    void onClick(eng::Node* node, void*) {
        if (leaveOnClick) removeFromParent();
        // heard belongs to the layer, so this write after removeFromParent() also needs the layer
        // itself to be alive still.
        heard.push_back(node->getTag());  // still alive: the button holds it for the call
        ++*clicks;
    }
};

TEST_F(QXButtonTest, AButtonWhoseListenerLayerIsGoneClicksIntoNothing) {
    QXButton* b = addButton(0);
    int heard = 0;
    ListeningLayer* layer = ListeningLayer::create();
    layer->clicks = &heard;
    scene->addChild(layer);
    // Replaces the Clicks target that addButton() installed.
    b->setOnClick(layer, qxevent_selector(ListeningLayer::onClick));
    frames(1);
    tap(110, 110);
    EXPECT_EQ(heard, 1);

    // A weak reference does not keep the layer alive, so it can report the destruction. The test
    // asserts on it because the later checks mean nothing while the layer exists.
    eng::WeakRef<ListeningLayer> watch(layer);
    layer->removeFromParent();  // its last reference: the layer is destroyed
    ASSERT_TRUE(watch.expired());
    // The button does not own its target, and once the target is destroyed it reads as null.
    EXPECT_EQ(b->getEventTarget(), nullptr);
    // Moves the clock on so that the tap is not ignored for following too closely; the count then
    // stays at 1 because there is no target.
    clock.advanceMillis(300);
    tap(110, 110);  // would call into the freed layer through a plain pointer
    EXPECT_EQ(heard, 1);
}

TEST_F(QXButtonTest, AListenerLeavingTheSceneInItsHandlerLivesUntilTheHandlerReturns) {
    QXButton::setClickEffectDefault(0);
    int heard = 0;
    ListeningLayer* layer = ListeningLayer::create();
    layer->clicks = &heard;
    layer->leaveOnClick = true;
    scene->addChild(layer);
    QXButton* b = QXButton::create(kName);
    placed(b, 100, 100);
    b->setTag(7);
    b->setOnClick(layer, qxevent_selector(ListeningLayer::onClick));
    // Removing the layer drops the scene's reference to it, and with it the layer's reference to
    // the button that is delivering the click. Both have to be held until the handler returns.
    layer->addChild(b);  // the button goes with the layer
    frames(1);

    eng::WeakRef<ListeningLayer> watch(layer);
    tap(110, 110);
    EXPECT_EQ(heard, 1);
    EXPECT_TRUE(watch.expired());  // freed once the click was delivered
    EXPECT_EQ(scene->getChildrenCount(), 0u);
}

TEST_F(QXButtonTest, SoundOnlyEffectPlaysWithoutBouncing) {
    QXButton* b = addButton(2);
    tap(110, 110);
    EXPECT_EQ(playedEffects(), 1);
    EXPECT_EQ(b->getActionByTag(QXButton::kBounceActionTag), nullptr);
}

TEST_F(QXButtonTest, TitleLabelIsMadeOnFirstUseAtTheCentre) {
    QXButton* b = QXButton::create(kName);
    EXPECT_EQ(b->getTitleControl(), nullptr);
    b->setTitle("Go");
    eng::Label* label = b->getTitleControl();
    ASSERT_NE(label, nullptr);
    EXPECT_TRUE(label->isVisible());
    EXPECT_EQ(label->getString(), "Go");
    // The centre of the 40 x 20 image.
    EXPECT_EQ(label->getPosition(), (eng::Vec2{20, 10}));
    EXPECT_FLOAT_EQ(label->getFontSize(), 20.0f);
    b->setTitle(nullptr);
    EXPECT_FALSE(label->isVisible());
    // A null title hides the label but leaves its text as it was.
    EXPECT_EQ(label->getString(), "Go");
}

TEST_F(QXButtonTest, PulseIdleEffectStartsOnEntry) {
    QXButton* b = QXButton::create(kName);
    b->setIdleEffect(2);
    scene->addChild(b);
    // Nothing but entering the scene starts the effect. After 30 frames, half a second, the button
    // has shrunk to about 0.9.
    frames(30);
    EXPECT_NEAR(b->getScale(), 0.9f, 0.01f);
}

// ---- frame animation ----------------------------------------------------------------------

TEST_F(QXSpriteTest, FrameAnimationPlaysTaggedAndRestoresTheOriginalFrame) {
    QXSpriteAni* s = QXSpriteAni::create(kName);
    ASSERT_NE(s, nullptr);
    scene->addChild(s);
    s->initAni("ani/frame", 0, 0.1f, 1, false, 1, 1);
    ASSERT_NE(s->getAnimation(), nullptr);
    // Zero frames give an empty animation rather than a null one, and a second initAni call
    // replaces it.
    EXPECT_TRUE(s->getAnimation()->getFrames().empty());

    s->initAni("ani/frame", 2, 0.1f, 1, false, 1, 1);
    ASSERT_EQ(s->getAnimation()->getFrames().size(), 2u);
    s->playAni(true, false, false);
    EXPECT_NE(s->getActionByTag(QXSpriteAni::kAniActionTag), nullptr);
    frames(1);
    EXPECT_EQ(s->getContentSize(), (eng::Size{8, 8}));
    // At 0.1 s per image, the first frame shows the 8 x 8 picture; seven frames make 0.117 s, just
    // into the 12 x 12 one.
    frames(6);
    EXPECT_EQ(s->getContentSize(), (eng::Size{12, 12}));
    s->stopAni(true);
    EXPECT_EQ(s->getActionByTag(QXSpriteAni::kAniActionTag), nullptr);
    // Passing true to stopAni brings back the image the sprite had before playing; otherwise it
    // could be left on an animation frame.
    EXPECT_EQ(s->getContentSize(), (eng::Size{40, 20}));
}

TEST_F(QXSpriteTest, MissingAnimationFrameIsReplacedByThePlaceholder) {
    eng::LogCapture capture;
    QXSpriteAni* s = QXSpriteAni::create(kName);
    s->initAni("ani/frame", 3, 0.1f, 1, false, 1, 1);  // frame3.png does not exist
    // A missing image still takes its place in the list, so the frame count and with it the
    // playing time stay as requested.
    ASSERT_EQ(s->getAnimation()->getFrames().size(), 3u);
    EXPECT_EQ(s->getAnimation()->getFrames()[2]->getOriginalSize(), (eng::Size{4, 4}));
    EXPECT_TRUE(capture.contains("frame3.png"));
}

}  // namespace

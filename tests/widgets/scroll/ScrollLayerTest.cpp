#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/base/Boxed.h"
#include "engine/io/FileUtils.h"
#include "engine/render/TextureCache.h"
#include "engine/render/nodes/LayerColor.h"
#include "framework/QXSprite.h"
#include "tests/support/SceneFixture.h"
#include "widgets/scroll/QXHScrollLayer.h"
#include "widgets/scroll/QXScrollItem.h"
#include "widgets/scroll/QXTrackBar.h"
#include "widgets/scroll/QXVScrollLayer.h"

namespace {

using namespace eng;

constexpr float kWindow = 100.0f;

struct Listener : Ref {
    std::vector<std::pair<int, int>> pageChanges;
    int stopped = 0;
    std::vector<int> clicks;
    bool init() { return true; }
    void onPage(Node*, int page, int old) { pageChanges.emplace_back(page, old); }
    void onStopped(Node*) { ++stopped; }
    void onClick(Node* node, void*) { clicks.push_back(node->getTag()); }
};

class ScrollLayerTest : public tp::testing::SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        listener = createAutoreleased<Listener>();
        listener->retain();
    }
    void TearDown() override {
        listener->release();
        SceneFixture::TearDown();
    }

    // `pages` items of one window each (lengths in design points), or the given lengths.
    RefArray* makeItems(const std::vector<float>& lengths, bool horizontal) {
        RefArray* items = RefArray::create();
        for (float length : lengths) {
            QXSprite* sprite = QXSprite::create();
            sprite->setContentSize(horizontal ? Size{length, kWindow} : Size{kWindow, length});
            items->add(QXScrollItem::itemWithQXBase(sprite, horizontal ? length : kWindow,
                                                    horizontal ? kWindow : length));
        }
        return items;
    }

    template <class Layer>
    Layer* makeLayer(int pages, bool paging = true, bool lazy = false) {
        Layer* layer = Layer::create();
        layer->setPageMode(paging);
        constexpr bool horizontal = std::is_same_v<Layer, QXHScrollLayer>;
        layer->initWithItems(makeItems(std::vector<float>(static_cast<size_t>(pages), kWindow), horizontal),
                             Rect(0, 0, kWindow, kWindow), nullptr, lazy, listener,
                             static_cast<SEL_ScrollItemClick>(&Listener::onClick), 255, Color3B::white(), true, false,
                             false, 0.0f);
        layer->setOnPageChanged(listener, static_cast<SEL_ScrollPageChanged>(&Listener::onPage));
        layer->setOnScrollStoped(listener, static_cast<SEL_ScrollStoped>(&Listener::onStopped));
        scene->addChild(layer);
        return layer;
    }

    // A drag from (x, y) by (dx, dy) in `steps` move samples, one frame apart.
    void drag(float x, float y, float dx, float dy, int steps = 6) {
        touch(TouchPhase::Began, 1, x, y);
        for (int i = 1; i <= steps; ++i) {
            frames(1);
            touch(TouchPhase::Moved, 1, x + dx * i / steps, y + dy * i / steps);
        }
        touch(TouchPhase::Ended, 1, x + dx, y + dy);
    }

    Listener* listener = nullptr;
};

// A position far beyond every page (1e30, as a layout may hold) reads as the
// last or the first page rather than an integer no page count can be.
TEST_F(ScrollLayerTest, PositionsFarBeyondThePagesReadAsTheEndPages) {
    auto* h = makeLayer<QXHScrollLayer>(5, false);
    h->setPositionX(-1e30f);
    EXPECT_EQ(h->getCurrentPage(), 4);
    h->setPositionX(1e30f);
    EXPECT_EQ(h->getCurrentPage(), 0);
}

TEST_F(ScrollLayerTest, PagingSnapsPastAHundredPointsInBothOrientations) {
    struct Case {
        int startPage;
        float distance;  // of a horizontal drag; a vertical one goes the other way
        int expectedPage;
    };
    // The page turns only strictly beyond 100 points.
    const Case cases[] = {{0, -99, 0}, {0, -100, 0}, {0, -101, 1}, {0, 99, 0}, {0, 101, 0},
                          {2, 99, 2},  {2, 100, 2},  {2, 101, 1},  {2, -100, 2}};
    for (const auto& c : cases) {
        auto* h = makeLayer<QXHScrollLayer>(5);
        h->showPage(c.startPage, true, false);
        drag(50, 50, c.distance, 0);
        frames(30);
        EXPECT_EQ(h->getCurrentPage(), c.expectedPage) << "horizontal drag " << c.distance << " from page " << c.startPage;
        EXPECT_FLOAT_EQ(h->getPositionX(), -kWindow * c.expectedPage);
        h->removeFromParent();

        // Vertical: dragging up (positive) goes to the next page.
        auto* v = makeLayer<QXVScrollLayer>(5);
        v->showPage(c.startPage, true, false);
        drag(50, 50, 0, -c.distance);
        frames(30);
        EXPECT_EQ(v->getCurrentPage(), c.expectedPage) << "vertical drag " << -c.distance << " from page " << c.startPage;
        EXPECT_FLOAT_EQ(v->getPositionY(), kWindow * c.expectedPage);
        v->removeFromParent();
    }
}

// In free mode the current page is read from the position; held more than a
// window beyond either end it still names a page of the strip.
TEST_F(ScrollLayerTest, FreeModeCurrentPageStaysInRangeWhileHeldPastEitherEnd) {
    struct Case {
        bool horizontal;
        float direction;  // of the finger along the axis
        float distance;   // the finger travels; past the end after 0 or 400 points of the 5-page strip
        int expectedPage;
    };
    const Case cases[] = {
        {true, 1, 400, 0},     // pulled right past the start
        {true, -1, 800, 4},    // pushed left past the far end
        {false, -1, 400, 0},   // pulled down past the start
        {false, 1, 800, 4},    // pushed up past the far end
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.horizontal ? "horizontal" : "vertical") + (c.expectedPage ? ", far end" : ", start"));
        QXScrollLayer* layer = c.horizontal ? static_cast<QXScrollLayer*>(makeLayer<QXHScrollLayer>(5, false))
                                            : static_cast<QXScrollLayer*>(makeLayer<QXVScrollLayer>(5, false));
        touch(TouchPhase::Began, 1, 50, 50);
        float travelled = 0.0f;
        while (travelled < c.distance) {
            travelled += 10.0f;
            frames(1);
            const float offset = c.direction * travelled;
            touch(TouchPhase::Moved, 1, c.horizontal ? 50 + offset : 50, c.horizontal ? 50 : 50 + offset);
        }
        const float p = c.horizontal ? layer->getPositionX() : layer->getPositionY();
        const float bound = c.direction > 0 ? layer->getMaxScrollPosition() : layer->getMinScrollPosition();
        ASSERT_GT(std::fabs(p - bound), kWindow) << "held more than a window beyond the end";
        EXPECT_EQ(layer->getCurrentPage(), c.expectedPage) << "while held at " << p;
        touch(TouchPhase::Ended, 1, 50, 50);
        frames(30);
        EXPECT_EQ(layer->getCurrentPage(), c.expectedPage) << "after settling";
        layer->removeFromParent();
    }
}

TEST_F(ScrollLayerTest, PageCountRoundsDownUnlessTheRemainderExceedsAFiftieth) {
    const std::pair<std::vector<float>, int> cases[] = {
        {{100, 100, 4}, 2},
        {{100, 100, 6}, 3},
        {{100}, 1},
        {{50}, 1},
    };
    for (const auto& [lengths, pages] : cases) {
        auto* layer = QXHScrollLayer::create();
        layer->initWithItems(makeItems(lengths, true), Rect(0, 0, kWindow, kWindow), nullptr, false, nullptr, nullptr,
                             255, Color3B::white(), false, false, false, 0.0f);
        EXPECT_EQ(layer->getPageCount(), pages);
    }
}

TEST_F(ScrollLayerTest, DragBeyondTheEndIsDamped) {
    auto* layer = makeLayer<QXHScrollLayer>(3, false);
    // Pull right beyond the start (the maximum) by 40 points in two samples.
    touch(TouchPhase::Began, 1, 50, 50);
    frames(1);
    touch(TouchPhase::Moved, 1, 70, 50);
    const float afterFirst = layer->getPositionX();
    EXPECT_FLOAT_EQ(afterFirst, 20.0f) << "inside the range the layer follows the finger";
    frames(1);
    touch(TouchPhase::Moved, 1, 90, 50);
    // p = 20 beyond the bound 0; d = 20: 20 + 20 * 50 / (20 + 50).
    EXPECT_NEAR(layer->getPositionX(), 20.0f + 20.0f * 50.0f / 70.0f, 1e-3);
    EXPECT_LT(layer->getPositionX(), 40.0f);
    touch(TouchPhase::Ended, 1, 90, 50);
    frames(30);
    EXPECT_FLOAT_EQ(layer->getPositionX(), 0.0f) << "settles back on the bound";
    EXPECT_GE(listener->stopped, 1);
}

TEST_F(ScrollLayerTest, FlingMultipliesByTwoHundredOverDurationAndClampsWithOvershoot) {
    auto* layer = makeLayer<QXHScrollLayer>(10, false);
    const int stoppedBefore = listener->stopped;
    // 6 frames = 100 ms, 60 points left: k = 2, target = -60 + 2 * -60 = -180.
    drag(80, 50, -60, 0, 6);
    frames(2);
    frames(30);
    EXPECT_NEAR(layer->getPositionX(), -180.0f, 0.5f);
    EXPECT_EQ(listener->stopped, stoppedBefore + 1);

    // A long fling beyond the far end: clamped to min - screen, it overshoots by 50 then settles on min.
    const float minimum = layer->getMinScrollPosition();
    EXPECT_FLOAT_EQ(minimum, -900.0f);
    drag(90, 50, -80, 0, 1);  // 16 ms: k = 12, far beyond the end
    float lowest = 0.0f;
    for (int i = 0; i < 40; ++i) {
        frames(1);
        lowest = std::min(lowest, layer->getPositionX());
    }
    EXPECT_NEAR(lowest, minimum - 50.0f, 1.0f);
    EXPECT_FLOAT_EQ(layer->getPositionX(), minimum);
}

TEST_F(ScrollLayerTest, FlingStepIsTwoHundredOverTheDurationInWholeSteps) {
    struct Case {
        int frames;      // duration of the drag at 1/60 s per frame
        float expected;  // where a 60-point drag to the left comes to rest
    };
    const Case cases[] = {
        {15, -60.0f},   // 250 ms: k = 200 / 250 = 0, the target stays where the finger left it
        {10, -120.0f},  // 166 ms: k = 1
        {6, -180.0f},   // 100 ms: k = 2
    };
    for (const auto& c : cases) {
        auto* layer = makeLayer<QXHScrollLayer>(10, false);
        const int stoppedBefore = listener->stopped;
        drag(80, 50, -60, 0, c.frames);
        frames(30);
        EXPECT_NEAR(layer->getPositionX(), c.expected, 0.5f) << c.frames << " frames";
        EXPECT_EQ(listener->stopped, stoppedBefore + 1) << c.frames << " frames";
        layer->removeFromParent();
    }
}

TEST_F(ScrollLayerTest, SlowReleaseWithinTheRangeStopsAtOnce) {
    auto* layer = makeLayer<QXHScrollLayer>(4, false);
    const int before = listener->stopped;
    drag(80, 50, -60, 0, 30);  // half a second: no fling
    EXPECT_EQ(listener->stopped, before + 1);
    EXPECT_FLOAT_EQ(layer->getPositionX(), -60.0f);
}

TEST_F(ScrollLayerTest, NextPageOnTheLastPageStaysUnlessCircular) {
    auto* layer = makeLayer<QXHScrollLayer>(3);
    layer->showPage(2, true, false);
    layer->showNextPage();
    frames(30);
    EXPECT_EQ(layer->getCurrentPage(), 2);
    layer->setCirclePage(true);
    layer->showNextPage();
    frames(30);
    EXPECT_EQ(layer->getCurrentPage(), 0);
    EXPECT_EQ(listener->pageChanges.back(), std::make_pair(0, 2));
}

TEST_F(ScrollLayerTest, PageChangeCallbackCarriesNewAndOldPageAndTrackBarFollows) {
    auto* layer = makeLayer<QXHScrollLayer>(4);
    QXTrackBar* bar = QXTrackBar::create();
    scene->addChild(bar);
    layer->setPageChangedTrackbar(bar);
    EXPECT_EQ(bar->getCount(), 4);
    EXPECT_TRUE(bar->isVisible());
    layer->showPage(2, true, true);
    layer->showPage(2, true, true);  // the same page: no second report
    ASSERT_EQ(listener->pageChanges.size(), 1u);
    EXPECT_EQ(listener->pageChanges[0], std::make_pair(2, 0));
    EXPECT_EQ(bar->getSelectIndex(), 2);
}

TEST_F(ScrollLayerTest, ClickOnAnItemVersusDrag) {
    auto* layer = makeLayer<QXHScrollLayer>(3);
    tap(50, 50);
    EXPECT_EQ(listener->clicks, (std::vector<int>{0}));
    drag(50, 50, -40, 0);
    EXPECT_EQ(listener->clicks.size(), 1u) << "a drag is no click";
    frames(30);
    layer->setSelectOnClick(true);
    tap(50, 50);
    EXPECT_EQ(layer->getSelectedItem(), 0);
}

TEST_F(ScrollLayerTest, ClickOutsideTheTouchRectangleReportsNothing) {
    auto* layer = QXHScrollLayer::create();
    const Rect touchRect(0, 0, 50, 100);
    layer->initWithItems(makeItems({100, 100}, true), Rect(0, 0, kWindow, kWindow), &touchRect, false, listener,
                         static_cast<SEL_ScrollItemClick>(&Listener::onClick), 255, Color3B::white(), true, false,
                         false, 0.0f);
    scene->addChild(layer);
    tap(75, 50);
    EXPECT_TRUE(listener->clicks.empty());
    tap(25, 50);
    EXPECT_EQ(listener->clicks.size(), 1u);
}

TEST_F(ScrollLayerTest, LazyLoadingLoadsOnlyThePagesAroundTheCurrentOne) {
    auto* layer = QXHScrollLayer::create();
    RefArray* items = RefArray::create();
    for (int i = 0; i < 6; ++i) {
        QXSprite* sprite = QXSprite::spriteWithoutLoad("base/none.png");
        items->add(QXScrollItem::itemWithQXBase(sprite, kWindow, kWindow));
    }
    layer->initWithItems(items, Rect(0, 0, kWindow, kWindow), nullptr, true, nullptr, nullptr, 255, Color3B::white(),
                         false, false, false, 0.0f);
    scene->addChild(layer);
    layer->showPage(3, false, false);
    std::vector<bool> visible;
    for (int i = 0; i < 6; ++i) visible.push_back(layer->getItem(i)->getQXBase()->nodeInstance()->isVisible());
    EXPECT_EQ(visible, (std::vector<bool>{false, false, true, true, true, false}));
    auto* sprite = dynamic_cast<QXSprite*>(layer->getItem(3)->getQXBase()->nodeInstance());
    ASSERT_NE(sprite, nullptr);
    EXPECT_TRUE(sprite->isSpriteLoaded());
    EXPECT_FALSE(dynamic_cast<QXSprite*>(layer->getItem(5)->getQXBase()->nodeInstance())->isSpriteLoaded())
        << "never near a shown page";
}

// A new scroll rectangle is the new window and the clipping area, also for a
// layer built without clipping.
TEST_F(ScrollLayerTest, ANewScrollRectangleIsTheWindowAndTheClippingArea) {
    auto* layer = makeLayer<QXHScrollLayer>(4);
    ASSERT_FALSE(layer->isClipAreaEnabled());
    ASSERT_EQ(layer->getPageCount(), 4);
    const Rect window(0, 0, kWindow * 2, kWindow);
    layer->setScrollRect(window);
    EXPECT_EQ(layer->getScrollRect(), window);
    EXPECT_TRUE(layer->isClipAreaEnabled());
    EXPECT_EQ(layer->getClipRect(), window);
    EXPECT_EQ(layer->getPageCount(), 2);
}

TEST_F(ScrollLayerTest, SubNodesBecomeSortedItemsWithSlotsBetweenThem) {
    auto* layer = QXHScrollLayer::create();
    layer->setContentSize({300, 100});
    const float xs[] = {220, 20, 120};  // added out of order
    for (float x : xs) {
        QXSprite* s = QXSprite::create();
        s->setContentSize({60, 60});
        s->setAnchorPoint({0, 0});
        s->setPosition(x, 20);
        layer->addChild(s);
    }
    layer->initWithSubNodes(false);
    ASSERT_EQ(layer->getItemCount(), 3);
    const float lefts[] = {20, 120, 220};
    for (int i = 0; i < 3; ++i) {
        EXPECT_FLOAT_EQ(layer->getItem(i)->getQXBase()->nodeInstance()->getPositionX(), lefts[i]);
    }
    // Slots: [0, 100), [100, 200), [200, 280]: gaps split in the middle, the last ends at the far edge.
    EXPECT_FLOAT_EQ(layer->getItem(0)->getWidth(), 100.0f);
    EXPECT_FLOAT_EQ(layer->getItem(1)->getWidth(), 100.0f);
    EXPECT_FLOAT_EQ(layer->getItem(2)->getWidth(), 80.0f);
    EXPECT_FLOAT_EQ(layer->getContentLength(), 280.0f);
    EXPECT_EQ(layer->getPageCount(), 1);
}

TEST_F(ScrollLayerTest, FlingingBackAndForthComesToRestInRangeAndReportsEachPageOnce) {
    auto* layer = makeLayer<QXHScrollLayer>(20);
    listener->pageChanges.clear();
    float direction = -1.0f;
    for (int round = 0; round < 25; ++round) {  // about ten seconds of flinging
        drag(50, 50, direction * (120 + round % 3 * 40), 0, 3);
        frames(20);
        if (round % 4 == 3) direction = -direction;
    }
    frames(60);
    const float x = layer->getPositionX();
    EXPECT_LE(x, layer->getMaxScrollPosition());
    EXPECT_GE(x, layer->getMinScrollPosition());
    EXPECT_FLOAT_EQ(x, -kWindow * layer->getCurrentPage());
    for (std::size_t i = 1; i < listener->pageChanges.size(); ++i) {
        EXPECT_NE(listener->pageChanges[i].first, listener->pageChanges[i].second);
        EXPECT_EQ(listener->pageChanges[i].second, listener->pageChanges[i - 1].first) << "each change reported once";
    }
}

// Rebuilding removes every child, the background gradient and node among
// them; colouring or placing a background afterwards must not touch the old ones.
TEST_F(ScrollLayerTest, RebuildingDropsTheOldBackgroundAndMakesANewOne) {
    auto* layer = makeLayer<QXHScrollLayer>(3);
    layer->setBackgroundColor(Color4B(255, 0, 0, 255));
    layer->setBackground(QXSprite::create(), 5, 5);
    frames(1);
    layer->initWithItems(makeItems({kWindow, kWindow}, true), Rect(0, 0, kWindow, kWindow), nullptr, false, nullptr,
                         nullptr, 255, Color3B::white(), false, false, false, 0.0f);
    frames(1);  // the removed background nodes are gone now
    layer->setBackgroundColor(Color4B(0, 0, 255, 255));
    layer->setBackground(QXSprite::create(), 1, 2);

    int gradients = 0, backgrounds = 0;
    for (Node* child : layer->getChildren()) {
        if (child->getZOrder() == -999999) {
            ++gradients;
            auto* gradient = dynamic_cast<LayerGradient*>(child);
            ASSERT_NE(gradient, nullptr);
            EXPECT_EQ(gradient->getStartColor(), (Color3B{0, 0, 255}));
        }
        if (child->getZOrder() == -1000) {
            ++backgrounds;
            EXPECT_EQ(child->getPosition(), Vec2(1, 2));
        }
    }
    EXPECT_EQ(gradients, 1);
    EXPECT_EQ(backgrounds, 1);
    EXPECT_EQ(layer->getItemCount(), 2);
}

// The buttons sit in the layer's parent, which may keep them after the layer
// is gone; a click on one then reaches nobody.
TEST_F(ScrollLayerTest, ButtonsThatOutliveTheLayerNoLongerCallIt) {
    FileUtils::instance().setAssetRoot(std::string(TP_FIXTURES_DIR) + "/framework");

    Node* parent = Node::create();
    scene->addChild(parent);
    auto* layer = QXHScrollLayer::create();
    layer->initWithItems(makeItems({kWindow, kWindow, kWindow}, true), Rect(0, 0, kWindow, kWindow), nullptr, false,
                         listener, static_cast<SEL_ScrollItemClick>(&Listener::onClick), 255, Color3B::white(), true,
                         false, false, 0.0f);
    parent->addChild(layer);
    layer->showScrollButton("dir/name.png", "dir/name.png", 1.0f, "", nullptr, 0, 0, 0, 0, listener,
                            static_cast<SEL_ScrollItemClick>(&Listener::onClick));
    QXSprite* next = layer->getNextButton();
    ASSERT_NE(next, nullptr);
    next->retain();
    ASSERT_TRUE(next->isVisible());
    const Vec2 at = next->getPosition();

    tap(at.x, at.y);
    frames(30);
    ASSERT_FALSE(listener->clicks.empty());
    EXPECT_EQ(listener->clicks.back(), QXScrollLayer::kNextButtonTag);
    EXPECT_EQ(layer->getCurrentPage(), 1);

    layer->removeFromParent();
    frames(2);  // the layer is destroyed; its buttons stay in the parent
    listener->clicks.clear();
    tap(at.x, at.y);
    frames(2);
    EXPECT_TRUE(listener->clicks.empty());

    next->release();
}

TEST_F(ScrollLayerTest, AnItemKeptAfterItsLayerIsGoneNoLongerCallsIt) {
    auto* layer = makeLayer<QXHScrollLayer>(2);
    frames(1);
    // The caller keeps the items; the layer goes.
    RefPtr<RefArray> items = layer->getItems();
    WeakRef<QXScrollLayer> watch(layer);
    layer->removeFromParent();
    frames(1);
    ASSERT_TRUE(watch.expired());

    // An item's node shown again elsewhere still has the layer's item handler.
    QXBase* base = items->atAs<QXScrollItem>(0)->getQXBase();
    Node* node = base->nodeInstance();
    EXPECT_EQ(base->getEventTarget(), nullptr);
    node->setPosition(kWindow / 2, kWindow / 2);
    scene->addChild(node);
    frames(1);
    tap(kWindow / 2, kWindow / 2);  // would call into the freed layer through a plain pointer
    frames(1);
    EXPECT_TRUE(base->isMaybeClick());  // the item took the tap as a click
    EXPECT_TRUE(listener->clicks.empty());
    node->removeFromParent();
}

}  // namespace

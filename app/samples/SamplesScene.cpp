/*
 * Runs the catalogue: a fixed bar on top and one replaceable page beneath it. The buttons'
 * handlers work out a neighbouring index and pass it to turnTo, which defers to showPage; showPage
 * wraps the index, builds the page and updates the heading. The page index, the page pointer and
 * the heading change together, and only after the new page exists.
 */
#include "app/samples/SamplesScene.h"

#include "app/samples/SamplePages.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/render/nodes/LayerColor.h"
#include "engine/render/text/Label.h"
#include "framework/QXButton.h"
#include "framework/QXLayer.h"

namespace tpsamples {

namespace {

constexpr const char* kTag = "Samples";
constexpr const char* kButtonImage = "game/common/btn_next.png";
constexpr float kBarHeight = 56.0f;
constexpr float kButtonScale = 0.45f;
constexpr int kPageZ = 0;
// Higher than kPageZ, so the bar stays in front of whichever page is shown.
constexpr int kBarZ = 100;

}  // namespace

SamplesScene* SamplesScene::create(int firstPage, unsigned seed) {
    return eng::createAutoreleased<SamplesScene>(firstPage, seed);
}

bool SamplesScene::init(int firstPage, unsigned seed) {
    if (!Scene::init()) return false;
    _seed = seed;
    // The bar comes first because showPage writes the heading into the label made here.
    addBar();
    showPage(firstPage);
    // Still null when the first page could not be built, which makes the whole scene fail.
    return _page != nullptr;
}

void SamplesScene::addBar() {
    const eng::Size win = eng::Director::instance().getWinSize();
    QXLayer* bar = QXLayer::create();
    if (!bar) return;
    addChild(bar, kBarZ);
    if (auto* strip = eng::LayerColor::create({20, 30, 60, 190}, win.width, kBarHeight)) {
        strip->setPosition(0, win.height - kBarHeight);
        bar->addChild(strip, -1);
    }
    _title = eng::Label::create("", "Arial", 22);
    if (_title) {
        _title->setPosition(win.width / 2, win.height - kBarHeight / 2);
        bar->addChild(_title);
    }
    struct Side {
        QXButton** button;
        float x;
        bool flip;
        SEL_QXEventHandler handler;
    };
    // Both buttons use one picture, mirrored for the previous side. A button that cannot be made
    // leaves its member null, and the loop goes on with the other.
    for (const Side& side : {Side{&_previous, 56.0f, true, qxevent_selector(SamplesScene::onPrevious)},
                             Side{&_next, win.width - 56.0f, false, qxevent_selector(SamplesScene::onNext)}}) {
        QXButton* button = QXButton::create(kButtonImage);
        if (!button) {
            ENG_LOGW(kTag, "button image '%s' missing; the catalogue turns by script only", kButtonImage);
            continue;
        }
        button->setPosition(side.x, win.height - kBarHeight / 2);
        button->setScale(kButtonScale);
        button->setFlipX(side.flip);
        button->setButtonEffect(0);
        button->setClickSoundName("button");
        button->setSelectedSpriteSuffix("_pressed", "", false);
        button->setOnClick(this, side.handler);
        bar->addChild2(button);
        *side.button = button;
    }
}

std::string SamplesScene::heading() const { return _title ? _title->getString() : std::string(); }

void SamplesScene::showPage(int index) {
    const std::vector<SamplePage>& pages = samplePages();
    const int count = static_cast<int>(pages.size());
    // The remainder in C++ keeps the sign of the dividend, hence the second step. With 14 pages,
    // -1 gives -1, then 13, the last page; 14 gives 0, the first.
    index = ((index % count) + count) % count;
    eng::Node* page = pages[index].create(_seed);
    // The new page is built before the old one goes, so a failure leaves the old page, its index
    // and its heading in place.
    if (!page) {
        ENG_LOGE(kTag, "the page '%s' could not be built", pages[index].name);
        return;
    }
    if (_page) _page->removeFromParentAndCleanup(true);
    _page = page;
    _pageIndex = index;
    addChild(_page, kPageZ);
    if (_title) {
        _title->setString(std::to_string(index + 1) + " / " + std::to_string(count) + "   " + pages[index].title);
    }
    ENG_LOGD(kTag, "page %d: %s", index + 1, pages[index].name);
}

// The index may lie one step past either end, since showPage wraps it. It is fixed at the click:
// two clicks on one button before the turn ask for the same page.
void SamplesScene::turnTo(int index) {
    // Not inside the click: the touch that made it is still being dispatched.
    scheduleOnce([this, index](float) { showPage(index); }, "turn", 0.0f);
}

void SamplesScene::onPrevious(eng::Node*, void*) { turnTo(_pageIndex - 1); }

void SamplesScene::onNext(eng::Node*, void*) { turnTo(_pageIndex + 1); }

}  // namespace tpsamples

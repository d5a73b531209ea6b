/*
 * Fills a layer with the sample parts picked by a bit mask and records what the user does with
 * them. Buttons and animals carry their table index as a user tag, which their callbacks turn back
 * into a name; the strips report a node tag or a page number. The callbacks all end in note(),
 * which stores the event, logs it and shows it on the status line.
 */
#include "app/samples/FrameworkSampleLayer.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/render/nodes/LayerColor.h"
#include "engine/render/text/Label.h"
#include "framework/QXButton.h"
#include "framework/QXSprite.h"
#include "host/QXUtils.h"
#include "widgets/scroll/QXHScrollLayer.h"
#include "widgets/scroll/QXScrollItem.h"
#include "widgets/scroll/QXTrackBar.h"
#include "widgets/scroll/QXVScrollLayer.h"

namespace tpsamples {

namespace {

constexpr const char* kTag = "Samples";
constexpr const char* kPressedSuffix = "_pressed";
constexpr const char* kClickSound = "sound/button.mp3";

// A row's place in kButtons is the index into _buttons, the user tag and the key to the name in
// the click event, so reordering the rows changes what button(i) returns.
struct ButtonSpec {
    const char* name;
    const char* file;
    float x;
};
constexpr ButtonSpec kButtons[3] = {
    {"ok", "game/common/btn_ok.png", 250.0f},
    {"yes", "game/common/btn_yes.png", 512.0f},
    {"next", "game/common/btn_next.png", 774.0f},
};
constexpr float kButtonY = 110.0f;

// As with the buttons, the row index ties sprite, tag and event name together. The loop, the range
// checks and the _animals array use a literal 2, so a new row needs those changed too.
struct AnimalSpec {
    const char* name;
    const char* file;
    eng::Vec2 position;
};
constexpr AnimalSpec kAnimals[2] = {
    {"hats", "game/common/howto/magicHats_animal.png", {300.0f, 430.0f}},
    {"mole", "game/common/howto/whacAMole_animal.png", {724.0f, 430.0f}},
};
constexpr float kAnimalScale = 0.8f;
// Where an animal's centre may go: above the buttons, inside the screen.
constexpr eng::Rect kAnimalBounds{90.0f, 300.0f, 844.0f, 260.0f};

// Two scroll strips: a horizontal one that turns page by page (top right),
// and a vertical one that glides freely (left edge).
constexpr eng::Rect kPagedStrip{620.0f, 575.0f, 380.0f, 100.0f};
// Half the strip's width of 380, so two cards fit side by side.
constexpr float kPagedItemWidth = 190.0f;
constexpr eng::Rect kFreeStrip{20.0f, 240.0f, 160.0f, 320.0f};
// The strip is 320 high, so two items and part of a third fit into it.
constexpr float kFreeItemHeight = 120.0f;

}  // namespace

// ---- layer ---------------------------------------------------------------------------

FrameworkSampleLayer* FrameworkSampleLayer::create(unsigned parts, const std::string& title) {
    return createWithParts<FrameworkSampleLayer>(parts, title);
}

bool FrameworkSampleLayer::initWithParts(unsigned parts, const std::string& title) {
    if (!QXLayer::init()) return false;
    const eng::Size win = eng::Director::instance().getWinSize();

    // The negative orders keep the sky (-2) and the 220 high grass (-1) behind whatever is added
    // at the default order, with the grass in front of the sky.
    addChild(eng::LayerColor::create({135, 206, 250, 255}, win.width, win.height), -2);
    addChild(eng::LayerColor::create({110, 190, 90, 255}, win.width, 220.0f), -1);

    if (!title.empty()) {
        if (eng::Label* label = eng::Label::create(title, "Arial", 34)) {
            label->setPosition(win.width * 0.5f, win.height - 60.0f);
            label->setColor({40, 60, 120});
            addChild(label);
        }
    }
    // May stay null when the label cannot be made; note() checks for that, so events are recorded
    // and logged all the same.
    _status = eng::Label::create("ready", "Arial", 26);
    if (_status) {
        _status->setPosition(win.width * 0.5f, 200.0f);
        _status->setColor({255, 255, 255});
        addChild(_status);
    }

    QXUtils::addEffectOnce(kClickSound);
    // Each part has a bit of its own, so they combine freely: 5 gives buttons and strips, and
    // kAllParts, 7, sets all three bits.
    if (parts & kButtonsPart) addButtons();
    if (parts & kAnimalsPart) addAnimals();
    if (parts & kStripsPart) addScrollStrips();
    return true;
}

void FrameworkSampleLayer::addButtons() {
    for (int i = 0; i < 3; ++i) {
        QXButton* b = QXButton::create(kButtons[i].file);
        // A missing image costs this button alone. Its slot in _buttons stays null and the others
        // keep their index, so callers of button(i) must expect null.
        if (!b) {
            ENG_LOGW(kTag, "button image '%s' missing; button left out", kButtons[i].file);
            continue;
        }
        b->setPosition(kButtons[i].x, kButtonY);
        b->setButtonEffect(1);
        b->setClickSoundName("button");
        b->setSelectedSpriteSuffix(kPressedSuffix, "", false);
        // The tag is a float, which holds small integers exactly, so onButtonClick() gets the
        // index back unchanged with a cast.
        b->setUserTag(static_cast<float>(i));
        b->setOnClick(this, qxevent_selector(FrameworkSampleLayer::onButtonClick));
        addChild2(b);
        _buttons[i] = b;
    }
}

void FrameworkSampleLayer::addAnimals() {
    for (int i = 0; i < 2; ++i) {
        QXSprite* a = QXSprite::create(kAnimals[i].file);
        if (!a) {
            ENG_LOGW(kTag, "animal image '%s' missing; animal left out", kAnimals[i].file);
            continue;
        }
        a->setPosition(kAnimals[i].position);
        a->setScale(kAnimalScale);
        a->setUserTag(static_cast<float>(i));
        a->setOnMoveEnded(this, qxevent_selector(FrameworkSampleLayer::onAnimalMoveEnded));
        a->setCustomizeMoveAbleRect(kAnimalBounds);
        a->setToggleSelect(true);
        a->setSelectedFrameEffect(true);
        a->setOpacityEffect(false);
        a->setEffectColor({255, 225, 150});
        addChild2(a);
        _animals[i] = a;
    }
}

void FrameworkSampleLayer::addScrollStrips() {
    std::vector<std::string> pictures;
    // The fixed "00" suits single digits: i = 1 gives loading001.png and i = 6 gives
    // loading006.png, but 10 would give loading0010.png.
    for (int i = 1; i <= 6; ++i) pictures.push_back("game/common/loading/loading00" + std::to_string(i) + ".png");
    const eng::Color3B pressed{255, 225, 150};

    QXHScrollLayer* paged = QXHScrollLayer::create();
    if (paged) {
        paged->setPosition(kPagedStrip.origin);
        addChild(paged);
        // The rectangle handed over starts at (0, 0) because setPosition() has already placed the
        // strip on the screen; just the size is taken from kPagedStrip.
        paged->initWithItems(QXScrollItem::itemsSpriteWithFileVector(pictures, false, 0, kPagedStrip.size.height / 2,
                                                                      0.3f, kPagedItemWidth, kPagedStrip.size.height),
                             eng::Rect({0, 0}, kPagedStrip.size), nullptr, false, this,
                             static_cast<SEL_ScrollItemClick>(&FrameworkSampleLayer::onStripItemClick), 200, pressed,
                             true, false, true, 0.0f);
        paged->setOnPageChanged(this, static_cast<SEL_ScrollPageChanged>(&FrameworkSampleLayer::onStripPageChanged));
        QXTrackBar* dots = QXTrackBar::create();
        // Centred below the strip: x = 620 + 380 / 2 = 810 and y = 575 - 14 = 561.
        dots->setPosition(kPagedStrip.getMidX(), kPagedStrip.getMinY() - 14.0f);
        addChild(dots);
        paged->setPageChangedTrackbar(dots);
        _pagedStrip = paged;
    }

    std::vector<std::string> hosts = {"game/common/howto/baseball.png", "game/common/howto/magicHats.png",
                                      "game/common/howto/racingAnimal.png", "game/common/howto/shooting.png",
                                      "game/common/howto/skeet.png", "game/common/howto/whacAMole.png"};
    QXVScrollLayer* free = QXVScrollLayer::create();
    if (free) {
        // The paged strip keeps the default for this setting. Here it is turned off for free
        // gliding, which is why this strip gets neither a page callback nor dots.
        free->setPageMode(false);
        free->setPosition(kFreeStrip.origin);
        addChild(free);
        free->initWithItems(QXScrollItem::itemsSpriteWithFileVector(hosts, false, kFreeStrip.size.width / 2, 0, 0.4f,
                                                                    kFreeStrip.size.width, kFreeItemHeight),
                            eng::Rect({0, 0}, kFreeStrip.size), nullptr, false, this,
                            static_cast<SEL_ScrollItemClick>(&FrameworkSampleLayer::onStripItemClick), 200, pressed,
                            true, false, true, 4.0f);
        _freeStrip = free;
    }
}

void FrameworkSampleLayer::onStripItemClick(eng::Node* node, void*) {
    // Both strips use this callback, so the item's parent decides the wording. Whatever does not
    // sit directly under _pagedStrip counts as a host; a null node does too, and is reported with
    // the number -1.
    const bool paged = node && node->getParent() == _pagedStrip;
    note(std::string(paged ? "picked card " : "picked host ") + std::to_string(node ? node->getTag() : -1));
}

void FrameworkSampleLayer::onStripPageChanged(eng::Node*, int page, int) { note("page " + std::to_string(page)); }

// Compares whole event strings, so clickCount("ok") counts just the entries "click ok", and an
// unknown name gives 0. The count covers the layer's whole life, since entries are added to
// _events but not removed.
int FrameworkSampleLayer::clickCount(const std::string& button) const {
    return static_cast<int>(std::count(_events.begin(), _events.end(), "click " + button));
}

// Events are kept in the order they happen, and the list grows by one entry per call without a
// limit. The status line shows the latest one only.
void FrameworkSampleLayer::note(const std::string& event) {
    _events.push_back(event);
    ENG_LOGD(kTag, "%s", event.c_str());
    if (_status) _status->setString(event);
}

// Reads back the tag set in addButtons() as an index into kButtons. A node that does not convert
// gives -1, and an index outside 0 to 2 is written as "?" instead of being used on the table.
void FrameworkSampleLayer::onButtonClick(eng::Node* node, void*) {
    QXBase* base = QXBase::convertToQXBase(node);
    const int index = base ? static_cast<int>(base->getUserTag()) : -1;
    note(std::string("click ") + (index >= 0 && index < 3 ? kButtons[index].name : "?"));
}

// The same lookup as for the buttons, on the two rows of kAnimals: tag 0 gives "moved hats" and
// tag 1 "moved mole".
void FrameworkSampleLayer::onAnimalMoveEnded(eng::Node* node, void*) {
    QXBase* base = QXBase::convertToQXBase(node);
    const int index = base ? static_cast<int>(base->getUserTag()) : -1;
    note(std::string("moved ") + (index >= 0 && index < 2 ? kAnimals[index].name : "?"));
}

}  // namespace tpsamples

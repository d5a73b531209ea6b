/*
 * Moves coins through the game's own purse and display. A button tap reaches onReward or onSpend,
 * which changes the purse and passes a short text to note(), where it joins the event list, the
 * log and the status line. The scene tree owns the nodes; the page's pointers to its buttons,
 * marker and status stay null when those could not be made, so they are tested before use.
 */
#include "app/samples/CoinsPage.h"

#include "app/samples/SampleArt.h"
#include "engine/base/Log.h"
#include "engine/render/text/Label.h"
#include "framework/QXButton.h"
#include "framework/QXSprite.h"
#include "game/gold/Gold.h"
#include "host/QXUtils.h"

namespace tpsamples {

namespace {
constexpr const char* kTag = "Samples";
constexpr const char* kStandFile = "game/common/howto/shooting_animal.png";
constexpr const char* kMarkerFile = "base/none.png";
constexpr eng::Vec2 kStand{300.0f, 400.0f};
constexpr float kButtonY = 130.0f;
}  // namespace

// A page whose build() fails is deleted by hand, because it joins the autorelease pool only after
// success.
CoinsPage* CoinsPage::create() {
    auto* page = new CoinsPage();
    if (!page->build()) {
        delete page;
        return nullptr;
    }
    page->autorelease();
    return page;
}

bool CoinsPage::build() {
    if (!QXLayer::init()) return false;
    addBackdrop(this, {255, 236, 190}, {250, 200, 120});
    addCaption(this, "win coins at the stand, spend them on a ticket", 390, 660, 24);
    QXUtils::addEffectOnce("sound/coin.wav");
    QXUtils::addEffectOnce("sound/button.mp3");

    if (QXSprite* stand = QXSprite::create(kStandFile)) {
        stand->setPosition(kStand);
        addChild(stand);
    }
    // The stand's coin marker: hidden, like a facility's "_gold" sprite on the map.
    _marker = QXSprite::create(kMarkerFile);
    if (_marker) {
        _marker->setPosition(kStand.x, kStand.y + 110.0f);
        _marker->setVisible(false);
        addChild(_marker);
    }

    // Unlike the pictures, the display is required: without it create() returns null.
    _gold = Gold::create();
    if (!_gold) return false;
    _gold->setPosition(0.0f, -kDisplayDrop);
    addChild(_gold, 10);

    _reward = addButton("game/common/btn_take.png", "Win 20", 300.0f, qxevent_selector(CoinsPage::onReward));
    _spend = addButton("game/common/ticket.png", "Spend 15", 724.0f, qxevent_selector(CoinsPage::onSpend));
    _status = eng::Label::create("tap a button", "Arial", 26);
    if (_status) {
        _status->setPosition(724.0f, 400.0f);
        _status->setColor({110, 60, 20});
        addChild(_status);
    }
    return true;
}

QXButton* CoinsPage::addButton(const char* file, const char* caption, float x, SEL_QXEventHandler handler) {
    QXButton* button = QXButton::create(file);
    // A missing picture costs only its button: the caller stores null, and nodeForKey() then
    // answers null for that key.
    if (!button) {
        ENG_LOGW(kTag, "button image '%s' missing; button left out", file);
        return nullptr;
    }
    button->setPosition(x, kButtonY);
    button->setButtonEffect(1);
    button->setClickSoundName("button");
    button->setOnClick(this, handler);
    addChild2(button);
    addCaption(this, caption, x, kButtonY - 75.0f, 26, {110, 60, 20});
    return button;
}

void CoinsPage::onReward(eng::Node*, void*) {
    if (!_gold || !_marker) return;
    // The marker is a child of the page while the display is shifted down by kDisplayDrop, so the
    // marker's place is converted before the coins start from it.
    _gold->creatNewGoldPlayAni(kReward, _gold->toLayoutSpace(_marker));
    note("reward " + std::to_string(kReward));
}

void CoinsPage::onSpend(eng::Node*, void*) {
    // Exactly 15 coins are enough and leave 0; with 14 nothing is taken and only the note appears.
    if (Gold::getTotalGold() < kPrice) {
        note("not enough coins");
        return;
    }
    Gold::subGold(kPrice);
    note("spent " + std::to_string(kPrice));
}

void CoinsPage::note(const std::string& event) {
    _events.push_back(event);
    ENG_LOGD(kTag, "%s", event.c_str());
    if (_status) _status->setString(event);
}

eng::Node* CoinsPage::nodeForKey(std::string_view key) const {
    if (key == kRewardKey) return _reward;
    if (key == kSpendKey) return _spend;
    if (key == kMarkerKey) return _marker;
    return nullptr;
}

}  // namespace tpsamples

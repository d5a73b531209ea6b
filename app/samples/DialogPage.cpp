/*
 * Tries one modal dialog with two opening animations over a page that has something to tap
 * underneath. Each opener carries its animation type in its user tag, onOpen() hands that to the
 * dialog, and a pop-up button or a tap outside closes it again. The same dialog and pop-up serve
 * every opening, and the bear's count shows whether a tap got past them.
 */
#include "app/samples/DialogPage.h"

#include "app/samples/SampleArt.h"
#include "engine/core/Director.h"
#include "framework/QXButton.h"
#include "framework/skeleton/QXSkeletonAnimation.h"
#include "host/QXUtils.h"
#include "layouts/QXLayerJson.h"
#include "widgets/dialog/VNModalDialog.h"

namespace tpsamples {

namespace {

constexpr const char* kPopup = "game/common/gamePopup_back.json";
constexpr int kPopupPriority = -1000;
constexpr int kDialogZOrder = 5000;
constexpr float kOpenerY = 470.0f;

}  // namespace

DialogPage* DialogPage::create() { return eng::createAutoreleased<DialogPage>(); }

bool DialogPage::init() {
    if (!initPage("Open a pop-up; tap outside it or on a button to close it",
                  "while it shows, the bear below hears no tap")) {
        return false;
    }
    const eng::Size win = eng::Director::instance().getWinSize();
    addOpener("game/common/btn_next.png", "pop in", win.width * 0.5f - 150, kVNModalDialogAnimationPop, "dialog-pop");
    addOpener("game/common/btn_yes.png", "grow", win.width * 0.5f + 150, kVNModalDialogAnimationBack, "dialog-grow");

    _bear = QXSkeletonAnimation::createWithFile("rigs/bear.json", "rigs/bear.atlas");
    // Without its rig the page has no bear and no "bear" key, but the dialog still works.
    if (_bear) {
        _bear->setPosition(win.width * 0.5f, 95);
        _bear->setScale(1.1f);
        _bear->setClickAble(true);
        _bear->setOnClick(this, qxevent_selector(DialogPage::onBear));
        addChild(_bear);
        _bear->playAnimation("idle", true, 0);
        _bear->playAnimation("blink", true, 1);
        addKey("bear", _bear);
    }

    // The pop-up as the game builds one: scaled, centred, buttons at -1000.
    QXLayerJson* popup = QXLayerJson::create(kPopup);
    // _dialog is still null here, so the openers stay on the page and onOpen() ignores them.
    if (!popup) return true;  // the loader logged why; the page still shows the fair
    const float s = controlScale();
    popup->setScale(s);
    popup->setAnchorPoint({0.5f, 0.5f});  // a layout's root is placed by its anchor
    popup->setPosition(win.width * 0.5f, win.height * 0.5f);
    // Both buttons share one handler, and the keys registered here are what lets it tell them
    // apart.
    for (const char* key : {"ok", "no"}) {
        if (QXBase* button = QXBase::convertToQXBase(popup->getSubNodeByKey(key))) {
            button->setClickAble(true);
            button->setTouchDelegatePriority(kPopupPriority);
            button->setTouchDelegateSwallows(true);
            button->setOnClick(this, qxevent_selector(DialogPage::onPopupButton));
            addKey(std::string("dialog-") + key, button->nodeInstance());
        }
    }
    _dialog = VNModalDialog::create(popup);
    if (!_dialog) return true;
    _dialog->setOnClickOutside(this, qxevent_selector(DialogPage::onOutside));
    addChild(_dialog, kDialogZOrder);
    addKey("dialog", _dialog);
    return true;
}

void DialogPage::addOpener(const char* picture, const char* caption, float x, int type, const char* key) {
    QXButton* button = QXButton::create(picture);
    if (!button) return;
    button->setPosition(x, kOpenerY);
    button->setButtonEffect(1);
    button->setClickSoundName("button");
    // The user tag is a float, which holds these small type numbers exactly, so the cast back in
    // onOpen() loses nothing.
    button->setUserTag(static_cast<float>(type));
    button->setOnClick(this, qxevent_selector(DialogPage::onOpen));
    addChild(button);
    addCaption(this, caption, x, kOpenerY - 75, 24, {255, 255, 255});
    addKey(key, button);
}

void DialogPage::onOpen(eng::Node* node, void*) {
    QXBase* button = QXBase::convertToQXBase(node);
    // A dialog that is still visible, even one on its way out, is not shown a second time.
    if (!_dialog || !button || _dialog->isVisible()) return;
    const int type = static_cast<int>(button->getUserTag());
    _dialog->show(type);
    note(type == kVNModalDialogAnimationPop ? "pop-up shown, popping in" : "pop-up shown, growing");
}

void DialogPage::onPopupButton(eng::Node* node, void*) {
    QXUtils::playEffect("button");
    // The tapped node is compared with the one registered as "dialog-ok"; any other sender counts
    // as "no".
    const bool ok = _dialog && nodeForKey("dialog-ok") == node;
    if (_dialog) _dialog->close(false);
    note(ok ? "ok: the pop-up closes" : "no: the pop-up closes");
}

void DialogPage::onOutside(eng::Node*, void*) {
    // Once the dialog no longer counts as showing, a further tap outside neither closes it again
    // nor adds a note.
    if (!_dialog || !_dialog->isShowing()) return;
    _dialog->close(false);
    note("tapped outside: the pop-up closes");
}

void DialogPage::onBear(eng::Node*, void*) {
    ++_bearTaps;
    note("the bear heard a tap (" + std::to_string(_bearTaps) + ")");
    // Odd taps cheer and even ones wave: tap 1 gives 1 % 2 = 1, tap 2 gives 0.
    if (_bear) _bear->playAnimation(_bearTaps % 2 ? "cheer" : "wave", true, 0);
}

}  // namespace tpsamples

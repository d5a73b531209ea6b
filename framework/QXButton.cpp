/*
 * Gives a sprite a title label built on first use, a click effect and an idle animation. Each
 * title setter first goes through checkLabelControl, so they can be called in any order. A click
 * passes the effect stage in doEventClick before it reaches the inherited handling, while the idle
 * animation is chosen in onEnter from the value set by then.
 */
#include "framework/QXButton.h"

#include "engine/actions/CompositeActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/base/Runtime.h"
#include "engine/render/text/Label.h"
#include "host/QXUtils.h"

clickEffectType QXButton::defaultClickEffect = 0;
const char* QXButton::defaultClickSoundName = "button";

namespace {

// Each run starts with the default effect and sound of new buttons.
eng::RuntimeStatics g_buttonDefaults("QXButton defaults", eng::RuntimeRank::kFramework + 30, [] {
    // The statics are protected, so this code outside the class resets them through the public
    // setters.
    QXButton::setClickEffectDefault(0);
    QXButton::setClickButtonSoundName("button");
});

// Six 0.1 s steps to absolute scales: the bounce and the attention effect.
eng::Sequence* bounceSequence() {
    // Being absolute, the steps leave the node at scale 1.0 after 0.6 s, whatever scale it had
    // before.
    return eng::Sequence::create({eng::ScaleTo::create(0.1f, 1.2f), eng::ScaleTo::create(0.1f, 1.0f),
                                  eng::ScaleTo::create(0.1f, 1.15f), eng::ScaleTo::create(0.1f, 1.0f),
                                  eng::ScaleTo::create(0.1f, 1.1f), eng::ScaleTo::create(0.1f, 1.0f)});
}

}  // namespace

// The defaults are copied here, so changing them later affects only buttons constructed
// afterwards.
QXButton::QXButton() : buttonEffect(defaultClickEffect), clickSoundName(defaultClickSoundName) {}

QXButton* QXButton::create() {
    auto* button = new QXButton();
    // A button that fails to initialise has not been autoreleased yet, so it is deleted directly.
    if (!button->init()) {
        delete button;
        return nullptr;
    }
    button->autorelease();
    return button;
}

QXButton* QXButton::create(const std::string& file) {
    auto* button = new QXButton();
    if (!button->initWithFile(file)) {
        delete button;
        return nullptr;
    }
    button->autorelease();
    return button;
}

void QXButton::checkLabelControl() {
    if (titleLabel) return;
    titleLabel = eng::Label::create("", kTitleFont, kTitleFontSize);
    if (!titleLabel) return;
    titleLabel->setAnchorPoint({0.5f, 0.5f});
    // The centre is worked out once, from the content size at the moment the label is made.
    titleLabel->setPosition(getContentSize().width * 0.5f, getContentSize().height * 0.5f);
    titleLabel->setVisible(false);
    addChild(titleLabel);
}

void QXButton::setTitle(const char* text) {
    checkLabelControl();
    if (!titleLabel) return;
    if (!text) {
        titleLabel->setVisible(false);
        return;
    }
    titleLabel->setString(text);
    titleLabel->setVisible(true);
}

void QXButton::setTitleFont(const std::string& name) {
    checkLabelControl();
    if (titleLabel) titleLabel->setFontName(name);
}

void QXButton::setTitleFontSize(float size) {
    checkLabelControl();
    if (titleLabel) titleLabel->setFontSize(size);
}

void QXButton::setTitleColor(const eng::Color3B& color) {
    checkLabelControl();
    if (titleLabel) titleLabel->setColor(color);
}

void QXButton::playEffectScale() {
    eng::Sequence* bounce = bounceSequence();
    // The tag must be set before the action runs, because doEventClick finds a running bounce by
    // it.
    bounce->setTag(kBounceActionTag);
    runAction(bounce);
}

void QXButton::doEventClick(eng::Node* node, void* data) {
    if (buttonEffect != 0) {
        // A click during the previous click's bounce is dropped entirely.
        if (getActionByTag(kBounceActionTag)) return;
        if (clickSoundName) QXUtils::playEffect(clickSoundName, false);
        if (buttonEffect == 1) playEffectScale();
    }
    QXSprite::doEventClick(node, data);
}

void QXButton::onEnter() {
    QXSprite::onEnter();
    if (idleEffect == 1) {
        // One round lasts 5.6 s: 5.0 s of waiting and 0.6 s of bounce. The action gets no bounce
        // tag here, so idling does not block clicks.
        runAction(eng::RepeatForever::create(eng::Sequence::create({eng::DelayTime::create(5.0f), bounceSequence()})));
    } else if (idleEffect == 2) {
        runAction(eng::RepeatForever::create(
            eng::Sequence::create({eng::ScaleTo::create(1.0f, 0.8f), eng::ScaleTo::create(1.0f, 1.0f)})));
    }
}

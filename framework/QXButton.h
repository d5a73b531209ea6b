// QXButton: a framework sprite with an optional title label, a click effect
// (sound, and a bounce tagged 6387 during which further clicks are dropped)
// and an optional idle animation started when it enters the scene.
//
// The click effect and the sound name are taken from static defaults when a
// button is constructed (setClickEffectDefault, setClickButtonSoundName), so
// a game sets them once at start-up; every runtime starts with 0 and "button". Effect 0
// is none, 1 sound and bounce, any other value sound only.
#pragma once

#include <string>

#include "engine/math/Color.h"
#include "framework/QXSprite.h"

namespace eng {
class Label;
}

using clickEffectType = int;

class QXButton : public QXSprite {
public:
    static constexpr int kBounceActionTag = 6387;
    static constexpr const char* kTitleFont = "Arial";
    static constexpr float kTitleFontSize = 20.0f;

    static QXButton* create();
    static QXButton* create(const std::string& file);

    QXButton();

    // Null hides the label and keeps its text.
    void setTitle(const char* text);
    void setTitleFont(const std::string& name);
    void setTitleFontSize(float size);
    void setTitleColor(const eng::Color3B& color);
    eng::Label* getTitleControl() const { return titleLabel; }
    void checkLabelControl();

    void setButtonEffect(clickEffectType effect) { buttonEffect = effect; }
    clickEffectType getButtonEffect() const { return buttonEffect; }
    // 0 none, 1 attention bounce every five seconds, 2 pulse.
    void setIdleEffect(int effect) { idleEffect = effect; }
    int getIdleEffect() const { return idleEffect; }
    // The text must outlive the button; null plays nothing.
    void setClickSoundName(const char* name) { clickSoundName = name; }
    const char* getClickSoundName() const { return clickSoundName; }

    void playEffectScale();
    void doEventClick(eng::Node* node, void* data) override;
    void onEnter() override;

    static void setClickEffectDefault(clickEffectType effect) { defaultClickEffect = effect; }
    static void setClickButtonSoundName(const char* name) { defaultClickSoundName = name; }
    static clickEffectType getClickEffectDefault() { return defaultClickEffect; }
    static const char* getClickButtonSoundName() { return defaultClickSoundName; }

protected:
    eng::Label* titleLabel = nullptr;
    clickEffectType buttonEffect;
    int idleEffect = 0;
    const char* clickSoundName;

    static clickEffectType defaultClickEffect;
    static const char* defaultClickSoundName;
};

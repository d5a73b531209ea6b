/*
 * Offers a row of tagged buttons and gives the music, back and menu keys their behaviour. Item
 * taps and the back key both end in onMenuClick, which deals with the music button itself and then
 * passes the sender to the owner. The menu key takes its own way to the host, limited by a time
 * shared between all toolbars.
 */
#include "app/scenes/standin/StandInToolbar.h"

#include "engine/base/Log.h"
#include "engine/base/Runtime.h"
#include "framework/QXSprite.h"
#include "host/QXUtils.h"

// Zero means that no press has been accepted yet, so the first one passes.
int64_t StandInToolbar::s_lastMenuKeyMs = 0;

namespace {

eng::RuntimeStatics g_menuKey("StandInToolbar menu key", eng::RuntimeRank::kApp + 30, [] { StandInToolbar::resetMenuKeyTime(); });

}  // namespace

StandInToolbar* StandInToolbar::create(eng::Ref* target, SEL_StandInToolbarHandler method) {
    auto* toolbar = new StandInToolbar();
    if (!toolbar->init()) {
        toolbar->release();
        return nullptr;
    }
    toolbar->setKeypadEnabled(true);
    toolbar->_owner = target;
    toolbar->_method = method;
    toolbar->autorelease();
    return toolbar;
}

QXSprite* StandInToolbar::addSpriteMenuItem(const std::string& file, float x, float y, int tag, float scale,
                                            int zOrder, int priority) {
    QXSprite* item = QXSprite::create(file);
    if (!item) return nullptr;
    item->setPosition({x, y});
    item->setScale(scale);
    item->setTag(tag);
    item->setTouchDelegateSwallows(true);
    item->setTouchDelegatePriority(priority);
    // Clicks go to the toolbar first, so the mute state has changed before the owner hears of the
    // tap.
    item->setOnClick(this, qxevent_selector(StandInToolbar::onItemClick));
    addChild(item, zOrder);
    return item;
}

void StandInToolbar::setMusicButtonFile(const std::string& on, const std::string& off) {
    _musicOn = on;
    _musicOff = off;
    musicButtonStatus();
}

void StandInToolbar::musicButtonStatus() {
    auto* item = dynamic_cast<QXSprite*>(getItemByTag(kMusicTag));
    if (!item) return;
    const bool muted = QXUtils::getIsBGMusicMute();
    std::string file = muted ? _musicOff : _musicOn;
    // An empty name, as before setMusicButtonFile is called, falls back to the default picture for
    // the current state.
    if (file.empty()) file = muted ? "button/music_def_off.png" : "button/music_def_on.png";
    item->loadSpriteTexture(file, false);
}

void StandInToolbar::onItemClick(eng::Node* node, void*) { onMenuClick(node); }

void StandInToolbar::onMenuClick(eng::Node* sender) {
    if (sender && sender->getTag() == kMusicTag) {
        // The music state decides for both: if only the effects are muted, a tap mutes the music
        // too.
        const bool mute = !QXUtils::getIsBGMusicMute();
        QXUtils::setIsBGMusicMute(mute);
        QXUtils::setIsEffectMute(mute);
        musicButtonStatus();
    }
    // Locking keeps the owner alive during the call; if it is already gone, the tap ends here.
    eng::RefPtr<eng::Ref> owner = _owner.lock();
    if (owner && _method) (owner.get()->*_method)(sender);
}

void StandInToolbar::onEnter() {
    QXLayer::onEnter();
    // The mute state may have changed elsewhere since the picture was chosen.
    musicButtonStatus();
}

void StandInToolbar::onBackKey() {
    // Without an item tagged kBackTag the back key does nothing.
    if (eng::Node* item = getItemByTag(kBackTag)) onMenuClick(item);
}

void StandInToolbar::onMenuKey() {
    ENG_LOGD("QXUtils", "%s: %s", "keyMenuClicked", "android on menu button click.");
    const int64_t now = QXUtils::millisecond();
    // After a press accepted at 5000 ms, one at 5900 is dropped and one at 6000 passes, because a
    // dropped press does not move the time.
    if (s_lastMenuKeyMs != 0 && now - s_lastMenuKeyMs < 1000) return;
    s_lastMenuKeyMs = now;
    QXUtils::callaction_void(kQXActionQuitPrompt, "");
}

// StandInToolbar: the part of the shared toolbar the title scene uses, until
// the shared widgets are in the build. It keeps the toolbar's names and
// rules: framework sprites added with addSpriteMenuItem (swallowing, at the
// priority given), every click forwarded to the owner's callback, the music
// button (tag 3102) flipping the music and effects mute and showing its on
// or off picture, the back key clicking the item tagged 3103 and the menu
// key asking the host whether to quit (at most once a second).
//
// Not here: engine menus, popup menus. Replace with VNToolbar once it lands.
#pragma once

#include <cstdint>
#include <string>

#include "framework/QXLayer.h"

class QXSprite;

using SEL_StandInToolbarHandler = void (eng::Ref::*)(eng::Node* sender);

class StandInToolbar : public QXLayer {
public:
    static constexpr int kMusicTag = 3102;
    static constexpr int kBackTag = 3103;

    static StandInToolbar* create(eng::Ref* target, SEL_StandInToolbarHandler method);

    QXSprite* addSpriteMenuItem(const std::string& file, float x, float y, int tag, float scale, int zOrder,
                                int priority);
    eng::Node* getItemByTag(int tag) { return getChildByTag(tag); }
    void setMusicButtonFile(const std::string& on, const std::string& off);
    void musicButtonStatus();
    virtual void onMenuClick(eng::Node* sender);

    void onEnter() override;
    void onBackKey() override;
    void onMenuKey() override;
    // The menu key's last accepted moment goes back to "never".
    static void resetMenuKeyTime() { s_lastMenuKeyMs = 0; }

private:
    StandInToolbar() = default;
    void onItemClick(eng::Node* node, void* data);

    eng::WeakRef<eng::Ref> _owner;
    SEL_StandInToolbarHandler _method = nullptr;
    std::string _musicOn;
    std::string _musicOff;
    static int64_t s_lastMenuKeyMs;
};

// VNToolbar: a layer that collects a scene's buttons and forwards every click
// to one callback of the owning scene.
//
// Buttons are image menu items (in the toolbar's menu, tag 3100) or framework
// sprites (children of the toolbar itself); both report to onMenuClick, which
// first handles the music button (tag 3102: music and effects muted or
// unmuted together, both settings stored) and then calls the owner. The
// music button's picture follows the stored mute setting whenever the
// toolbar enters the scene and after every toggle.
//
// The device keys: back clicks the item tagged 3103 (nothing without one);
// menu asks the host whether to quit (host action 16), at most once a second
// across all toolbars of the run.
//
// The owner is not retained: it is held weakly, like a framework node's
// listener, so a toolbar that outlives its scene calls nobody.
#pragma once

#include <cstdint>
#include <string>

#include "engine/base/Ref.h"
#include "framework/QXLayer.h"

namespace eng {
class Menu;
class MenuItemImage;
}  // namespace eng
class QXSprite;

// The owner callback and the handler of createMenuItem: (sender). Built with
// qxevent_node_selector.
using SEL_VNMenuHandler = SEL_QXEventNodeHandler;

class VNToolbar : public QXLayer {
public:
    static constexpr int kMenuTag = 3100;
    static constexpr int kMainItemTag = 3101;
    static constexpr int kMusicItemTag = 3102;
    static constexpr int kBackKeyItemTag = 3103;
    static constexpr const char* kDefaultMusicOnFile = "button/music_def_on.png";
    static constexpr const char* kDefaultMusicOffFile = "button/music_def_off.png";
    // Menu-key presses closer together than this (ms) ask only once.
    static constexpr int64_t kMenuKeyInterval = 1000;

    // Null when initialisation fails; target and method may be null.
    static VNToolbar* create(eng::Ref* target, SEL_VNMenuHandler method);
    static VNToolbar* toolbar(eng::Ref* target, SEL_VNMenuHandler method) { return create(target, method); }

    // Music button first, then the owner callback.
    virtual void onMenuClick(eng::Node* sender);
    using QXLayer::init;
    virtual bool init(eng::Ref* target, SEL_VNMenuHandler method);

    // An image menu item in the menu; empty selected or disabled names use the
    // normal picture. Null when the normal picture cannot be loaded.
    eng::MenuItemImage* addMenuItem(const std::string& normal, const std::string& selected, float x, float y, int tag,
                                    float scale, const std::string& disabled, int zOrder);
    // The same item for any target (held weakly); not added anywhere.
    static eng::MenuItemImage* createMenuItem(const std::string& normal, const std::string& selected, float x, float y,
                                              int tag, float scale, const std::string& disabled, eng::Ref* target,
                                              SEL_VNMenuHandler method);
    // A framework sprite child of the toolbar at the given z-order; its touch
    // handler swallows at `priority`. The two suffixes go to
    // setSelectedSpriteSuffix as they are: with "_" and "selected",
    // name.png shows name_selected.png while pressed. They must outlive the
    // sprite (literals). Null when the picture cannot be loaded.
    QXSprite* addSpriteMenuItem(const std::string& file, float x, float y, int tag, float scale,
                                const char* selectedSuffix, const char* disabledSuffix, int zOrder, int priority);

    // The menu's item with that tag, else the toolbar's own child, else null.
    eng::Node* getItemByTag(int tag) const;
    eng::Menu* getMenu() const { return _menu; }

    // Empty names fall back to the default pictures.
    void setMusicButtonFile(const std::string& onFile, const std::string& offFile);
    const std::string& getMusicOnFile() const { return _musicOnFile; }
    const std::string& getMusicOffFile() const { return _musicOffFile; }
    // Puts the music button's picture in step with the stored mute setting.
    void musicButtonStatus();
    void resetMusicButtonStatus() { musicButtonStatus(); }

    void onEnter() override;
    void onBackKey() override;
    void onMenuKey() override;

protected:
    VNToolbar() = default;
    void callOwner(eng::Node* sender);

private:
    void onSpriteItemClick(eng::Node* node, void* data);

    eng::WeakRef<eng::Ref> _target;
    SEL_VNMenuHandler _method = nullptr;
    eng::Menu* _menu = nullptr;  // a child, owned by the tree
    std::string _musicOnFile;
    std::string _musicOffFile;
};

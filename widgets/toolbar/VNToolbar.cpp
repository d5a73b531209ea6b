/*
 * Gathers button clicks and device keys and passes them to one owner callback. Image items and
 * sprite items take different routes but meet in the virtual onMenuClick, so a subclass that
 * overrides it sees both kinds, and the back key joins the same path. From there the music button
 * is handled first and callOwner comes last. Items are added after init has succeeded, because
 * addMenuItem uses the menu created there. The time of the last menu key is shared by all
 * toolbars, while the target, callback and picture names belong to each one.
 */
#include "widgets/toolbar/VNToolbar.h"

#include "engine/base/Log.h"
#include "engine/base/Runtime.h"
#include "engine/render/nodes/Menu.h"
#include "engine/render/nodes/Sprite.h"
#include "framework/QXSprite.h"
#include "host/QXUtils.h"

namespace {

constexpr const char* kTag = "QXUtils";

// The last accepted menu key, in milliseconds; shared by every toolbar of a run.
int64_t g_lastMenuKeyTime = 0;
// The reset puts the time back to 0, from where the first press passes the interval check once the
// clock reads 1000 or more.
eng::RuntimeStatics g_menuKeyState("VNToolbar menu key", eng::RuntimeRank::kWidgets, [] { g_lastMenuKeyTime = 0; });

}  // namespace

VNToolbar* VNToolbar::create(eng::Ref* target, SEL_VNMenuHandler method) {
    auto* toolbar = new VNToolbar();
    if (!toolbar->init(target, method)) {
        delete toolbar;
        return nullptr;
    }
    toolbar->autorelease();
    return toolbar;
}

bool VNToolbar::init(eng::Ref* target, SEL_VNMenuHandler method) {
    // The base layer is set up before anything is attached to it; a false result here or below
    // makes create delete the toolbar and return null.
    if (!QXLayer::init()) return false;
    _target = target;
    _method = method;
    setKeypadEnabled(true);
    _menu = eng::Menu::create();
    if (!_menu) return false;
    // With the menu at the origin, x and y mean the same for its items as for sprites added
    // directly to the toolbar.
    _menu->setPosition(0, 0);
    addChild(_menu, 1, kMenuTag);
    return true;
}

// ---- items ----------------------------------------------------------------------------------

eng::MenuItemImage* VNToolbar::createMenuItem(const std::string& normal, const std::string& selected, float x,
                                              float y, int tag, float scale, const std::string& disabled,
                                              eng::Ref* target, SEL_VNMenuHandler method) {
    eng::WeakRef<eng::Ref> weakTarget(target);
    eng::MenuItemImage* item =
        eng::MenuItemImage::create(normal, selected, disabled, [weakTarget, method](eng::MenuItemImage* sender) {
            // Locking keeps the target alive for the length of the call; if it is already gone, or
            // no method was given, the click does nothing. The method must belong to the target's
            // actual class, as it is called through a base pointer.
            if (auto owner = weakTarget.lock(); owner && method) (owner.get()->*method)(sender);
        });
    if (!item) {
        ENG_LOGD(kTag, "%s: %s", "createMenuItem", ("cannot load " + normal).c_str());
        return nullptr;
    }
    item->setPosition(x, y);
    item->setTag(tag);
    item->setScale(scale);
    return item;
}

eng::MenuItemImage* VNToolbar::addMenuItem(const std::string& normal, const std::string& selected, float x, float y,
                                           int tag, float scale, const std::string& disabled, int zOrder) {
    // The item calls back weakly, so the toolbar and its menu keep no cycle.
    eng::MenuItemImage* item = createMenuItem(normal, selected, x, y, tag, scale, disabled, this,
                                              qxevent_node_selector(VNToolbar::onMenuClick));
    // This z-order ranks the item among the menu's children only; against the toolbar's sprites,
    // the whole menu counts with its own z-order of 1.
    if (item) _menu->addChild(item, zOrder, tag);
    return item;
}

QXSprite* VNToolbar::addSpriteMenuItem(const std::string& file, float x, float y, int tag, float scale,
                                       const char* selectedSuffix, const char* disabledSuffix, int zOrder,
                                       int priority) {
    QXSprite* item = QXSprite::create(file);
    if (!item) {
        ENG_LOGD(kTag, "%s: %s", "addSpriteMenuItem", ("cannot load " + file).c_str());
        return nullptr;
    }
    item->setPosition(x, y);
    item->setScale(scale);
    item->setTag(tag);
    item->setSelectedSpriteSuffix(selectedSuffix, disabledSuffix, false);
    item->setTouchDelegateSwallows(true);
    item->setTouchDelegatePriority(priority);
    item->setClickAble(true);
    item->setOnClick(this, qxevent_selector(VNToolbar::onSpriteItemClick));
    addChild(item, zOrder, tag);
    return item;
}

// Adapts the sprite's two-argument click to onMenuClick and drops the data pointer; the call is
// virtual, so a subclass override receives it.
void VNToolbar::onSpriteItemClick(eng::Node* node, void*) { onMenuClick(node); }

eng::Node* VNToolbar::getItemByTag(int tag) const {
    // The menu is searched first, so when a menu item and a sprite share a tag, the menu item is
    // the one found.
    if (eng::Node* item = _menu ? _menu->getChildByTag(tag) : nullptr) return item;
    return getChildByTag(tag);
}

// ---- clicks ---------------------------------------------------------------------------------

void VNToolbar::onMenuClick(eng::Node* sender) {
    if (sender && sender->getTag() == kMusicItemTag) {
        // The new state comes from the music setting alone and is written to both. If music plays
        // while effects are muted, the first click mutes both and the second unmutes both.
        const bool mute = !QXUtils::getIsBGMusicMute();
        QXUtils::setIsBGMusicMute(mute);
        QXUtils::setIsEffectMute(mute);
        musicButtonStatus();
    }
    callOwner(sender);
}

void VNToolbar::callOwner(eng::Node* sender) {
    if (auto owner = _target.lock(); owner && _method) (owner.get()->*_method)(sender);
}

// ---- the music button -------------------------------------------------------------------------

void VNToolbar::setMusicButtonFile(const std::string& onFile, const std::string& offFile) {
    // Only stores the names; the picture changes at the next musicButtonStatus, for example when
    // the toolbar enters a scene.
    _musicOnFile = onFile;
    _musicOffFile = offFile;
}

void VNToolbar::musicButtonStatus() {
    eng::Node* item = getItemByTag(kMusicItemTag);
    if (!item) return;
    std::string file;
    if (QXUtils::getIsBGMusicMute()) {
        file = _musicOffFile.empty() ? kDefaultMusicOffFile : _musicOffFile;
    } else {
        file = _musicOnFile.empty() ? kDefaultMusicOnFile : _musicOnFile;
    }
    // The two button kinds change pictures differently: a sprite reloads its texture, while a menu
    // item gets a new normal image and keeps its selected and disabled ones. If that image cannot
    // be loaded, the old one stays.
    if (auto* sprite = dynamic_cast<QXSprite*>(item)) {
        sprite->loadSpriteTexture(file, false);
    } else if (auto* menuItem = dynamic_cast<eng::MenuItemImage*>(item)) {
        if (eng::Sprite* image = eng::Sprite::create(file)) {
            menuItem->setNormalImage(image);
        } else {
            ENG_LOGD(kTag, "%s: %s", "musicButtonStatus", ("cannot load " + file).c_str());
        }
    }
}

void VNToolbar::onEnter() {
    QXLayer::onEnter();
    // The mute setting may have changed while this toolbar was off the scene, so the picture is
    // brought up to date on each entry.
    musicButtonStatus();
}

// ---- device keys ------------------------------------------------------------------------------

void VNToolbar::onBackKey() {
    // The item is passed on as if it had been tapped, without checking whether it is visible.
    if (eng::Node* item = getItemByTag(kBackKeyItemTag)) onMenuClick(item);
}

void VNToolbar::onMenuKey() {
    ENG_LOGD(kTag, "%s: %s", "keyMenuClicked", "android on menu button click.");
    const int64_t now = QXUtils::millisecond();
    // Refused presses leave the stored time alone, so the interval runs from the last accepted
    // one: after a press at 5000, one at 5600 is ignored and one at 6100 goes through.
    if (now - g_lastMenuKeyTime < kMenuKeyInterval) return;
    g_lastMenuKeyTime = now;
    QXUtils::callaction_void(kQXActionQuitPrompt, "");
}

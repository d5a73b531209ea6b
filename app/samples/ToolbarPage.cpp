/*
 * Shows two popup menus, one at the top left and one at the bottom right, and a cat that acts out
 * what was tapped. makeMenu builds both from lists of tags and pictures, and registers their items
 * under script keys. A tap reaches the handler given to that menu, which plays a sound, picks a
 * case by the sender's tag, writes a note and changes the cat's motion. The cat may be missing;
 * the menus may not.
 */
#include "app/samples/ToolbarPage.h"

#include "engine/core/Director.h"
#include "framework/QXSprite.h"
#include "framework/skeleton/QXSkeletonAnimation.h"
#include "host/QXUtils.h"
#include "widgets/toolbar/VNPopupMenu.h"

namespace tpsamples {

namespace {

constexpr int kHome = VNToolbar::kBackKeyItemTag;
constexpr int kMusic = VNToolbar::kMusicItemTag;
constexpr int kCamera = 109;
// The corner menu's home has a tag of its own, while the first menu's home uses the toolbar's back
// key tag.
constexpr int kHubHome = 107;
constexpr int kMoreGames = 125;
constexpr int kMenuPriority = -127;
constexpr float kButtonSize = 90.0f;  // the menu pictures of the pack
constexpr float kBarHeight = 56.0f;   // the catalogue's bar above the page
constexpr float kMargin = 10.0f;

}  // namespace

ToolbarPage* ToolbarPage::create() { return eng::createAutoreleased<ToolbarPage>(); }

bool ToolbarPage::init() {
    if (!initPage("Tap a menu: its buttons fold out towards the middle",
                  "music mutes music and sounds  -  back key: home  -  menu key: quit?")) {
        return false;
    }
    const eng::Size win = eng::Director::instance().getWinSize();
    const eng::Vec2 origin = eng::Director::instance().getVisibleOrigin();
    const float s = controlScale();

    _cat = QXSkeletonAnimation::createWithFile("rigs/cat.json", "rigs/cat.atlas");
    // A cat that cannot be loaded is left out, and cat() then does nothing.
    if (_cat) {
        _cat->setPosition(win.width * 0.5f, 130);
        _cat->setScale(1.3f);
        _cat->skeleton().setSkin("cap");
        _cat->skeleton().setSlotsToSetupPose();
        addChild(_cat);
        cat("idle");
    }

    // The point is the top left corner of the main button, just below the catalogue's bar: with a
    // visible origin of 0 in a window 1024 x 768 it is (10, 702).
    _menu = makeMenu({origin.x + kMargin, win.height - origin.y - kBarHeight - kMargin}, "popup-",
                     {{kHome, "button/home.png"}}, {{kMusic, "button/music_on.png"}, {kCamera, "button/camera.png"}},
                     qxevent_node_selector(ToolbarPage::onMenuButton));
    // Here the button's size is taken off too, because the point is still its top left corner.
    // With a scale of 1 and the same window it is (924, 100), so the button covers 924 to 1014
    // across and 10 to 100 up, a margin of 10 from both edges.
    _corner = makeMenu({win.width - origin.x - kMargin - kButtonSize * s, origin.y + kMargin + kButtonSize * s},
                       "corner-", {{kCamera, "button/camera.png"}, {kHubHome, "button/home.png"}},
                       {{kMoreGames, "button/moregame.png"}}, qxevent_node_selector(ToolbarPage::onCornerButton));
    // Both menus are required: if either is null, the page fails.
    return _menu && _corner;
}

VNPopupMenu* ToolbarPage::makeMenu(eng::Vec2 at, const char* keyPrefix,
                                   const std::vector<std::pair<int, const char*>>& row,
                                   const std::vector<std::pair<int, const char*>>& column,
                                   SEL_QXEventNodeHandler handler) {
    VNPopupMenu* menu = VNPopupMenu::create(this, handler);
    if (!menu) return nullptr;
    const float s = controlScale();
    const std::string prefix = keyPrefix;
    auto add = [&](int tag, const char* file, const char* key) {
        // The items all start at the same point, stacked on the main button; the tag lists set
        // below tell the menu which way to fold them out. An item that cannot be made gets no key,
        // but its tag still goes into the list.
        if (QXSprite* item = menu->addSpriteMenuItem(file, at.x, at.y, tag, s, nullptr, nullptr, 0, kMenuPriority)) {
            item->setAnchorPoint({0.0f, 1.0f});
            addKey(prefix + key, item);
        }
    };
    // Both home tags share one word, and the prefix keeps the menus apart: "popup-home" and
    // "corner-home". A tag without a case becomes "more", so a second such item in one menu would
    // need a case of its own to get a distinct key.
    auto keyOf = [](int tag) {
        switch (tag) {
            case kHome: case kHubHome: return "home";
            case kMusic: return "music";
            case kCamera: return "camera";
            default: return "more";
        }
    };
    add(VNToolbar::kMainItemTag, "button/menu.png", "main");
    std::vector<int> rowTags, columnTags;
    for (const auto& [tag, file] : row) {
        add(tag, file, keyOf(tag));
        rowTags.push_back(tag);
    }
    for (const auto& [tag, file] : column) {
        add(tag, file, keyOf(tag));
        columnTags.push_back(tag);
    }
    menu->setMusicButtonFile("button/music_on.png", "button/music_off.png");
    // The main button's tag is in neither list, as it is the one that stays put while the others
    // fold out.
    menu->setHorizontalItemTags(rowTags);
    menu->setVerticalItemTags(columnTags);
    addChild(menu, 999);
    return menu;
}

void ToolbarPage::cat(const char* motion) {
    if (!_cat) return;
    // The motion goes on track 0 and the blink on track 1, so a new motion replaces the last one
    // while the eyes keep blinking.
    _cat->playAnimation(motion, true, 0);
    _cat->playAnimation("blink", true, 1);
}

void ToolbarPage::onMenuButton(eng::Node* sender) {
    QXUtils::playEffect("button");
    switch (sender ? sender->getTag() : 0) {
        case VNToolbar::kMainItemTag:
            // The state is read as it is after the tap, so the note is right only if the menu
            // switches before it calls this handler.
            note(_menu->isOpened() ? "menu opened" : "menu closed");
            cat(_menu->isOpened() ? "wave" : "idle");
            break;
        case kMusic:
            // Nothing is muted here: the case reads the current mute state and reports it.
            note(QXUtils::getIsBGMusicMute() ? "music and sounds off" : "music and sounds on");
            cat(QXUtils::getIsBGMusicMute() ? "sad" : "cheer");
            break;
        case kHome:
            note("home");
            cat("hop");
            break;
        case kCamera:
            note("camera");
            cat("cheer");
            break;
        default:
            break;
    }
}

// The corner menu needs its own handler because the main and camera tags occur in both menus, and
// the sender's tag alone would not tell which one was tapped.
void ToolbarPage::onCornerButton(eng::Node* sender) {
    QXUtils::playEffect("button");
    switch (sender ? sender->getTag() : 0) {
        case VNToolbar::kMainItemTag:
            note(_corner->isOpened() ? "corner menu opened" : "corner menu closed");
            cat(_corner->isOpened() ? "wave" : "idle");
            break;
        case kCamera:
            note("corner camera");
            cat("cheer");
            break;
        case kHubHome:
            note("corner home");
            cat("hop");
            break;
        case kMoreGames:
            note("more games");
            cat("run");
            break;
        default:
            break;
    }
}

}  // namespace tpsamples

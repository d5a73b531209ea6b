/*
 * Builds the hub, a map that can be dragged and zoomed, whose placeholder nodes are covered by
 * animated skeletons and act as buttons for the games. A tap on a facility opens a priced prompt;
 * its OK button takes the coins from the purse, closes a curtain and hands over to the loading
 * scene. The layer does not survive that trip, so the map's place and scale and the number of the
 * loading picture wait in the shared ConfigManager, and the next hub reads them to look as it was
 * left. The map has to be built first, because skeletons, star displays and click handlers all
 * find their nodes in it by key. On the way back from a game the curtain opens once the scene
 * transition has finished, and a pending reward then flies into the coin display.
 */
#include "game/hub/Ground.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/actions/CompositeActions.h"
#include "engine/actions/Ease.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/base/Log.h"
#include "engine/base/Runtime.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/io/UserDefaults.h"
#include "engine/render/TextureCache.h"
#include "engine/render/nodes/Sprite.h"
#include "engine/render/particles/ParticleSystem.h"
#include "engine/render/text/Label.h"
#include "framework/QXSprite.h"
#include "framework/skeleton/QXSkeletonAnimation.h"
#include "framework/skeleton/QXSkeletonDataCache.h"
#include "game/common/Common.h"
#include "game/gold/Gold.h"
#include "game/hub/QXSkeletonAnimationEx.h"
#include "host/HostSettings.h"
#include "host/QXUtils.h"
#include "layouts/QXLayerJsonEx.h"
#include "widgets/dialog/VNModalDialog.h"
#include "widgets/snapshot/VNSnapshotLayer.h"
#include "widgets/toolbar/VNPopupMenu.h"
#include "widgets/toolbar/VNToolbar.h"
#include "game/common/ScreenScale.h"

namespace {

constexpr const char* kTag = "QXUtils";
// Used in both directions: facilityNumberOfKey strips it from a map key, initSkeleton puts it in
// front of a number to build the star keys.
constexpr const char* kFacilityPrefix = "facilities";

// Holds the functions that create the neighbouring scenes, so the hub does not depend on their
// classes. A route that was never set is an empty function, which goTo turns into a log line.
struct Routes {
    Ground::SceneRoutes routes;
};
eng::RuntimeSlot<Routes> g_routes("Ground scene routes", eng::RuntimeRank::kGame + 50);

// TO_SCALE_HEIGHT: the visible height over the design height.
float scaleHeight() { return visibleHeightScale(); }

// The facility number in a key "facilities007..." (its three digits), or -1.
int facilityNumberOfKey(const char* key) {
    // What follows the three digits is not looked at, so "facilities003_star" gives 3 just as
    // "facilities003" does. Fewer than three digits, another prefix or a null key gives -1.
    const size_t n = std::strlen(kFacilityPrefix);
    if (!key || std::strncmp(key, kFacilityPrefix, n) != 0) return -1;
    int number = 0;
    int digits = 0;
    // Reads at most three digits: for "007" the number goes 0, 0, 7. The digit count is kept apart
    // from the value because leading zeros leave no trace in the number.
    for (const char* p = key + n; *p >= '0' && *p <= '9' && digits < 3; ++p, ++digits) number = number * 10 + (*p - '0');
    return digits == 3 ? number : -1;
}

// The inverse of the parsing above: 7 becomes "007". It also builds the keys of the loading
// pictures, such as "layer_003". Sixteen characters hold any 32-bit int, sign and terminator
// included.
std::string threeDigits(int n) {
    char text[16];
    std::snprintf(text, sizeof text, "%03d", n);
    return text;
}

}  // namespace

// ---- the facilities ---------------------------------------------------------------------------

const std::vector<Ground::Facility>& Ground::facilities() {
    // Each row gives the number, the game, the key of the placeholder in the map, the two skeleton
    // files and the animation to play. The door is a row so that it gets a skeleton like the
    // stalls; its number 0 keeps it out of facilityWithNumber, and its clicks go to the title
    // scene, not to the game in its row. The list is built once and never changed, so pointers
    // into it stay valid.
    static const std::vector<Facility> list = {
        {1, GAME_CAMERA, "facilities001", "camera.json", "camera.atlas", "camera"},
        {2, GAME_LUCKY_WHEEL, "facilities002", "mapdazhuanpan.json", "mapdazhuanpan.atlas", "animation"},
        {3, GAME_WATER_RACE, "facilities003", "waterGun.json", "waterGun.atlas", "waterGun"},
        {4, GAME_BASKETBALL, "facilities004", "lanQiuJi.json", "lanQiuJi.atlas", "animation"},
        {5, GAME_SHOOTING, "facilities005", "shooting.json", "shooting.atlas", "shooting"},
        {6, GAME_RING_BELL, "facilities006", "sinkerLight.json", "sinkerLight.atlas", "linght"},
        {7, GAME_RACING, "facilities007", "racing.json", "racing.atlas", "racing"},
        {8, GAME_SKEET, "facilities008", "skeet.json", "skeet.atlas", "skeet"},
        {9, GAME_MOLE_ATTACK, "facilities009", "moleAttack.json", "moleAttack.atlas", "moleAttack"},
        {10, GAME_BASEBALL, "facilities010", "baseball.json", "baseball.atlas", "baseball"},
        {11, GAME_MAGIC_HAT, "facilities011", "magicHat.json", "magicHat.atlas", "magicHat"},
        {0, GAME_SHOOTING, "door", "door.json", "door.atlas", "door"},
    };
    return list;
}

// Numbers below 1 are refused before the search, which covers both the -1 of a key that did not
// parse and the 0 of the door. A number with no row gives null too.
const Ground::Facility* Ground::facilityWithNumber(int number) {
    if (number < 1) return nullptr;
    for (const Facility& f : facilities())
        if (f.number == number) return &f;
    return nullptr;
}

// These are the facilities whose prompt shows a reward; 1, 2 and 6 are left out here and have
// their own cases in onClickFacilities. Each number must have a row in facilities(), because
// initSkeleton uses the row found without testing it for null.
const std::vector<int>& Ground::starFacilities() {
    static const std::vector<int> list = {3, 4, 5, 7, 8, 9, 10, 11};
    return list;
}

void Ground::setSceneRoutes(SceneRoutes routes) { g_routes.get().routes = std::move(routes); }

// A route that is empty or returns no scene leaves the hub running and writes a log line, in which
// the text of what is used. A fade of 0 swaps the scenes directly, which suits a screen already
// covered by the curtain.
void Ground::goTo(const std::function<eng::Scene*()>& route, const char* what, float fadeSeconds) {
    eng::Scene* next = route ? route() : nullptr;
    if (!next) {
        ENG_LOGD(kTag, "%s: %s", "Ground", (std::string("no scene to go to: ") + what).c_str());
        return;
    }
    if (fadeSeconds > 0.0f) QXUtils::showScene(next, fadeSeconds);
    else eng::Director::instance().replaceScene(next);
}

// ---- creation ---------------------------------------------------------------------------------

eng::Scene* Ground::scene() {
    // If the layer cannot be created the caller still gets a scene, just an empty one.
    eng::Scene* scene = eng::Scene::create();
    Ground* layer = Ground::create();
    if (layer) scene->addChild(layer);
    return scene;
}

// A layer whose init fails has not been handed to the autorelease pool yet, so it is deleted here.
// One that succeeds is left to the pool and lives on through the parent that takes it.
Ground* Ground::create() {
    auto* layer = new Ground();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

Ground::~Ground() = default;

// Only a failing base class makes this return false. The map, the curtain, the coin display and
// the menus may each be missing; the code that uses them tests for null and the rest of the hub
// goes on working.
bool Ground::init() {
    if (!QXLayer::init()) return false;
    // Seeds the generator from the clock; onClickPopPrompt draws the loading picture from it.
    QXUtils::randomSeed(static_cast<long>(QXUtils::millisecond()));
    // The map and its skeletons load the variant the view asks for, like every
    // other picture, although they are shown up to 1.7 times their size: the
    // @2x map (5600 x 3200 points, its tiles and the two stall atlases) is
    // four times the memory, some 110 MB of textures instead of 27, more than
    // the whole game's budget.
    initSceneJson();
    initSkeleton();
    coinDisplay = Gold::create();
    if (coinDisplay) addChild(coinDisplay, kCoinDisplayZ);
    initPopupMenu();
    initSnapshotLayer();
    initClickEvent();
    onPlayStartAni();
    return true;
}

void Ground::initSceneJson() {
    ConfigManager* config = ConfigManager::sharedConfigManager();
    const eng::Director& director = eng::Director::instance();
    const eng::Vec2 origin = director.getVisibleOrigin();
    const eng::Size win = director.getWinSize();
    const float margin = kMapMargin * scaleHeight();

    map = QXLayerJsonEx::create(kMapFile);
    if (map) {
        map->setScale(config->mapScale);
        // With the anchor in the bottom-left corner, the map's position is that corner. The limits
        // in onMapWillMoveTo and onMapTouchEnded are worked out on this basis.
        map->setAnchorPoint({0, 0});
        // A position of exactly (0, 0) in the config counts as "nothing saved yet": the map then
        // starts one margin beyond the visible corner, so that there is room to drag it both ways.
        // Otherwise it goes back to where onMoveCurtainMid stored it.
        if (config->mapPosition == eng::Vec2(0, 0)) map->setPosition(origin.x - margin, origin.y - margin);
        else map->setPosition(config->mapPosition);
        map->noClickMoveEffect();
        map->setTouchDelegatePriority(kMapTouchPriority);
        // Neither the map nor the facilities swallow touches, so one touch may reach both and a
        // drag can begin on top of a stall.
        map->setTouchDelegateSwallows(false);
        map->setMoveAble(true);
        map->setRelativeMove(true);
        map->setMultiTouchScaleAble(true);
        map->setMinMultiTouchScale(kMinMapScale);
        map->setMaxMultiTouchScale(kMaxMapScale);
        map->setOnTouchAble(this, qxevent_selector(Ground::onMapTouchAble));
        map->setOnWillMoveTo(this, qxevent_bool_selector(Ground::onMapWillMoveTo));
        map->setOnTouchEnded(this, qxevent_selector(Ground::onMapTouchEnded));
        addChild(map);
    } else {
        ENG_LOGD(kTag, "%s: %s", "initSceneJson", "no map: the hub shows an empty ground");
    }

    curtain = eng::Sprite::create(kCurtainFile);
    if (curtain) {
        // Until it is needed the curtain waits at its parking place, at half the window's height.
        // Without its picture the hub still works: games are then entered with no curtain.
        curtain->setScale(kCurtainScale);
        curtain->setPosition(kCurtainParkedX, win.height * 0.5f);
        addChild(curtain, kCurtainZ);
    }
}

// Goes through the nodes of the map instead of the facility table, so every node whose key starts
// with a facility number reacts to a tap, whatever its suffix. Nodes that are neither that nor the
// door, or that are not a QXBase, are skipped.
void Ground::initClickEvent() {
    if (!map) return;
    for (int i = 0; i < map->getSubNodeCount(); ++i) {
        const char* key = map->getSubKeyByIndex(i);
        const bool door = key && std::strcmp(key, "door") == 0;
        const int number = facilityNumberOfKey(key);
        if (!door && number < 0) continue;
        QXBase* base = QXBase::convertToQXBase(map->getSubNodeByIndex(i));
        if (!base) continue;
        base->setClickAble(true);
        base->noClickMoveEffect();
        base->setTouchDelegatePriority(kFacilityTouchPriority);
        base->setTouchDelegateSwallows(false);
        // Needed because creatSkeletonIntoLayer hides the placeholders. The skeleton is what the
        // player sees, while the hidden node beneath it still takes the tap.
        base->setInvisibleTouchAble(true);
        if (door) {
            base->setOnClick(this, qxevent_selector(Ground::onClickGroundDoor));
        } else {
            // The tag is a float; small whole numbers such as these survive the way there and back
            // exactly, and onClickFacilities casts the tag to int to find the facility.
            base->setUserTag(static_cast<float>(number));
            base->setOnClick(this, qxevent_selector(Ground::onClickFacilities));
        }
    }
}

// The door's skeleton comes from the same table as the stalls. The star displays need keys of
// their own, for example "facilities003_star" for facility 3.
void Ground::initSkeleton() {
    for (const Facility& f : facilities()) creatSkeletonIntoLayer(f.key, f.json, f.atlas, false);
    for (int number : starFacilities()) {
        const Facility* f = facilityWithNumber(number);
        const std::string key = std::string(kFacilityPrefix) + threeDigits(number) + "_star";
        creatSkeletonStarIntoLayer(key.c_str(), "starFlash.json", "starFlash.atlas", f->game);
    }
}

// The skeleton takes over the placeholder's position, scale, parent and drawing order, so the
// layout file decides where it appears. A missing placeholder is logged and skipped.
void Ground::creatSkeletonIntoLayer(const char* key, const char* json, const char* atlas, bool keepPlaceholder) {
    eng::Node* placeholder = map ? map->getSubNodeByKey(key) : nullptr;
    if (!placeholder || !placeholder->getParent()) {
        ENG_LOGD(kTag, "%s: %s", "creatSkeletonIntoLayer", (std::string("no placeholder ") + (key ? key : "")).c_str());
        return;
    }
    const std::string folder = kSkeletonFolder;
    QXSkeletonAnimation* skeleton = QXSkeletonAnimation::createWithFile(folder + json, folder + atlas);
    // Returning before the placeholder is hidden leaves the still picture of the stall on the map
    // when its skeleton cannot be loaded.
    if (!skeleton) return;
    skeleton->setPosition(placeholder->getPosition());
    skeleton->setScaleX(placeholder->getScaleX());
    skeleton->setScaleY(placeholder->getScaleY());
    placeholder->getParent()->addChild(skeleton, placeholder->getZOrder());
    placeholder->setVisible(keepPlaceholder);
    facilitySkeletons.emplace_back(key, skeleton);
}

// Differs from creatSkeletonIntoLayer in that the placeholder's scale is not copied, and the
// display is given its game and the level stored for it. These skeletons go into a list of their
// own, which onPlayStartAni runs through.
void Ground::creatSkeletonStarIntoLayer(const char* key, const char* json, const char* atlas, GAME_TYPE type) {
    eng::Node* placeholder = map ? map->getSubNodeByKey(key) : nullptr;
    if (!placeholder || !placeholder->getParent()) {
        ENG_LOGD(kTag, "%s: %s", "creatSkeletonStarIntoLayer", (std::string("no placeholder ") + (key ? key : "")).c_str());
        return;
    }
    const std::string folder = kSkeletonFolder;
    QXSkeletonAnimationEx* stars = QXSkeletonAnimationEx::createWithFileEx(folder + json, folder + atlas, 1.0f, false);
    if (!stars) return;
    stars->setPosition(placeholder->getPosition());
    stars->setGameType(type);
    // A game with no stored level counts as being at level 1.
    stars->setLevelId(eng::UserDefaults::instance().getInt(ConfigManager::getGameLevelKey(type), 1));
    placeholder->getParent()->addChild(stars, placeholder->getZOrder());
    placeholder->setVisible(false);
    starSkeletons.push_back(stars);
}

// Every star display is told the same three things: the config's current game, its level and
// whether it was completed. It must run after initSkeleton, which fills the list.
void Ground::onPlayStartAni() {
    ConfigManager* config = ConfigManager::sharedConfigManager();
    for (QXSkeletonAnimationEx* stars : starSkeletons)
        stars->playStarAni(config->getGameType(), config->getLevelId(), config->getGameComplete(), this);
}

// Searches the stalls and the door, but not the star displays, so a key like "facilities003_star"
// gives null, as does a facility whose skeleton failed to load.
QXSkeletonAnimation* Ground::getFacilitySkeleton(const std::string& key) const {
    for (const auto& [k, skeleton] : facilitySkeletons)
        if (k == key) return skeleton;
    return nullptr;
}

// ---- entering ---------------------------------------------------------------------------------

void Ground::onEnterTransitionDidFinish() {
    QXLayer::onEnterTransitionDidFinish();
    Common::stopAndPlayBgMusic(2);
    // What a game's warm-up put in the skeleton cache has no user once the
    // game has gone; the pages it holds are then unused textures too.
    QXSkeletonDataCache::getInstance()->removeUnusedSkeletonData();
    ENG_LOGD(kTag, "%s: %s", "onEnterTransitionDidFinish", "removeUnusedTextures...");
    eng::TextureCache::instance().removeUnusedTextures();

    ConfigManager* config = ConfigManager::sharedConfigManager();
    // The curtain opens only on the way back from a game. On any other entry it stays parked, the
    // map stays usable and no reward animation is started.
    if (config->getJumpType() == JUMP_GAME_TO_HUB && curtain) {
        if (config->checkAndSetShowCharBostLastTime(playStarAniLights)) Common::showChartBoost(false, false);
        // Taps would otherwise reach the stalls behind the closed curtain. The callback at the end
        // of the move switches the map on again.
        setMapEnabled(false);
        // The number was put in the config by onClickPopPrompt, since the hub that drew it is gone
        // by now.
        putLoadingPictureOnCurtain(config->loadingLayerNo);
        const eng::Size win = eng::Director::instance().getWinSize();
        curtain->stopAllActions();
        curtain->setPosition(win.width * 0.5f, win.height * 0.5f);
        QXUtils::playEffect("transition", false);
        // The curtain jumps to the middle first, then slides out to the right until its centre is
        // 850 points beyond the window. With a window 1024 wide it goes from x = 512 to x = 1874
        // in half a second.
        curtain->runAction(eng::Sequence::create({
            eng::MoveTo::create(0.5f, {win.width + 850.0f, win.height * 0.5f}),
            eng::CallFunc::create([this] {
                setMapEnabled(true);
                if (coinDisplay) coinDisplay->playAddGoldAni(map);
                // The picture moved onto the curtain is a child of it and goes here, before the
                // unused textures are dropped; while it was still attached its texture would count
                // as used.
                if (curtain) curtain->removeAllChildren();
                // The loading layout lent the curtain its picture; the rest of it
                // (five more pictures) has no use once the curtain is open, and
                // its pictures go from the texture cache with it.
                if (loadingLayout) {
                    loadingLayout->removeFromParent();
                    // Cleared so that putLoadingPictureOnCurtain builds a new layout next time.
                    // The old one has lost the picture that was moved out of it, and the pointer
                    // would be left dangling.
                    loadingLayout = nullptr;
                    eng::TextureCache::instance().removeUnusedTextures();
                }
            }),
        }));
    }
    // Each skeleton finds its animation name by comparing keys, not numbers, so the door starts as
    // well. This waits for the end of the transition, so until then the skeletons have not been
    // told to play.
    for (const auto& [key, skeleton] : facilitySkeletons) {
        for (const Facility& f : facilities())
            if (key == f.key) skeleton->playAnimation(f.animation, true, 0);
    }
}

void Ground::onExit() {
    // The layer holds its own reference to the dialog, so taking it out of the tree is not enough
    // to free it; the reference has to be given up too.
    if (popPrompt) popPrompt->removeFromParent();
    popPrompt = nullptr;
    QXLayer::onExit();
}

// The layout is loaded on first use and kept hidden behind everything, as it serves merely as a
// store of pictures. Number 3 picks "layer_003", which is moved, not copied, onto the curtain. A
// missing layout or picture leaves the curtain plain.
void Ground::putLoadingPictureOnCurtain(int number) {
    if (!curtain) return;
    if (!loadingLayout) {
        loadingLayout = QXLayerJson::create(kLoadingFile);
        if (!loadingLayout) return;
        loadingLayout->setVisible(false);
        addChild(loadingLayout, -10);
    }
    eng::Node* picture = loadingLayout->getSubNodeByKey("layer_" + threeDigits(number));
    // The picture may already be on the curtain from an earlier call, in which case there is
    // nothing to move.
    if (!picture || picture->getParent() == curtain) return;
    // Between leaving the layout and joining the curtain the picture has no parent. This reference
    // keeps it alive in that gap; without it removeFromParent could free it.
    eng::RefPtr<eng::Node> keep(picture);
    picture->removeFromParent();
    curtain->addChild(picture, 10);
}

// ---- the map ----------------------------------------------------------------------------------

bool Ground::checkSceneAllIn(const eng::Vec2& p) const {
    // Tells whether the map, placed at p, would cover the whole visible area. With no origin
    // offset, a window 1024 wide and a map 2800 wide anchored at its left edge, x = -100 gives the
    // edges -100 and 2700 and passes, while x = 10 leaves a strip of 10 points bare and fails.
    // Without a map the answer is false.
    if (!map) return false;
    const eng::Director& director = eng::Director::instance();
    const eng::Vec2 o = director.getVisibleOrigin();
    const eng::Size win = director.getWinSize();
    const float mw = map->getContentSize().width * map->getScaleX();
    const float mh = map->getContentSize().height * map->getScaleY();
    const eng::Vec2 a = map->getAnchorPoint();
    const float left = p.x - a.x * mw;
    const float right = p.x + (1.0f - a.x) * mw;
    const float bottom = p.y - a.y * mh;
    const float top = p.y + (1.0f - a.y) * mh;
    return left <= o.x && bottom <= o.y && right >= win.width - o.x && top >= win.height - o.y;
}

// The event carries the position proposed for the map, not that of the finger. The method limits
// it, moves the map itself and then returns false on every path, so that the proposed position is
// not applied on top.
bool Ground::onMapWillMoveTo(eng::Node*, void* data) {
    auto* e = static_cast<QXTouchEvent*>(data);
    if (!map || !e) return false;
    const eng::Director& director = eng::Director::instance();
    const eng::Vec2 o = director.getVisibleOrigin();
    const eng::Size win = director.getWinSize();
    const float mw = map->getContentSize().width * map->getScaleX();
    const float mh = map->getContentSize().height * map->getScaleY();
    eng::Vec2 p(e->x, e->y);
    // The upper limits keep the bottom and left edges from coming inside the view, the lower ones
    // the top and right edges. With no origin offset, a window 768 high and a map 1600 high, y may
    // run from -832 to 0: a proposed 20 becomes 0, a proposed -900 becomes -832. The limits depend
    // on the current scale, so they are worked out afresh on each move.
    if (p.y > o.y) p.y = o.y;
    if (p.y < win.height - o.y - mh) p.y = win.height - o.y - mh;
    if (p.x > o.x) p.x = o.x;
    if (p.x < win.width - mw) p.x = win.width - mw;
    // If zooming out has made the map smaller than the view, no position can meet both limits. The
    // test then fails and the map stays where it is.
    if (checkSceneAllIn(p)) map->setPosition(p);
    return false;
}

// Lets the map spring back by one margin when it is released at the end of its travel. With a
// margin of 60, a map resting at y = 0 goes to -60 and one resting at -832 goes to -772; each axis
// is handled by itself.
void Ground::onMapTouchEnded(eng::Node*, void*) {
    if (!map) return;
    const eng::Director& director = eng::Director::instance();
    const eng::Vec2 o = director.getVisibleOrigin();
    const eng::Size win = director.getWinSize();
    const float mw = map->getContentSize().width * map->getScaleX();
    const float mh = map->getContentSize().height * map->getScaleY();
    const float margin = kMapMargin * scaleHeight();
    const eng::Vec2 at = map->getPosition();
    eng::Vec2 target = at;
    // Comparing floats for equality works here because onMapWillMoveTo assigns the results of
    // these same expressions when it stops the map at a limit. A change to one formula must be
    // made in both methods, or the spring no longer triggers.
    if (at.y == o.y) target.y = o.y - margin;
    else if (at.y == win.height - o.y - mh) target.y = at.y + margin;
    if (at.x == o.x) target.x = o.x - margin;
    else if (at.x == win.width - mw) target.x = at.x + margin;
    // Nothing happens for a map released away from its limits, nor when springing back on one side
    // would uncover the other.
    if (target != at && checkSceneAllIn(target)) {
        // An earlier spring may still be running, and two moves at once would pull the map to
        // different places.
        map->stopAllActions();
        map->runAction(eng::MoveTo::create(kBounceSeconds, target));
    }
}

void Ground::onMapTouchAble(eng::Node*, void*) {
    if (popupMenu && popupMenu->isOpened()) popupMenu->closeMenu(true, false);
}

void Ground::setMapEnabled(bool enabled) {
    // The map is switched off while a dialog, the opening curtain or a screenshot is in front of
    // it, and the handler that ends each of these switches it on again. After a payment it stays
    // off, because the scene is about to be left.
    if (map) map->setEnabled(enabled, true);
}

// ---- facilities -------------------------------------------------------------------------------

void Ground::onClickFacilities(eng::Node* node, void*) {
    QXBase* base = QXBase::convertToQXBase(node);
    if (!base || !map) return;
    QXUtils::playEffect("popup", false);
    // The burst removes itself when it has finished, so it is held through a weak reference, which
    // then yields null. Tapping quickly replaces the running burst and does not pile up several.
    if (eng::ParticleSystem* old = fireworks.lock().get()) old->removeFromParent();
    if (eng::ParticleSystem* burst = eng::ParticleSystem::create(kFireworksFile)) {
        burst->setAutoRemoveOnFinish(true);
        const eng::Vec2 p = node->getPosition();
        // The burst starts half the scaled height below the node's position: at y = 400, with a
        // height of 200 and a scale of 1.5, that is y = 250.
        burst->setPosition(p.x, p.y - node->getContentSize().height * node->getScaleY() * 0.5f);
        map->addChild(burst, kFireworksZ);
        fireworks = burst;
    }

    const int number = static_cast<int>(base->getUserTag());
    const Facility* f = facilityWithNumber(number);
    if (!f) return;
    // Tested before anything is written to the config, so a game that is not available leaves the
    // choice and the prices there untouched and can never be charged for.
    if (!ConfigManager::isGameSceneRegistered(f->game)) {
        showComingSoon(number);
        return;
    }
    ConfigManager* config = ConfigManager::sharedConfigManager();
    // The chosen game must be in the config before the prompt opens: when OK is tapped,
    // getIntoSceneAdmission goes by the config's game type and not by the stall that was tapped.
    config->gotoNextGameSceneBefore(1, f->game);
    // The photo booth has a fixed price, the wheel and the bell are priced by a named area, and
    // none of the three shows a reward. All other games take price and reward from their level 1
    // settings.
    switch (number) {
        case 1:
            initPopPrompt(kPhotoBoothAdmission, 0, false);
            break;
        case 2:
            initPopPrompt(config->getAdmissionFromConfigWithArea("A", GAME_LUCKY_WHEEL), 0, false);
            break;
        case 6:
            initPopPrompt(config->getAdmissionFromConfigWithArea("lv.1", GAME_RING_BELL), 0, false);
            break;
        default: {
            const int price = config->getAdmissionFromConfig(1, f->game);
            config->setGameAdmission(price);
            initPopPrompt(price, config->getRewardFromConfig(1, f->game), true);
            break;
        }
    }
}

// Works out the price again from the config's game, with the same cases as onClickFacilities. The
// two must agree, because onClickPopPrompt compares the purse with this price but takes away the
// one shown in the prompt. If this gave 10 and the prompt 20, a purse of 15 would pass the test
// and end at 0.
int Ground::getIntoSceneAdmission() {
    ConfigManager* config = ConfigManager::sharedConfigManager();
    switch (config->getGameType()) {
        case GAME_LUCKY_WHEEL:
            return config->getAdmissionFromConfigWithArea("A", GAME_LUCKY_WHEEL);
        case GAME_CAMERA:
            return kPhotoBoothAdmission;
        case GAME_RING_BELL:
            return config->getAdmissionFromConfigWithArea("lv.1", GAME_RING_BELL);
        default:
            return config->getAdmissionFromConfig(1, config->getGameType());
    }
}

// Any dialog still open is removed first, so there is at most one. If the layout or the dialog
// cannot be created the method returns before the map is switched off, and the hub stays usable.
void Ground::initPopPrompt(int price, int reward, bool withReward) {
    if (popPrompt) popPrompt->removeFromParent();
    popPrompt = nullptr;
    popPromptLayout = QXLayerJson::create(withReward ? kChallengeFile : kChallengeNoRewardFile);
    if (!popPromptLayout) return;
    // Remembered until OK is tapped; this is the amount then taken from the purse.
    admission = price;
    const eng::Size win = eng::Director::instance().getWinSize();
    popPromptLayout->setAnchorPoint({0.5f, 0.5f});
    popPromptLayout->setPosition(win.width * 0.5f, win.height * 0.5f);
    popPrompt = eng::RefPtr<VNModalDialog>(VNModalDialog::create(popPromptLayout));
    if (!popPrompt) return;
    // "close" gets tag 1 and "ok" gets tag 2, which is how onClickPopPrompt tells them apart. The
    // counter goes up even when a button is missing, so "ok" keeps its 2 in a layout without
    // "close".
    int tag = 1;
    for (const char* key : {"close", "ok"}) {
        if (QXBase* button = QXBase::convertToQXBase(popPromptLayout->getSubNodeByKey(key))) {
            button->setClickAble(true);
            button->setUserTag(static_cast<float>(tag));
            button->setTouchDelegatePriority(kPopupTouchPriority);
            button->setTouchDelegateSwallows(true);
            button->setOnClick(this, qxevent_selector(Ground::onClickPopPrompt));
        }
        ++tag;
    }
    if (eng::Label* label = popPromptLayout->getSubLabelByKey("admission")) label->setString(std::to_string(price));
    if (withReward)
        if (eng::Label* label = popPromptLayout->getSubLabelByKey("reward")) label->setString(std::to_string(reward));
    addChild(popPrompt.get(), kPopupZ);
    popPrompt->show(1);
    setMapEnabled(false);
}

void Ground::onClickPopPrompt(eng::Node* node, void*) {
    QXBase* base = QXBase::convertToQXBase(node);
    if (!base || !popPrompt) return;
    QXUtils::playEffect("button", false);
    const int tag = static_cast<int>(base->getUserTag());
    if (tag == 1) {
        popPrompt->close(false);
        // The map comes back 0.6 s after the dialog is told to close, so taps in that interval
        // open nothing.
        scheduleOnce(&Ground::onClosePopPrompt, 0.6f);
        return;
    }
    if (tag != 2) return;
    // Checked before anything is taken. Having exactly the price is enough: 20 coins pay an
    // admission of 20 and leave 0. With too few, the map is switched on at once and a message says
    // why.
    if (Gold::getTotalGold() < getIntoSceneAdmission()) {
        popPrompt->close(false);
        setMapEnabled(true);
        QXUtils::showMessage(kNotEnoughCoins);
        return;
    }
    // Without this a second tap on OK during the curtain's delay would pay the admission twice.
    base->setEnabled(false, true);
    setMapEnabled(false);
    // Paid: the curtain closes on the way into the game, and nothing leaves
    // the hub meanwhile (a trip to the title then would also run the
    // curtain's end on the title, into a loading scene with no game to go to).
    enteringGame = true;
    Gold::subGold(admission);
    // The pictures are numbered from 1, so a draw of 0 gives "layer_001" and a draw of 5 gives
    // "layer_006". The number also goes into the config for the hub that is built after the game.
    loadingLayerNo = 1 + static_cast<int>(QXUtils::randomInt(6));
    ConfigManager::sharedConfigManager()->loadingLayerNo = loadingLayerNo;
    putLoadingPictureOnCurtain(loadingLayerNo);
    // The admission has been paid by now, so a missing curtain must not stop the trip; the last
    // step is simply run at once.
    if (!curtain) {
        onMoveCurtainMid();
        return;
    }
    const eng::Size win = eng::Director::instance().getWinSize();
    curtain->stopAllActions();
    // The opening in onEnterTransitionDidFinish leaves the curtain past the right edge, so it is
    // put back to its parking place and closes from there.
    curtain->setPosition(kCurtainParkedX, win.height * 0.5f);
    // The loading scene follows about 1.7 s after the tap: a pause of 1.0 s, the move of 0.5 s,
    // begun together with its sound, and 0.2 s at rest with the screen covered.
    curtain->runAction(eng::Sequence::create({
        eng::DelayTime::create(1.0f),
        eng::CallFunc::create([] { QXUtils::playEffect("transition", false); }),
        eng::MoveTo::create(0.5f, {win.width * 0.5f, win.height * 0.5f}),
        eng::DelayTime::create(0.2f),
        eng::CallFunc::create(this, &Ground::onMoveCurtainMid),
    }));
}

void Ground::onClosePopPrompt(float) { setMapEnabled(true); }

// Uses the same dialog slot as the price prompt, so one replaces the other. The buttons need no
// tags because both do the same thing, and the stored admission is left alone since nothing can be
// bought here.
void Ground::showComingSoon(int) {
    if (popPrompt) popPrompt->removeFromParent();
    popPrompt = nullptr;
    popPromptLayout = QXLayerJson::create(kComingSoonFile);
    if (!popPromptLayout) return;
    const eng::Size win = eng::Director::instance().getWinSize();
    popPromptLayout->setAnchorPoint({0.5f, 0.5f});
    popPromptLayout->setPosition(win.width * 0.5f, win.height * 0.5f);
    popPrompt = eng::RefPtr<VNModalDialog>(VNModalDialog::create(popPromptLayout));
    if (!popPrompt) return;
    for (const char* key : {"close", "ok"}) {
        if (QXBase* button = QXBase::convertToQXBase(popPromptLayout->getSubNodeByKey(key))) {
            button->setClickAble(true);
            button->setTouchDelegatePriority(kPopupTouchPriority);
            button->setTouchDelegateSwallows(true);
            button->setOnClick(this, qxevent_selector(Ground::onClickComingSoon));
        }
    }
    addChild(popPrompt.get(), kPopupZ);
    popPrompt->show(1);
    setMapEnabled(false);
}

void Ground::onClickComingSoon(eng::Node*, void*) {
    if (!popPrompt) return;
    QXUtils::playEffect("button", false);
    popPrompt->close(false);
    scheduleOnce(&Ground::onClosePopPrompt, 0.6f);
}

void Ground::onMoveCurtainMid() {
    ConfigManager* config = ConfigManager::sharedConfigManager();
    // The jump type, position and scale have to be stored before goTo, which creates the next
    // scene and gives this layer up. initSceneJson of the next hub reads the position and scale.
    config->setJumpType(JUMP_HUB_TO_GAME);
    if (map) {
        config->mapPosition = map->getPosition();
        config->mapScale = map->getScale();
    }
    goTo(g_routes.get().routes.loading, "loading", 0.0f);
}

void Ground::onClickGroundDoor(eng::Node*, void*) {
    // Once the admission is paid the door is dead, and as the test comes before the sound, the tap
    // is silent too.
    if (enteringGame) return;
    QXUtils::playEffect("button", false);
    goTo(g_routes.get().routes.title, "title", 0.5f);
}

// ---- menu, toolbar and screenshot ---------------------------------------------------------------

void Ground::initPopupMenu() {
    const eng::Director& director = eng::Director::instance();
    const eng::Vec2 o = director.getVisibleOrigin();
    const eng::Size win = director.getWinSize();
    const float s = scaleHeight();
    // The top-left corner of the visible area, 10 points inside: (10, 758) in a window of 1024 x
    // 768 with no offset. All items of the menu start on this one point, and since their anchor is
    // the top-left corner they line up there whatever their sizes.
    const eng::Vec2 at(o.x + 10.0f, win.height - 10.0f - o.y);

    popupMenu = VNPopupMenu::create(this, qxevent_node_selector(Ground::onButtonClick));
    if (popupMenu) {
        const struct {
            int tag;
            const char* file;
        } items[] = {{VNToolbar::kMainItemTag, "button/menu.png"},
                     {kHomeTag, "button/home.png"},
                     {VNToolbar::kMusicItemTag, "button/music_on.png"},
                     {kCameraTag, "button/camera.png"}};
        for (const auto& item : items) {
            if (QXSprite* sprite =
                    popupMenu->addSpriteMenuItem(item.file, at.x, at.y, item.tag, s, nullptr, nullptr, 0, kMenuTouchPriority))
                sprite->setAnchorPoint({0.0f, 1.0f});
        }
        popupMenu->setMusicButtonFile("button/music_on.png", "button/music_off.png");
        popupMenu->setHorizontalItemTags(std::vector<int>{kHomeTag});
        popupMenu->setVerticalItemTags(std::vector<int>{VNToolbar::kMusicItemTag, kCameraTag});
        eng::Node* main = popupMenu->getItemByTag(VNToolbar::kMainItemTag);
        // The height of the main button as drawn, plus a gap of 10 points. A button 80 high gives
        // 90, so the more games button rests at y = 668 below a menu at 758. Without a main button
        // the step is 0 and both share one place.
        const float step = main ? main->getBoundingBox().size.height + 10.0f : 0.0f;
        moreGamesHome = eng::Vec2(at.x, at.y - step);
        if (QXSprite* more = popupMenu->addSpriteMenuItem("button/moregame.png", moreGamesHome.x, moreGamesHome.y,
                                                          kMoreGamesTag, s, nullptr, nullptr, 0, kMenuTouchPriority)) {
            more->setAnchorPoint({0.0f, 1.0f});
            // The button is hidden and disabled but stays in the menu, so moveMoreGameButton still
            // finds it and moves it along unseen.
            if (!QXUtils::isMoreGameEnabled()) {
                more->setVisible(false);
                more->setEnabled(false, false);
            }
        }
        addChild(popupMenu, kMenuZ);
    }

    // Carries the back key into onButtonClick under its own tag, where it takes the same path as
    // the home button.
    toolbar = VNToolbar::create(this, qxevent_node_selector(Ground::onButtonClick));
    if (toolbar) {
        // Only the back key reaches it; hidden, it costs no drawing.
        if (QXSprite* back = toolbar->addSpriteMenuItem("base/none.png", 0.0f, 0.0f, VNToolbar::kBackKeyItemTag, 1.0f,
                                                        nullptr, nullptr, 0, kToolbarTouchPriority))
            back->setVisible(false);
        addChild(toolbar);
    }
}

// The layer is made once and waits for screenShot to show it. Its buttons report to onButtonClick
// like those of the menu; the three for sharing are drawn at 0.7 of the usual scale.
void Ground::initSnapshotLayer() {
    snapshotLayer = VNSnapshotLayer::create();
    if (!snapshotLayer) return;
    const float s = scaleHeight();
    snapshotLayer->setOnButtonClick(this, qxevent_node_selector(Ground::onButtonClick));
    snapshotLayer->addButton("button/snapshot/close.png", VNSnapshotLayer::kCloseButtonTag, s, 0, 0, nullptr, nullptr,
                             kToolbarTouchPriority);
    snapshotLayer->addButton("button/snapshot/facebook.png", kFacebookTag, 0.7f * s, 0, 0, "_", "selected",
                             kToolbarTouchPriority);
    snapshotLayer->addButton("button/snapshot/email.png", kEmailTag, 0.7f * s, 0, 0, "_", "selected",
                             kToolbarTouchPriority);
    snapshotLayer->addButton("button/snapshot/photos.png", kPhotosTag, 0.7f * s, 0, 0, "_", "selected",
                             kToolbarTouchPriority);
    addChild(snapshotLayer, kSnapshotZ);
}

void Ground::moveMoreGameButton() {
    if (!popupMenu) return;
    eng::Node* more = popupMenu->getItemByTag(kMoreGamesTag);
    eng::Node* main = popupMenu->getItemByTag(VNToolbar::kMainItemTag);
    if (!more || !main) return;
    more->stopAllActions();
    // The button makes room for the vertical items while the menu is open. With a step of 90 and
    // two items it moves from y = 668 to 488, just below the items at 668 and 578. Both targets
    // are counted from moreGamesHome and not from the current position, so a move broken off
    // halfway cannot make the button drift.
    if (popupMenu->isOpened()) {
        const float step = main->getBoundingBox().size.height + 10.0f;
        const int items = popupMenu->getVerticalItemCount();
        more->runAction(eng::EaseAction::create(
            eng::MoveTo::create(0.2f, {moreGamesHome.x, moreGamesHome.y - step * static_cast<float>(items)}),
            eng::EaseType::BackOut));
    } else {
        more->runAction(eng::MoveTo::create(0.2f, moreGamesHome));
    }
}

// Menu, toolbar and snapshot layer all report here and are told apart by tag alone, so a tag may
// not be used twice among them. The click sound is played before the tag is looked at, even for a
// tag that does nothing.
void Ground::onButtonClick(eng::Node* sender) {
    if (!sender) return;
    QXUtils::playEffect("button", false);
    const HostSettings& settings = HostSettings::shared();
    switch (sender->getTag()) {
        case kHomeTag:
        case VNToolbar::kBackKeyItemTag:
            if (enteringGame) break;
            goTo(g_routes.get().routes.title, "title", 0.5f);
            break;
        case VNToolbar::kMainItemTag:
            moveMoreGameButton();
            break;
        case kMoreGamesTag:
            QXUtils::showMoreGameDialog(settings.moreGamesServiceId, settings.storeSearchUrl);
            break;
        case kCameraTag:
            if (QXUtils::canClick(3000)) {
                screenShot();
                // The coin display is switched off along with the map, so that neither reacts
                // behind the picture on show.
                setMapEnabled(false);
                if (coinDisplay) coinDisplay->setEnabled(false, true);
            }
            break;
        case VNSnapshotLayer::kCloseButtonTag:
            // Undoes what taking the screenshot did: the menu hidden by screenShot, and the map
            // and coin display disabled in the camera case.
            if (popupMenu) popupMenu->setVisible(true);
            setMapEnabled(true);
            if (coinDisplay) coinDisplay->setEnabled(true, true);
            if (ConfigManager::sharedConfigManager()->checkAndSetShowCharBostLastTime(false))
                Common::showChartBoost(false, false);
            break;
        case kEmailTag: {
            // The picture is saved first because its path becomes the last of the fields, which
            // are joined by "|". The braces around this case are required: C++ does not let the
            // later cases jump past the initialization of path.
            const std::string path = QXUtils::saveLastScreenShot(true, false);
            QXUtils::callaction_void(kQXActionSendEMail,
                                     "|Tumblepaw!|Look at the best app for you!\n\nIt's the most fun Kids game.\n\n"
                                     "Here is a link to Tumblepaw in the App Store: " +
                                         settings.storeSearchUrl + "|" + path);
            break;
        }
        case kFacebookTag:
            QXUtils::facebookUploadPhoto(QXUtils::saveLastScreenShot(true, false), "", settings.facebookAppId);
            break;
        case kPhotosTag:
            if (QXUtils::canClick(3000)) QXUtils::saveLastScreenShotToSystemAlbum("Tumblepaw", true, false);
            break;
        default:
            break;
    }
}

void Ground::screenShot() {
    // Leaves before anything is hidden, since without the snapshot layer there would be no close
    // button to bring the menu back.
    if (!snapshotLayer) return;
    QXUtils::hideAds();
    QXUtils::playEffect("camera", false);
    if (popupMenu) popupMenu->setVisible(false);
    const eng::Director& director = eng::Director::instance();
    const eng::Vec2 o = director.getVisibleOrigin();
    const eng::Size win = director.getWinSize();
    // The icon is a mark for the picture, not part of the hub: it is added just before snapShow
    // and removed right after. Its bottom-right corner sits 20 points inside the visible corner,
    // at (1004, 20) for a window 1024 wide with no offset. A missing icon file does not prevent
    // the shot.
    eng::Sprite* icon = eng::Sprite::create("appIcon.png");
    if (icon) {
        icon->setScale(scaleHeight());
        icon->setAnchorPoint({1.0f, 0.0f});
        icon->setPosition(win.width - o.x - 20.0f, o.y + 20.0f);
        addChild(icon, 5000);
    }
    // The parent is preferred over this layer so that whatever else the scene holds is in the
    // picture; a layer without a parent passes itself.
    snapshotLayer->snapShow(getParent() ? getParent() : this, eng::Rect(), true, true);
    if (icon) icon->removeFromParent();
}

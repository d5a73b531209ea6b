/*
 * Runs the animal race from the loaded layout to the win or loss pop-up. init finds the layout's
 * nodes, reads the level's speeds and prepares the bar and track; a tap on a choice button, or a
 * kept choice on a replay, then leads through readyRun to selectModleEnded, which builds the
 * runners and starts the countdown. After it, onStartPlayGame starts three timers: update moves
 * the runners and scrolls the track, updateSpeedAction sends symbols along the bar, and
 * updateLoaingLine shows the progress. Symbols and taps do not move a runner; they hand it a speed
 * pulse, which the next updateRunState can use. The timers share racers, playerRacer and
 * movingSymbols.
 */
#include "game/minigames/racing/P005.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/actions/CompositeActions.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/render/nodes/Sprite.h"
#include "engine/render/text/Label.h"
#include "framework/QXLayer.h"
#include "framework/QXSprite.h"
#include "framework/skeleton/QXSkeletonAnimation.h"
#include "framework/skeleton/QXSkeletonDataCache.h"
#include "game/common/Common.h"
#include "game/config/ConfigManager.h"
#include "game/config/RacingConfig.h"
#include "game/config/RacingModel.h"
#include "game/minigames/racing/Player.h"
#include "game/minigames/racing/RaceRules.h"
#include "host/QXUtils.h"
#include "layouts/QXLayerJson.h"
#include "widgets/toolbar/VNPopupMenu.h"

namespace {

constexpr const char* kTag = "P005";
// The four sounds loaded by the constructor. playEffect later asks for them by bare name, such as
// "button2", so a sound added here needs both forms kept in step.
constexpr const char* kEffects[] = {"sound/audience.mp3", "sound/audience2.mp3", "sound/button2.mp3",
                                    "sound/button3.mp3"};
constexpr float kChoiceMove = 0.5f;
constexpr float kBounceScale = 1.1f;
constexpr float kBounceTime = 0.2f;
constexpr float kHitScale = 1.2f;
constexpr int kTrackTagPiece = 100;
constexpr int kTrackTagCopy = 200;

// Passes 3 as createFileName's number argument. The progress icons in findLayoutNodes pass 2 and
// so build their names without this helper.
std::string numbered(const char* prefix, int n, const char* suffix) {
    return QXUtils::createFileName(prefix, n, 3, suffix);
}

// The centre of a node's box, in the window.
eng::Vec2 worldCentre(const eng::Node* node) {
    // The box is in the parent's space, so the parent converts its centre. A node without a parent
    // gives its own coordinates back.
    const eng::Rect box = node->getBoundingBox();
    const eng::Vec2 mid = box.center();
    return node->getParent() ? node->getParent()->convertToWorldSpace(mid) : mid;
}

}  // namespace

// Runs before init, so the game type is already set when PBase::init and the level lookup run.
P005::P005() {
    ConfigManager::sharedConfigManager()->setGameType(GAME_RACING);
    QXUtils::randomize();
    for (const char* effect : kEffects) QXUtils::addEffectOnce(effect);
}

P005::~P005() {
    trackPieces.clear();
    racers.clear();
    movingSymbols.clear();
    speedSegments.clear();
}

// Returns null if init fails. A successful race is autoreleased, so the caller has to add it to a
// parent or retain it.
P005* P005::create() {
    auto* game = new P005();
    if (!game->init()) {
        delete game;
        return nullptr;
    }
    game->autorelease();
    return game;
}

// If the race cannot be created the scene is still returned, only empty.
eng::Scene* P005::scene() {
    eng::Scene* scene = eng::Scene::create();
    if (P005* game = create()) scene->addChild(game);
    return scene;
}

void P005::registerScene() {
    ConfigManager::registerGameScene(GAME_RACING, [] { return scene(); });
    ConfigManager::registerGameSceneWarmUp(GAME_RACING, {{kLayoutFile}, {{kSkeletonFile, kAtlasFile}}});
}

// The order matters. The node search needs the loaded layout, and setGameRacingTracks comes after
// the level data and the bar because on a replay it goes straight on to build the runners, which
// take opponentTopSpeed.
bool P005::init() {
    QXUtils::randomize();
    if (!PBase::init()) return false;
    ConfigManager* config = ConfigManager::sharedConfigManager();
    levelId = config->getLevelId();
    windowSize = eng::Director::instance().getWinSize();
    visibleSize = eng::Director::instance().getVisibleSize();
    initSceneWithJson(kLayoutFile, false, 30.0f);
    findLayoutNodes();
    conifgLevelData();
    resetActionBarState();
    setGameRacingTracks();
    if (levelLabel) levelLabel->setString(std::to_string(levelId));
    return true;
}

// Returns the first direct child that is a QXSprite with exactly this file name, or null. Deeper
// children are not searched, which is why the speed segments are looked up in the speed bar's own
// children.
QXSprite* P005::getSubSpriteByFileName(const std::vector<eng::Node*>& children, const char* file) {
    for (eng::Node* child : children) {
        auto* sprite = dynamic_cast<QXSprite*>(child);
        if (sprite && sprite->getSpriteFileName() == file) return sprite;
    }
    return nullptr;
}

// A missing node is logged and left null, and the later steps test for null, so a partial layout
// still loads. The animals are numbered from 1 and stored from 0: participant 3 goes to
// figures[2]. Both arrays have five slots, so kAnimalCount must not exceed five.
void P005::findLayoutNodes() {
    if (!sceneJson) return;
    choiceLayer = sceneJson->getSubLayerByKey("player_icon_layer");
    buttonBar = sceneJson->getSubLayerByKey("game_button_layer");
    chooseCaption = sceneJson->getSubSpriteByKey("choose");
    levelLabel = dynamic_cast<eng::Label*>(sceneJson->getChildByTag(race::kLevelLabelTag));
    for (int i = 1; i <= race::kAnimalCount; ++i) {
        const std::string key = numbered("participant", i, "");
        figures[static_cast<size_t>(i - 1)] = sceneJson->getSubSpriteByKey(key);
        if (!figures[static_cast<size_t>(i - 1)]) ENG_LOGW(kTag, "the layout has no %s", key.c_str());
    }
    if (!buttonBar) {
        ENG_LOGW(kTag, "the layout has no game_button_layer");
        return;
    }
    const std::vector<eng::Node*>& bar = buttonBar->getChildren();
    zoneButton = getSubSpriteByFileName(bar, kZoneImage);
    speedBar = getSubSpriteByFileName(bar, kSpeedBarImage);
    for (int i = 1; i <= race::kAnimalCount; ++i) {
        const std::string icon = QXUtils::createFileName("game/racing/UI/barIcon_", i, 2, ".png");
        progressIcons[static_cast<size_t>(i - 1)] = getSubSpriteByFileName(bar, icon.c_str());
        if (!progressIcons[static_cast<size_t>(i - 1)]) ENG_LOGW(kTag, "the button bar has no %s", icon.c_str());
    }
    if (!zoneButton) ENG_LOGW(kTag, "the button bar has no %s", kZoneImage);
    if (!speedBar) ENG_LOGW(kTag, "the button bar has no %s", kSpeedBarImage);
    if (!levelLabel) ENG_LOGW(kTag, "the layout has no label tagged %d", race::kLevelLabelTag);
}

// Takes the animal's number from 1 up and returns null outside the range, or when the layout had
// no such figure.
QXSprite* P005::getFigure(int animalIndex) const {
    return animalIndex >= 1 && animalIndex <= race::kAnimalCount ? figures[static_cast<size_t>(animalIndex - 1)] : nullptr;
}

QXSprite* P005::getProgressIcon(int animalIndex) const {
    return animalIndex >= 1 && animalIndex <= race::kAnimalCount ? progressIcons[static_cast<size_t>(animalIndex - 1)]
                                                                 : nullptr;
}

// Without a usable row, or with a speed of zero or less, symbolSpeed keeps its starting value of
// 250. The opponents' top speed does not come from the table but from the level number alone.
void P005::conifgLevelData() {
    eng::RefPtr<RacingConfig> table(RacingConfig::create());
    RacingModel* row = table ? table->getGradeConfig(levelId) : nullptr;
    if (row && row->getSymbolSpeed() > 0) {
        symbolSpeed = static_cast<float>(row->getSymbolSpeed());
    } else {
        ENG_LOGW(kTag, "no symbol speed for level %d in %s; %.0f points per second", levelId, RacingConfig::kFileName,
                 symbolSpeed);
    }
    opponentTopSpeed = race::opponentTopSpeed(levelId);
}

void P005::resetActionBarState() {
    const ConfigManager* config = ConfigManager::sharedConfigManager();
    // The choice is skipped only when both hold: this is a replay or next level, and an animal was
    // kept from before. The value -1 means that none was chosen.
    const bool choose = config->getJumpType() != JUMP_REPLAY_OR_NEXT || config->selectedParticipant == -1;
    if (choose) {
        if (choiceLayer) choiceLayer->setVisible(true);
        if (buttonBar) {
            buttonBar->setVisible(true);
            // The bar starts one bar height lower, and readyRun moves it up when the choice is
            // made.
            buttonBar->setPositionY(buttonBar->getPositionY() - buttonBar->getContentSize().height);
        }
        if (choiceLayer)
            for (eng::Node* child : choiceLayer->getChildren())
                if (QXBase* button = QXBase::convertToQXBase(child)) {
                    button->setClickAble(true);
                    // The clicked button's tag becomes the animal's number in readyRun, so each
                    // choice button must be tagged with its animal.
                    button->setOnClick(this, qxevent_selector(P005::readyRun));
                }
    } else {
        if (chooseCaption) chooseCaption->setVisible(false);
        if (choiceLayer) choiceLayer->setVisible(false);
        if (buttonBar) buttonBar->setVisible(true);
    }
    if (zoneButton) {
        zoneButton->setClickAble(true);
        zoneButton->setClickEffect(true);
        zoneButton->setOnClick(this, qxevent_selector(P005::actionClickDone));
        // The box is in the bar's own space, the same space as the symbols' positions, so the
        // reach tests compare the two without converting. It is read once here and does not follow
        // later changes to the button.
        actionZone = zoneButton->getBoundingBox();
        // The glow goes just under the button: the button is taken out and
        // added again after it (same z-order, drawn in the order added; the
        // symbols, added later, still slide over both).
        eng::Node* bar = zoneButton->getParent();
        if (!zoneGlow && bar) {
            zoneGlow = eng::Sprite::create(kZoneGlowImage);
            if (zoneGlow) {
                // Holds the button while it has no parent, as removal drops the bar's reference to
                // it.
                eng::RefPtr<QXSprite> keep(zoneButton);
                const int z = zoneButton->getZOrder();
                zoneButton->removeFromParent(false);
                zoneGlow->setPosition(actionZone.center());
                zoneGlow->setVisible(false);
                bar->addChild(zoneGlow, z);
                bar->addChild(zoneButton, z);
            }
        }
    }
    // The segments found are stored in order, from speed 1 upward, all hidden. updateLoaingLine
    // lights them by their place in this list, so a missing image moves the later ones down one
    // place.
    speedSegments.clear();
    if (speedBar) {
        for (int i = 1; i <= race::kSpeedSegments; ++i) {
            const std::string file = numbered("game/racing/UI/speed/speed", i, ".png");
            QXSprite* segment = getSubSpriteByFileName(speedBar->getChildren(), file.c_str());
            if (!segment) {
                ENG_LOGW(kTag, "the speed bar has no %s", file.c_str());
                continue;
            }
            segment->setVisible(false);
            speedSegments.emplace_back(segment);
        }
    }
}

// Each track strip gets a clone to its left, overlapping it by kTrackOverlap. With a width of 1000
// and an overlap of 2, a strip at x 500 has its clone at x -498. The two then take turns to cover
// the screen.
void P005::setGameRacingTracks() {
    if (!sceneJson) return;
    trackPieces.clear();
    for (int k = 1; k <= 4; ++k) {
        const std::string key = numbered("track", k, "");
        QXSprite* piece = sceneJson->getSubSpriteByKey(key);
        if (!piece) {
            ENG_LOGW(kTag, "the layout has no %s", key.c_str());
            continue;
        }
        piece->setTag(kTrackTagPiece + k);
        // One width serves every strip when update moves them round, so all strips must be equally
        // wide.
        trackWidth = piece->getBoundingBox().size.width;
        auto* copy = dynamic_cast<QXSprite*>(piece->clone(true, false));
        if (copy) {
            copy->setTag(kTrackTagCopy + k);
            copy->setPosition(piece->getPosition() - eng::Vec2{trackWidth - race::kTrackOverlap, 0.0f});
            sceneJson->addChild(copy, piece->getZOrder());
        }
        // Strip and clone go in one after the other, because update finds a strip's partner by its
        // index: 0 with 1, 2 with 3.
        trackPieces.emplace_back(piece);
        if (copy) trackPieces.emplace_back(copy);
    }
    const ConfigManager* config = ConfigManager::sharedConfigManager();
    // With a kept animal the race begins here, still inside init. If its choice button is missing,
    // the number is used directly and raceStarted is set by hand, as readyRun would have done.
    if (config->getJumpType() == JUMP_REPLAY_OR_NEXT && config->selectedParticipant != -1) {
        eng::Node* button = choiceLayer ? choiceLayer->getChildByTag(config->selectedParticipant) : nullptr;
        if (button) {
            readyRun(button, nullptr);
        } else {
            ENG_LOGW(kTag, "no choice button for racer %d", config->selectedParticipant);
            raceStarted = true;
            selectModleEnded(config->selectedParticipant);
        }
    }
}

void P005::readyRun(eng::Node* node, void*) {
    // Only the first choice counts. Without this, a second tap during the half-second slide would
    // build the runners and start the countdown again.
    if (raceStarted || !node) return;
    raceStarted = true;
    ConfigManager* config = ConfigManager::sharedConfigManager();
    // The choice was shown (see resetActionBarState): it goes away and the bar comes up.
    if (config->getJumpType() != JUMP_REPLAY_OR_NEXT || config->selectedParticipant == -1) {
        if (chooseCaption) {
            chooseCaption->runAction(eng::Spawn::create({eng::ScaleTo::create(kChoiceMove, 0.0f),
                                                         eng::FadeTo::create(kChoiceMove, 0)}));
        }
        const float choiceHeight = choiceLayer ? choiceLayer->getContentSize().height : 0.0f;
        if (choiceLayer) choiceLayer->runAction(eng::MoveBy::create(kChoiceMove, {0.0f, -choiceHeight}));
        if (buttonBar) buttonBar->runAction(eng::MoveBy::create(kChoiceMove, {0.0f, choiceHeight}));
        // Stored in the shared config so that the next race of a replay can find it. It must be
        // set after the test above, which reads the earlier value.
        config->selectedParticipant = node->getTag();
    }
    selectModleEnded(config->selectedParticipant);
}

// selectModleEnded looks for the chosen number in this list to find the player's runner, so the
// list has to contain it.
std::vector<int> P005::randomGenerateAllPlayers(int animalIndex) {
    return race::drawRacers(animalIndex, race::opponentCount(levelId), [](long n) { return QXUtils::randomInt(n); });
}

// Walks all the animals by number, hides those not in the race and makes a Player for each of the
// others. For an unknown animal there are no runners and playerRacer stays null, so update returns
// at once, though the countdown still plays.
void P005::selectModleEnded(int chosen) {
    racers.clear();
    const std::vector<int> inRace = race::animal(chosen) ? randomGenerateAllPlayers(chosen) : std::vector<int>{};
    if (inRace.empty()) ENG_LOGW(kTag, "no racer %d: the race has no runners", chosen);
    QXSkeletonData* rig = QXSkeletonDataCache::getInstance()->addSkeletonData(kSkeletonFile, kAtlasFile);
    if (!rig) ENG_LOGW(kTag, "the run animations cannot be read: %s", kSkeletonFile);
    for (int index = 1; index <= race::kAnimalCount; ++index) {
        QXSprite* figure = getFigure(index);
        QXSprite* icon = getProgressIcon(index);
        // Saved before the race moves anything: updateLoaingLine measures each icon's progress
        // from this place.
        if (icon) icon->saveCurrentPosition();
        const bool running = std::find(inRace.begin(), inRace.end(), index) != inRace.end();
        if (!running || !figure) {
            if (figure) figure->setVisible(false);
            if (icon) icon->setVisible(false);
            continue;
        }
        const race::Animal& animal = *race::animal(index);
        figure->setVisible(true);
        if (icon) icon->setVisible(true);
        eng::RefPtr<Player> racer(Player::create(figure, opponentTopSpeed, icon));
        racer->setName(animal.name);
        racer->runOffset = animal.runOffset;
        racers.push_back(racer);
        QXSkeletonAnimation* run = rig ? QXSkeletonAnimation::createWithData(rig) : nullptr;
        if (run) {
            run->skeleton().setToSetupPose();
            run->setPosition(figure->getPosition() + animal.runOffset);
            run->playAnimation(animal.runAnimation, true, 0);
            // The still figure stands at the start and the run animation takes its place once the
            // racer moves, so one of the two is hidden. Both stay in use, as the animation is
            // placed from the figure's position each frame.
            run->setVisible(false);
            sceneJson->addChild(run, figure->getZOrder() - 1, figure->getTag());
            racer->setSkeletonRunAni(run);
        }
        if (index == chosen) {
            playerRacer = racer;
            // Replaces the opponents' top speed that every Player is created with.
            racer->maxSpeed = race::kPlayerTopSpeed;
            if (eng::Sprite* arrow = eng::Sprite::create(kArrowImage)) {
                const eng::Size size = figure->getBoundingBox().size;
                arrow->setPosition(size.width * 0.5f, size.height * 0.5f);
                figure->addChild(arrow);
            }
            // The animation needs an arrow of its own, as the one on the figure disappears with it
            // when the figure is hidden.
            if (run)
                if (eng::Sprite* arrow = eng::Sprite::create(kArrowImage)) {
                    arrow->setPosition(animal.arrowPoint);
                    run->addChild(arrow);
                }
        }
    }
    // The frame's countdown; its end resumes the game and calls onStartPlayGame.
    onPlayBeginAni();
}

void P005::onEnterTransitionDidFinish() {
    PBase::onEnterTransitionDidFinish();
    // The start prompt comes only with the first race of the process; the
    // frame leaves it to this game.
    if (isFirstPlay(GAME_RACING)) {
        // Cleared before the prompt is shown, so later races in the same process skip it.
        setFirstPlay(GAME_RACING, false);
        showPopPrompt();
    }
    Common::stopAndPlayBgMusic(kMusic);
}

// Nothing runs before this call, so the racers stand still through the countdown. The direct call
// sends the first batch at once instead of one kBatchSeconds later.
void P005::onStartPlayGame() {
    scheduleUpdate();
    updateSpeedAction(0.0f);
    schedule(&P005::updateSpeedAction, race::kBatchSeconds);
    schedule(&P005::updateLoaingLine, race::kProgressSeconds);
}

// Lays one pattern of symbols in a row, starting just past the bar's right end, and sends them
// left at one common speed, which keeps their spacing. The first batch is pattern 0, the later
// ones are random.
void P005::updateSpeedAction(float) {
    if (!buttonBar) return;
    int which = 0;
    if (firstBatch) {
        firstBatch = false;
    } else {
        which = static_cast<int>(QXUtils::randomInt(8000) % race::kPatternCount);
    }
    const eng::Rect bar = buttonBar->getBoundingBox();
    const float m = actionZone.getMinX();
    // At least 1, since the travel times below divide by it.
    const float v = std::max(1.0f, symbolSpeed);
    float cursor = bar.size.width;
    for (race::Symbol kind : race::pattern(which)) {
        const bool up = kind == race::Symbol::SpeedUp;
        QXSprite* symbol = QXSprite::create(up ? kSpeedUpImage : kSlowDownImage);
        if (!symbol) continue;
        symbol->setUserTag(race::symbolValue(kind));
        const float w = symbol->getContentSize().width;
        // c is the symbol's centre and cursor the left edge of the next one. With a bar 640 wide
        // and symbols 40 wide, the first centre is at 660 and the next symbol starts at 680 plus
        // the gap.
        const float c = cursor + w * 0.5f;
        cursor = c + w * 0.5f + race::kSymbolGap;
        symbol->setPosition(c, bar.size.height * 0.5f - race::kSymbolDrop);
        // The slide ends when the symbol's centre reaches the zone's left edge, where the
        // opponents react. It then fades over one more symbol width and is removed. From 660 to an
        // edge at 160 at speed 250 takes 2 s, and the fade of a symbol 40 wide 0.16 s.
        symbol->runAction(eng::Sequence::create({
            eng::MoveBy::create((c - m) / v, {m - c, 0.0f}),
            eng::CallFunc::create([this, symbol] { setNPCRacing(symbol); }),
            eng::Spawn::create({eng::MoveBy::create(w / v, {-w, 0.0f}), eng::FadeTo::create(w / v, 0)}),
            eng::CallFunc::create([this, symbol] { removeActionMovingSprite(symbol); }),
        }));
        buttonBar->addChild(symbol);
        movingSymbols.emplace_back(symbol);
    }
}

void P005::setNPCRacing(QXSprite* symbol) {
    // Slow-down symbols have a negative value and leave the opponents alone. A speed-up that the
    // player has already tapped still counts here, as it keeps sliding.
    if (!symbol || static_cast<int>(symbol->getUserTag()) < 0) return;
    for (const eng::RefPtr<Player>& racer : racers) {
        if (racer == playerRacer) continue;
        racer->setPulse(race::opponentChange(racer->speed, racer->maxSpeed, QXUtils::randomInt(10000)));
    }
}

void P005::actionClickDone(eng::Node* node, void*) {
    if (node) {
        // A quick second tap would otherwise run two bounces at once. Both scales are absolute, so
        // a bounce cut short still ends at 1.
        node->stopAllActions();
        node->runAction(eng::Sequence::create(
            {eng::ScaleTo::create(kBounceTime, kBounceScale), eng::ScaleTo::create(kBounceTime, 1.0f)}));
    }
    if (!playerRacer) return;
    const eng::Vec2 centre = actionZone.center();
    // The list is in the order the symbols were made, so of several within reach the oldest is
    // taken, and the break lets one tap take only one. The tag keeps it from being taken again
    // while it slides on.
    for (const eng::RefPtr<QXSprite>& symbol : movingSymbols) {
        if (symbol->getTag() == race::kTappedTag || !race::inReach(symbol->getPosition(), centre)) continue;
        const bool up = symbol->getUserTag() > 0.0f;
        playerRacer->setPulse(symbol->getUserTag());
        symbol->setTag(race::kTappedTag);
        QXUtils::playEffect(up ? "button2" : "button3");
        symbol->loadSpriteTexture(std::string(up ? kSpeedUpHitImage : kSlowDownHitImage), false);
        symbol->setScale(kHitScale);
        break;
    }
}

void P005::removeActionMovingSprite(QXSprite* symbol) {
    if (!symbol) return;
    // Keeps the symbol alive through the rest of the method, as both the list and the bar let go
    // of it before its tags are read.
    eng::RefPtr<QXSprite> keep(symbol);
    movingSymbols.erase(std::remove(movingSymbols.begin(), movingSymbols.end(), keep), movingSymbols.end());
    symbol->removeFromParent();
    // An untapped speed-up costs the player a share of its value. A tapped one, or a slow-down
    // left alone, costs nothing.
    if (symbol->getTag() != race::kTappedTag && symbol->getUserTag() > 0.0f && playerRacer) {
        playerRacer->setPulse(-(symbol->getUserTag() * race::kMissedSpeedUpShare));
    }
}

void P005::updateLoaingLine(float) {
    for (const eng::RefPtr<Player>& racer : racers) {
        if (QXSprite* icon = racer->getIconSprite()) {
            // Set from the saved start and the whole distance, not step by step, so no error
            // builds up. At half the race the icon is half of kProgressLength to the left.
            icon->setPosition(icon->getSavedPosition() -
                              eng::Vec2{racer->distance * race::kProgressLength / race::kRaceLength, 0.0f});
        }
    }
    const int lit = race::litSegments(playerRacer ? playerRacer->speed : 0.0f);
    // With lit at 3, the segments at 0, 1 and 2 show. Without a player the speed counts as 0.
    for (size_t i = 0; i < speedSegments.size(); ++i) speedSegments[i]->setVisible(static_cast<int>(i) + 1 <= lit);
}

void P005::updateZoneGlow() {
    if (!zoneGlow) return;
    const eng::Vec2 centre = actionZone.center();
    // Must stay the same test as in actionClickDone, so that the glow shows exactly when a tap
    // would take a symbol.
    const bool lit = std::any_of(movingSymbols.begin(), movingSymbols.end(), [&](const eng::RefPtr<QXSprite>& s) {
        return s->getTag() != race::kTappedTag && race::inReach(s->getPosition(), centre);
    });
    zoneGlow->setVisible(lit);
}

void P005::update(float dt) {
    if (!playerRacer || raceOver) return;
    updateZoneGlow();
    QXSprite* playerFigure = playerRacer->getSprite();
    const float playerX = playerFigure ? worldCentre(playerFigure).x : 0.0f;
    // Uses the positions from before this frame's move. While the world scrolls the player's
    // figure stays where it is, so once it has passed the middle the mode holds until the distance
    // left falls below kCameraStopLeft.
    cameraMode = playerX < windowSize.width * 0.5f && race::kRaceLength - playerRacer->distance >= race::kCameraStopLeft;
    bool over = false;
    float leastOpponent = -1.0f, greatestOpponent = 0.0f;
    for (const eng::RefPtr<Player>& racer : racers) {
        const float before = racer->distance;
        racer->updateRunState(dt);
        const bool isPlayer = racer == playerRacer;
        if (!isPlayer) {
            // Opponents that have hardly left the start do not count for the last place; -1 means
            // that there is none yet.
            if (racer->distance >= 1.0f && (leastOpponent < 0.0f || racer->distance < leastOpponent))
                leastOpponent = racer->distance;
            greatestOpponent = std::max(greatestOpponent, racer->distance);
        }
        // The loop goes on after a finisher, so every racer has made this frame's move before the
        // result is decided.
        if (racer->distance >= race::kRaceLength) over = true;
        QXSprite* figure = racer->getSprite();
        QXSkeletonAnimation* run = racer->getSkeletonRunAni();
        if (!figure) continue;
        if (cameraMode) {
            if (!isPlayer && playerFigure) {
                // Running is to the left, so a racer ahead stands at a smaller x. With the player
                // at x 300 and distance 2000, an opponent at 2150 is placed at x 150.
                figure->setPositionX(playerFigure->getPositionX() - (racer->distance - playerRacer->distance));
                if (racer->distance > 1.0f) figure->setVisible(false);
            }
            if (run) {
                run->setVisible(true);
                run->setPosition(figure->getPosition() + racer->runOffset);
                // The animation plays faster or slower with the racer's speed, and at its normal
                // rate at kRunAnimationSpeed.
                run->timeScale = racer->speed / race::kRunAnimationSpeed;
            }
        } else {
            // Without scrolling the figure itself covers the ground gained this frame.
            figure->setPositionX(figure->getPositionX() - (racer->distance - before));
            if (racer->distance > 1.0f) {
                figure->setVisible(false);
                if (run) {
                    run->setVisible(true);
                    run->setPosition(figure->getPosition() + racer->runOffset);
                    run->timeScale = racer->speed / race::kRunAnimationSpeed;
                }
            }
        }
    }
    const float d = playerRacer->distance;
    // Each cheer plays at most once a race. The first needs a clear lead over the foremost
    // opponent; the second can come only after it, when the player has dropped well behind even
    // the last opponent that has started.
    if (!playerRacer->leadCheered && racers.size() > 1 && d - greatestOpponent > race::kCheerGap) {
        playerRacer->leadCheered = true;
        QXUtils::playEffect("audience");
    } else if (playerRacer->leadCheered && !playerRacer->behindCheered && leastOpponent >= 0.0f &&
               leastOpponent - d > race::kCheerGap) {
        playerRacer->behindCheered = true;
        QXUtils::playEffect("audience2");
    }
    if (over) {
        // Set first, so that any further update returns at once and the result is shown a single
        // time.
        raceOver = true;
        pauseGame(true, false);
        if (d >= race::kRaceLength) {
            showGameSuccessPropmt();
        } else {
            showGameFailurePropmt();
        }
        return;
    }
    if (cameraMode) {
        const float step = dt * playerRacer->speed;
        for (size_t i = 0; i < trackPieces.size(); ++i) {
            QXSprite* piece = trackPieces[i].get();
            piece->setPositionX(piece->getPositionX() + step);
            const eng::Rect box = piece->getBoundingBox();
            const float left = piece->getParent() ? piece->getParent()->convertToWorldSpace(box.origin).x : box.origin.x;
            // A strip wholly past the right edge goes to the left of its partner. Flipping the
            // lowest bit of the index gives the partner, 4 with 5 for example, which relies on the
            // pairs built in setGameRacingTracks.
            if (left >= windowSize.width) {
                const size_t partner = i ^ 1u;
                if (partner < trackPieces.size())
                    piece->setPosition(trackPieces[partner]->getPosition() -
                                       eng::Vec2{trackWidth - race::kTrackOverlap, 0.0f});
            }
        }
    }
}

void P005::pauseBar(bool paused) {
    // The frame pauses the layout's direct children; the symbols and the zone
    // button sit one level down, in the bar.
    if (!buttonBar) return;
    // Pausing a symbol also holds back the callbacks in its sequence, so no opponent changes speed
    // and no missed speed-up is charged during a pause.
    for (eng::Node* child : buttonBar->getChildren()) {
        if (paused) {
            child->pause();
        } else {
            child->resume();
        }
    }
}

void P005::onPauseSceneInGame() { pauseBar(true); }

void P005::onResumeSceneInGame() { pauseBar(false); }

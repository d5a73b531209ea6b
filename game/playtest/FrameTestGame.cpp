/*
 * Plays one balloon level as a small state machine driven once a frame. A single sprite is reused
 * for all balloons, and whether it is visible is the state: while it shows, step() counts _left
 * down to its escape, and while it is hidden step() counts _wait down to the next appearance.
 * init() loads the layout and finds the sprite, onStartPlayGame() starts the stepping, and
 * finish() stops it and has the base class show the result.
 */
#include "game/playtest/FrameTestGame.h"

#include <algorithm>

#include "engine/core/Scene.h"
#include "framework/QXSprite.h"
#include "game/config/ConfigManager.h"
#include "host/QXUtils.h"
#include "layouts/QXLayerJson.h"

FrameTestGame* FrameTestGame::create(bool withClock) {
    auto* game = new FrameTestGame(withClock);
    if (!game->init()) {
        delete game;
        return nullptr;
    }
    game->autorelease();
    return game;
}

eng::Scene* FrameTestGame::scene(bool withClock) {
    eng::Scene* scene = eng::Scene::create();
    if (FrameTestGame* game = create(withClock)) scene->addChild(game);
    return scene;
}

void FrameTestGame::registerScenes() {
    ConfigManager::registerGameScene(GAME_SHOOTING, [] { return scene(false); });
    ConfigManager::registerGameScene(GAME_MOLE_ATTACK, [] { return scene(true); });
}

// Level 3 gives 2.2 - 0.70 = 1.5 s; from level 6 on, where the formula yields 0.45, the floor of
// 0.6 s holds.
float FrameTestGame::floatSeconds(int level) { return std::max(0.6f, 2.2f - 0.35f * static_cast<float>(level - 1)); }

float FrameTestGame::balloonScale(int level) { return std::max(0.5f, 1.0f - 0.12f * static_cast<float>(level - 1)); }

int FrameTestGame::getGameNo() { return _withClock ? GAME_MOLE_ATTACK + 1 : GAME_SHOOTING + 1; }

bool FrameTestGame::init() {
    if (!PBase::init()) return false;
    initSceneWithJson(kLayoutFile, _withClock, _withClock ? kClockSeconds : 30.0f);
    // _balloon stays null when the layout lacks the key. init() still succeeds, so later code must
    // keep testing the pointer.
    if (sceneJson) _balloon = sceneJson->getSubSpriteByKey("balloon");
    if (_balloon) {
        _balloon->setVisible(false);
        _balloon->setClickAble(true);
        _balloon->setTouchDelegateSwallows(true);
        _balloon->setOnClick(this, qxevent_selector(FrameTestGame::onBalloon));
    }
    return true;
}

void FrameTestGame::onStartPlayGame() {
    ++_starts;
    schedule(&FrameTestGame::step, 0.0f);
}

void FrameTestGame::step(float dt) {
    if (_over) return;
    // Tested before the balloon, so the level ends here even in a frame where an escape is also
    // due.
    if (hasClock && clockTimeLabel && getRemainTime() < 1) {
        finish(false);
        return;
    }
    if (_balloon && _balloon->isVisible()) {
        _left -= dt;
        if (_left <= 0.0f) {
            _balloon->setVisible(false);
            _wait = kGap;
            if (++_escaped >= kToLose) finish(false);
        }
        return;
    }
    _wait -= dt;
    if (_wait <= 0.0f) showBalloon();
}

void FrameTestGame::showBalloon() {
    if (!_balloon) return;
    const int level = ConfigManager::sharedConfigManager()->getLevelId();
    // Inside the backdrop, clear of the grass and of the controls along the top.
    const float x = 120.0f + static_cast<float>(QXUtils::randomInt(785));
    const float y = 160.0f + static_cast<float>(QXUtils::randomInt(361));
    _balloon->setPosition(x, y);
    _balloon->setScale(balloonScale(level));
    _balloon->setVisible(true);
    _left = floatSeconds(level);
    ++_serial;
}

void FrameTestGame::onBalloon(eng::Node*, void*) {
    // Hiding the balloon below makes a second tap on it fail this test, so one balloon counts
    // once.
    if (_over || !_balloon || !_balloon->isVisible()) return;
    QXUtils::playEffect("popup");
    _balloon->setVisible(false);
    _wait = kGap;
    if (++_popped >= kToWin) finish(true);
}

void FrameTestGame::finish(bool won) {
    // Set before the pop-up is shown: from here on both step() and onBalloon() return early.
    _over = true;
    unschedule(&FrameTestGame::step);
    if (_balloon) _balloon->setVisible(false);
    if (won) {
        showGameSuccessPropmt();
    } else {
        showGameFailurePropmt();
    }
}

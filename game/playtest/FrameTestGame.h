// FrameTestGame: the smallest mini-game on the frame, so the frame's flow and
// the play-test harness are exercised before any real game exists.
//
// Balloons appear one at a time on a tent backdrop (layout
// "game/frametest/scene.json", key "balloon") at a random place; each floats
// for a while and escapes unless tapped. Five popped balloons win the level,
// three escaped ones lose it; the clock variant also loses when its clock
// runs out. Higher levels make the balloons smaller and quicker to escape:
//
//   level L: float time max(0.6, 2.2 - 0.35 (L - 1)) s, scale max(0.5, 1 - 0.12 (L - 1))
//
// The plain variant plays as game 1 (no clock), the clock variant as game 4
// (a clock of 12 s): both take the current game type and level from the
// progress manager, as real games do.
//
//   ConfigManager::sharedConfigManager()->setGameType(GAME_SHOOTING);
//   eng::Director::instance().runWithScene(FrameTestGame::scene(false));
#pragma once

#include "game/frame/PBase.h"

class FrameTestGame : public PBase {
public:
    static constexpr const char* kLayoutFile = "game/frametest/scene.json";
    static constexpr int kToWin = 5;
    static constexpr int kToLose = 3;
    static constexpr float kClockSeconds = 12.0f;
    static constexpr float kGap = 0.4f;  // between one balloon and the next

    static FrameTestGame* create(bool withClock);
    // A scene holding a new game layer.
    static eng::Scene* scene(bool withClock);
    // Registers both variants with the progress manager's scene factories:
    // the plain one as the shooting gallery's, the clock one as mole attack's.
    static void registerScenes();

    static float floatSeconds(int level);
    static float balloonScale(int level);

    bool init() override;
    void onStartPlayGame() override;
    int getGameNo() override;

    QXSprite* getBalloon() const { return _balloon; }
    // Counts every balloon shown, so an observer can tell a new one from the last.
    int getBalloonSerial() const { return _serial; }
    int getPopped() const { return _popped; }
    int getEscaped() const { return _escaped; }
    int getStartCount() const { return _starts; }

private:
    explicit FrameTestGame(bool withClock) : _withClock(withClock) {}
    void step(float dt);
    void showBalloon();
    void onBalloon(eng::Node* node, void* data);
    void finish(bool won);

    bool _withClock;
    QXSprite* _balloon = nullptr;
    float _wait = kGap;   // until the next balloon appears (none showing)
    float _left = 0.0f;   // until the showing balloon escapes
    int _serial = 0;
    int _popped = 0;
    int _escaped = 0;
    int _starts = 0;
    bool _over = false;
};

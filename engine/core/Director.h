// The director: runs the frame and owns the engine services of the main
// thread (scheduler, action manager, touch and key dispatchers, the view).
//
// One frame (mainLoop): platform events have been dispatched by the caller;
// then, unless paused, one scheduler tick with dt (actions, updates, timers);
// then a pending scene switch is applied; then the running scene is drawn
// through the frame drawer; then the auto-release pool is drained.
//
// Scene changes are recorded and applied at the switch point of the frame. A
// plain replacement exits, cleans up and releases the outgoing scene, then
// enters the incoming one and gives it its entry-transition-finished hook. A
// transition keeps both scenes running for its duration. Touches arriving
// during a transition are dropped; a replacement requested during one waits
// for its end.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/core/ActionManager.h"
#include "engine/base/Runtime.h"
#include "engine/core/KeyDispatcher.h"
#include "engine/core/Scheduler.h"
#include "engine/core/TouchDispatcher.h"
#include "engine/core/View.h"

namespace eng {

class Node;
class Scene;
class Transition;

// Implemented by the render module: draws the running scene for one frame.
class FrameDrawer {
public:
    virtual ~FrameDrawer() = default;
    virtual void drawFrame(Node* scene) = 0;
};

class Director {
public:
    // The current runtime's director (engine/base/Runtime.h). When the runtime
    // ends, the running scene (and a transition, and a scene waiting to
    // replace it) ends before any service goes, then the director goes.
    static Director& instance();

    Scheduler& getScheduler() { return *_scheduler; }
    ActionManager& getActionManager() { return *_actionManager; }
    TouchDispatcher& getTouchDispatcher() { return *_touchDispatcher; }
    KeyDispatcher& getKeyDispatcher() { return *_keyDispatcher; }
    View& getView() { return _view; }
    const View& getView() const { return _view; }

    // The design size.
    Size getWinSize() const { return _view.getDesignResolutionSize(); }
    Size getVisibleSize() const { return _view.getVisibleSize(); }
    Vec2 getVisibleOrigin() const { return _view.getVisibleOrigin(); }

    void runWithScene(Scene* scene);
    // A transition runs as one; any other scene replaces at once
    // (at the frame's switch point).
    void replaceScene(Scene* scene);
    Scene* getRunningScene() const { return _runningScene; }
    bool isInTransition() const { return _transition != nullptr; }

    double getAnimationInterval() const { return _animationInterval; }
    void setAnimationInterval(double seconds) { _animationInterval = seconds; }
    void pause();
    void resume();
    bool isPaused() const { return _paused; }
    void stopAnimation();
    void startAnimation();
    bool isAnimating() const { return _animating; }
    void end() { _ending = true; }
    bool isEnding() const { return _ending; }

    void setFrameDrawer(FrameDrawer* drawer) { _drawer = drawer; }
    FrameDrawer* getFrameDrawer() const { return _drawer; }

    // One frame with the wall time since the previous one.
    void mainLoop(float dt);
    uint64_t getTotalFrames() const { return _frames; }

    // Platform entry points for touches in view pixels (origin top-left).
    void handleTouches(TouchPhase phase, const int* ids, const float* xs, const float* ys, int count);
    void cancelAllTouches();
    void handleKey(Key key) { _keyDispatcher->dispatch(key); }

private:
    template <class>
    friend class RuntimeSlot;
    struct SceneStage;
    static RuntimeSlot<SceneStage> s_sceneStage;

    Director();
    ~Director();
    void endScenes();
    void applySceneSwitch();
    void setNextSceneNow(Scene* scene);

    std::unique_ptr<ActionManager> _actionManager;
    std::unique_ptr<Scheduler> _scheduler;
    std::unique_ptr<TouchDispatcher> _touchDispatcher;
    std::unique_ptr<KeyDispatcher> _keyDispatcher;
    View _view;

    Scene* _runningScene = nullptr;
    Scene* _nextScene = nullptr;
    Transition* _transition = nullptr;
    FrameDrawer* _drawer = nullptr;

    double _animationInterval = 1.0 / 60.0;
    bool _paused = false;
    bool _animating = true;
    bool _nextDeltaZero = false;
    bool _ending = false;
    uint64_t _frames = 0;

    struct ActiveTouch;
    std::unique_ptr<std::vector<ActiveTouch>> _touches;
};

}  // namespace eng

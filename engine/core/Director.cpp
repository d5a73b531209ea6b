/*
 * Drives the frame and owns the scene pointers. mainLoop() ticks the scheduler, which runs the
 * actions, and then lets applySceneSwitch() act on what replaceScene() queued, so a scene is
 * normally not torn down while its own callbacks are on the stack. The running scene, the queued
 * scene and a transition are held by manual references; during a transition _runningScene and
 * _transition point to the same object and share one reference. Touches are tracked by id from
 * began to ended or cancelled, and go to the dispatcher in batches.
 */
#include "engine/core/Director.h"

#include <algorithm>
#include <vector>

#include "engine/base/LiveCounts.h"
#include "engine/base/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/core/Touch.h"
#include "engine/core/Transition.h"

namespace eng {

struct Director::ActiveTouch {
    int id;
    Touch* touch;
};

namespace {
RuntimeSlot<Director> g_director("Director", RuntimeRank::kCore + 10);

// The director's services, counted while it is there.
template <class Read>
long long readDirector(Read read) {
    Director* director = g_director.find();
    return director ? static_cast<long long>(read(*director)) : 0LL;
}
LiveCounter g_actions("actions", RuntimeRank::kCore + 2,
                      [] { return readDirector([](Director& d) { return d.getActionManager().actionCount(); }); });
LiveCounter g_timers("timers", RuntimeRank::kCore + 3,
                     [] { return readDirector([](Director& d) { return d.getScheduler().timerCount(); }); });
LiveCounter g_updates("updates", RuntimeRank::kCore + 4,
                      [] { return readDirector([](Director& d) { return d.getScheduler().updateCount(); }); });
LiveCounter g_touchHandlers("touch handlers", RuntimeRank::kCore + 7,
                            [] { return readDirector([](Director& d) { return d.getTouchDispatcher().handlerCount(); }); });
LiveCounter g_keyHandlers("key handlers", RuntimeRank::kCore + 8,
                          [] { return readDirector([](Director& d) { return d.getKeyDispatcher().handlerCount(); }); });
}  // namespace

// Above every service: the scenes end while all that their nodes reach is there.
struct Director::SceneStage {
    ~SceneStage() {
        if (Director* director = g_director.find()) director->endScenes();
    }
};
RuntimeSlot<Director::SceneStage> Director::s_sceneStage("Director scenes", RuntimeRank::kScenes);

Director& Director::instance() { return g_director.get(); }

Director::Director()
    : _actionManager(std::make_unique<ActionManager>()),
      _scheduler(std::make_unique<Scheduler>()),
      _touchDispatcher(std::make_unique<TouchDispatcher>()),
      _keyDispatcher(std::make_unique<KeyDispatcher>()),
      _touches(std::make_unique<std::vector<ActiveTouch>>()) {
    _scheduler->setActionManager(_actionManager.get());
}

Director::~Director() {
    // The scene stage normally ends the scenes earlier; with the pointers already null, this call
    // finds nothing left to exit or release.
    endScenes();
    // Fresh services are in place before the old ones go: objects the old
    // ones release may reach the director from their destructors. The
    // scheduler goes before the action manager it calls.
    std::unique_ptr<Scheduler> oldScheduler = std::move(_scheduler);
    std::unique_ptr<ActionManager> oldActionManager = std::move(_actionManager);
    _actionManager = std::make_unique<ActionManager>();
    _scheduler = std::make_unique<Scheduler>();
    _scheduler->setActionManager(_actionManager.get());
    oldScheduler.reset();
    oldActionManager.reset();
    AutoreleasePool::instance().drain();
}

void Director::endScenes() {
    // Goes first, so that handlers in the scenes receive the cancellation before onExit() is
    // called on those scenes.
    cancelAllTouches();
    if (_transition) {
        _transition->finish();
        // Both pointers share a single reference, so this one is cleared to keep the block below
        // from releasing the transition a second time.
        if (_runningScene == _transition) _runningScene = nullptr;
        Scene* incoming = _transition->getIncoming();
        incoming->onExit();
        incoming->cleanup();
        _transition->release();
        _transition = nullptr;
    }
    if (_runningScene) {
        _runningScene->onExit();
        _runningScene->cleanup();
        _runningScene->release();
        _runningScene = nullptr;
    }
    if (_nextScene) {
        _nextScene->release();
        _nextScene = nullptr;
    }
    AutoreleasePool::instance().drain();
}

void Director::runWithScene(Scene* scene) {
    if (!scene) return;
    if (_runningScene) {
        replaceScene(scene);
        return;
    }
    setNextSceneNow(scene);
}

void Director::replaceScene(Scene* scene) {
    if (!scene) return;
    // With nothing on stage there is no outgoing scene to protect, so the switch need not wait for
    // the end of the frame.
    if (!_runningScene && !_transition) {
        setNextSceneNow(scene);
        return;
    }
    // A later request in the same frame replaces an earlier one.
    scene->retain();
    // The new scene was retained first, so requesting the scene that is already queued does not
    // drop its last reference.
    if (_nextScene) _nextScene->release();
    _nextScene = scene;
}

void Director::setNextSceneNow(Scene* scene) {
    auto* transition = dynamic_cast<Transition*>(scene);
    if (transition && transition->getDuration() <= 0.0f) {
        // A zero-second transition is a plain replacement.
        scene = transition->getIncoming();
        transition = nullptr;
    }
    // Becomes the reference that _runningScene holds. It is taken before the outgoing scene is
    // released, whose going might otherwise take this scene with it.
    scene->retain();
    Scene* outgoing = _runningScene;
    if (transition) {
        // Both pointers are set before begin(), so code it calls already sees isInTransition() as
        // true.
        _transition = transition;
        _runningScene = transition;
        transition->begin(outgoing);
        if (outgoing) outgoing->release();  // the transition holds it now
        return;
    }
    if (outgoing) {
        outgoing->onExitTransitionDidStart();
        outgoing->onExit();
        outgoing->cleanup();
        outgoing->release();
    }
    // Set after the outgoing scene's exit calls and before onEnter(), so each scene finds itself
    // as the running one in its own callbacks.
    _runningScene = scene;
    scene->onEnter();
    scene->onEnterTransitionDidFinish();
}

void Director::applySceneSwitch() {
    if (_transition) {
        // An unfinished transition returns here and leaves _nextScene queued; once it has
        // finished, the queued scene follows in this same call.
        if (!_transition->isFinished()) return;
        Transition* transition = _transition;
        Scene* incoming = transition->getIncoming();
        // Keeps the incoming scene alive when the transition lets go of it, and then serves as the
        // running scene's reference.
        incoming->retain();
        // Cleared before the hook below, so a replaceScene() made there is queued as usual and
        // picked up by the next block.
        _transition = nullptr;
        _runningScene = incoming;
        transition->finish();
        transition->release();
        incoming->onEnterTransitionDidFinish();
    }
    if (_nextScene) {
        Scene* next = _nextScene;
        // Cleared before the switch, so that a request made from the new scene's onEnter() is
        // stored for the next frame and not overwritten. The release afterwards balances the
        // retain in replaceScene().
        _nextScene = nullptr;
        setNextSceneNow(next);
        next->release();
    }
}

void Director::pause() {
    if (_paused) return;
    _paused = true;
}

void Director::resume() {
    if (!_paused) return;
    _paused = false;
    _nextDeltaZero = true;
}

void Director::stopAnimation() { _animating = false; }

void Director::startAnimation() {
    _animating = true;
    _nextDeltaZero = true;
}

void Director::mainLoop(float dt) {
    if (!_animating) return;
    // The first frame after resume() or startAnimation() counts no time: if the caller passes 30 s
    // for the break, actions and timers do not jump by it.
    if (_nextDeltaZero) {
        dt = 0.0f;
        _nextDeltaZero = false;
    }
    // Pausing skips just the tick; scene switches, drawing and the pool drain go on.
    if (!_paused) _scheduler->tick(dt);
    applySceneSwitch();
    if (_drawer && _runningScene) _drawer->drawFrame(_runningScene);
    AutoreleasePool::instance().drain();
    ++_frames;
}

void Director::handleTouches(TouchPhase phase, const int* ids, const float* xs, const float* ys, int count) {
    std::vector<Touch*> batch;
    // Ended and cancelled touches leave the active list before they are dispatched; these
    // references keep them alive until the handlers have returned.
    std::vector<RefPtr<Touch>> keep;
    for (int i = 0; i < count; ++i) {
        const Vec2 pixel{xs[i], ys[i]};
        const Vec2 design = _view.viewToDesign(pixel);
        auto it = std::find_if(_touches->begin(), _touches->end(), [&](const ActiveTouch& t) { return t.id == ids[i]; });
        if (phase == TouchPhase::Began) {
            if (it != _touches->end()) continue;  // already down
            // No entry is made, so later moves and the end of this touch are ignored too, even if
            // the transition is over by then.
            if (_transition) continue;            // dropped during transitions
            Touch* touch = Touch::create(ids[i]);
            touch->retain();
            touch->setLocation(design, pixel);
            _touches->push_back({ids[i], touch});
            batch.push_back(touch);
        } else {
            if (it == _touches->end()) continue;
            it->touch->setLocation(design, pixel);
            batch.push_back(it->touch);
            keep.emplace_back(it->touch);
            if (phase != TouchPhase::Moved) {
                it->touch->release();
                _touches->erase(it);
            }
        }
    }
    if (!batch.empty()) _touchDispatcher->dispatch(phase, batch);
}

void Director::cancelAllTouches() {
    if (_touches->empty()) return;
    std::vector<Touch*> batch;
    std::vector<RefPtr<Touch>> keep;
    for (auto& t : *_touches) {
        batch.push_back(t.touch);
        keep.emplace_back(t.touch);
        t.touch->release();
    }
    // Emptied before dispatching, so a handler that calls cancelAllTouches() again returns at once
    // instead of cancelling the same touches twice.
    _touches->clear();
    _touchDispatcher->dispatch(TouchPhase::Cancelled, batch);
}

}  // namespace eng

/*
 * Keeps one element per node that has actions and steps those actions in update(). Each filled
 * slot stands for one reference to its action, and each live element for one to its node. Since a
 * step may add, stop or remove actions, a removal during the pass just empties the slot and queues
 * the release. compact() closes the gaps and drops the references once the pass is over.
 */
#include "engine/core/ActionManager.h"

#include <algorithm>

#include "engine/core/Action.h"
#include "engine/core/Node.h"

namespace eng {

ActionManager::~ActionManager() {
    for (Element* e : _elements) {
        for (Action* a : e->actions) {
            if (a) a->release();
        }
        if (!e->dead) e->target->release();
        delete e;
    }
}

ActionManager::Element* ActionManager::find(const Node* target) const {
    auto it = _byTarget.find(target);
    return it == _byTarget.end() ? nullptr : it->second;
}

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!action || !target) return;
    // Our reference first: taking the action off its current node below may
    // drop the last other one, of the action and of that node's element hold
    // on the target.
    action->retain();
    RefPtr<Node> keepTarget(target);
    // Running an action already running elsewhere (or here) restarts it here.
    // This goes before the element lookup: the removal may free this node's
    // element when the action was its only one.
    if (action->isRunning() && action->getTarget()) removeAction(action);
    Element* e = find(target);
    if (!e) {
        e = new Element;
        e->target = target;
        // Only a new element takes the caller's flag; an existing one keeps the state that
        // pauseTarget() or resumeTarget() left it in.
        e->paused = paused;
        target->retain();
        _byTarget[target] = e;
        _elements.push_back(e);
    }
    e->actions.push_back(action);
    // The inner loop of update() reads the slot count afresh, so an action appended now could
    // still be reached by this pass; the list makes it wait for the next.
    if (_inPass) _freshThisPass.push_back(action);
    action->startWithTarget(target);
}

void ActionManager::removeSlot(Element* e, std::size_t index) {
    Action* a = e->actions[index];
    if (!a) return;
    // Emptied before stop(), so a removal made from inside stop() finds no action here and cannot
    // release it twice. The slot itself stays, which keeps the indices of a running pass valid.
    e->actions[index] = nullptr;
    if (a->isRunning()) a->stop();
    _needsCompact = true;
    if (_inPass) {
        // Released after the pass; the action may be on the stack right now.
        _deferredRelease.push_back(a);
    } else {
        a->release();
    }
}

void ActionManager::removeAction(Action* action) {
    if (!action) return;
    Element* e = find(action->getTarget());
    if (!e) return;
    auto it = std::find(e->actions.begin(), e->actions.end(), action);
    if (it == e->actions.end()) return;
    removeSlot(e, static_cast<std::size_t>(it - e->actions.begin()));
    if (!_inPass) compact();
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    Element* e = find(target);
    if (!e) return;
    for (std::size_t i = 0; i < e->actions.size(); ++i) removeSlot(e, i);
    if (!_inPass) compact();
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    Element* e = find(target);
    if (!e) return;
    for (std::size_t i = 0; i < e->actions.size(); ++i) {
        if (e->actions[i] && e->actions[i]->getTag() == tag) {
            removeSlot(e, i);
            break;
        }
    }
    if (!_inPass) compact();
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    Element* e = find(target);
    if (!e) return nullptr;
    for (Action* a : e->actions) {
        // An action can still hold its slot after its own stop(), so the running flag is checked
        // as well as the tag.
        if (a && a->getTag() == tag && a->isRunning()) return a;
    }
    return nullptr;
}

std::size_t ActionManager::numberOfRunningActionsInTarget(const Node* target) const {
    Element* e = find(target);
    if (!e) return 0;
    return static_cast<std::size_t>(std::count_if(e->actions.begin(), e->actions.end(),
                                                  [](Action* a) { return a && a->isRunning(); }));
}

std::size_t ActionManager::actionCount() const {
    std::size_t count = 0;
    for (const Element* e : _elements) {
        if (e->dead) continue;
        count += static_cast<std::size_t>(
            std::count_if(e->actions.begin(), e->actions.end(), [](const Action* a) { return a != nullptr; }));
    }
    return count;
}

void ActionManager::pauseTarget(Node* target) {
    if (Element* e = find(target)) e->paused = true;
}

void ActionManager::resumeTarget(Node* target) {
    if (Element* e = find(target)) e->paused = false;
}

void ActionManager::update(float dt) {
    _inPass = true;
    // Fixed at the start: elements added by a step lie past this count and wait. Indexing, unlike
    // iterators, also survives the vector growing.
    const std::size_t elementCount = _elements.size();
    for (std::size_t i = 0; i < elementCount; ++i) {
        Element* e = _elements[i];
        if (e->paused || e->dead) continue;
        for (std::size_t j = 0; j < e->actions.size(); ++j) {
            Action* a = e->actions[j];
            if (!a) continue;
            if (!_freshThisPass.empty() &&
                std::find(_freshThisPass.begin(), _freshThisPass.end(), a) != _freshThisPass.end())
                continue;
            a->step(dt);
            // The step may have stopped or removed this action, or paused the node.
            if (e->actions[j] == a && a->isRunning() && a->isDone()) removeSlot(e, j);
            // Pausing from inside a step takes effect at once: the node's later actions are not
            // stepped in this pass.
            if (e->paused) break;
        }
    }
    // Cleared before compact(), because the releases there may run destructors that remove further
    // actions, and those must now be released directly.
    _inPass = false;
    _freshThisPass.clear();
    compact();
}

// Slots {A, null, B} become {A, B}, so starting order is kept. References are dropped last, from
// local lists, when the containers are consistent again: a release may run a destructor that calls
// back into the manager.
void ActionManager::compact() {
    std::vector<Action*> releaseActions;
    releaseActions.swap(_deferredRelease);
    std::vector<Node*> releaseTargets;
    if (_needsCompact) {
        _needsCompact = false;
        for (Element* e : _elements) {
            e->actions.erase(std::remove(e->actions.begin(), e->actions.end(), nullptr), e->actions.end());
            if (e->actions.empty() && !e->dead) {
                e->dead = true;
                _byTarget.erase(e->target);
                releaseTargets.push_back(e->target);
            }
        }
        auto end = std::remove_if(_elements.begin(), _elements.end(), [](Element* e) {
            if (!e->dead) return false;
            delete e;
            return true;
        });
        _elements.erase(end, _elements.end());
    }
    for (Action* a : releaseActions) a->release();
    for (Node* n : releaseTargets) n->release();
}

}  // namespace eng

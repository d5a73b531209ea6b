// Runs the actions of every node, once per tick, before updates and timers.
//
// Each node's actions step in the order they were started, so of two actions
// setting the same property in one tick the later-started one wins. Actions
// started during a pass wait for the next pass. Actions and their targets are
// retained while they run; finished or stopped actions are dropped at the end
// of the pass, so a node may stop or remove itself from inside its own action.
#pragma once

#include <cstddef>
#include <unordered_map>
#include <vector>

namespace eng {

class Action;
class Node;

class ActionManager {
public:
    ActionManager() = default;
    ~ActionManager();
    ActionManager(const ActionManager&) = delete;
    ActionManager& operator=(const ActionManager&) = delete;

    void addAction(Action* action, Node* target, bool paused);
    void removeAction(Action* action);
    void removeAllActionsFromTarget(Node* target);
    void removeActionByTag(int tag, Node* target);
    // The first running action with the tag, or null.
    Action* getActionByTag(int tag, const Node* target) const;
    std::size_t numberOfRunningActionsInTarget(const Node* target) const;
    // Every action the manager holds, paused ones included.
    std::size_t actionCount() const;

    void pauseTarget(Node* target);
    void resumeTarget(Node* target);

    void update(float dt);

private:
    struct Element {
        Node* target = nullptr;
        std::vector<Action*> actions;  // null slots are removed actions
        bool paused = false;
        bool dead = false;
    };
    Element* find(const Node* target) const;
    void removeSlot(Element* element, std::size_t index);
    void compact();

    std::vector<Element*> _elements;
    std::unordered_map<const Node*, Element*> _byTarget;
    std::vector<Action*> _freshThisPass;
    std::vector<Action*> _deferredRelease;
    bool _inPass = false;
    bool _needsCompact = false;
};

}  // namespace eng

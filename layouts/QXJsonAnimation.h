// One timeline of a layout file: a ready-made action per animated widget.
//
// The layout layer (QXLayerJson) reads every timeline of its file into one
// QXJsonAnimation, kept under the timeline's name, and plays, stops and
// queries it by name. Playing runs the same action objects again, so a
// replay starts from the widgets' current state. Each action carries the
// entry's "ActionTag", which is what stopping and the playing test look for
// on each widget.
//
// The animation retains its actions and its widgets: a widget removed from
// the layout while a timeline still names it stays a valid (detached) node,
// so playing the timeline later cannot reach a freed node.
//
// Also here: the easing table of the layout format (easedStep).
#pragma once

#include <cstddef>
#include <vector>

#include "engine/core/Action.h"
#include "engine/base/Ref.h"
#include "engine/core/Node.h"

struct cJSON;

class QXJsonAnimation {
public:
    QXJsonAnimation() = default;
    ~QXJsonAnimation();
    QXJsonAnimation(const QXJsonAnimation&) = delete;
    QXJsonAnimation& operator=(const QXJsonAnimation&) = delete;

    // Appends (node, action); both are retained.
    void addNodeAction(eng::Node* node, eng::Action* action);

    // For each widget in order: stop every action of the widget (stopAll) or
    // only its action with this timeline's tag, then run the action.
    void playAnimation(bool stopAll);
    // Stops, on each widget, the action with its tag.
    void stopAnimation();
    // True as soon as one widget runs an action with its tag.
    bool isAnimationPlaying() const;

    float getDuration() const { return duration; }
    void setDuration(float seconds) { duration = seconds; }
    bool isLoop() const { return loop; }
    void setLoop(bool value) { loop = value; }
    size_t getNodeCount() const { return nodes.size(); }
    eng::Node* getNode(size_t index) const { return index < nodes.size() ? nodes[index].get() : nullptr; }
    eng::Action* getAction(size_t index) const { return index < actions.size() ? actions[index].get() : nullptr; }

    // Wraps a frame step in the easing that "tweenType" names. -1 is the
    // custom curve: items 2 to 5 of an 8-number "tweenParameter" array become
    // the coefficients of the engine's one-dimensional Bezier ease; without
    // exactly 8 numbers the step stays linear. 22 to 27 are elastic in, back
    // out, back in-out, bounce in, bounce out, bounce in-out. Unknown values
    // leave the step linear.
    static eng::IntervalAction* easedStep(eng::IntervalAction* step, int tweenType, const cJSON* tweenParameter);

private:
    std::vector<eng::RefPtr<eng::Node>> nodes;
    std::vector<eng::RefPtr<eng::Action>> actions;
    float duration = 0.0f;
    bool loop = false;
};

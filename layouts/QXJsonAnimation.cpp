/*
 * Plays, stops and queries a set of node and action pairs, and wraps animation steps in easing
 * curves. The two lists run in parallel: the action at an index belongs to the node at the same
 * index, so they must grow and shrink together. Running actions are found by tag, so actions on
 * one node need different tags to be told apart.
 */
#include "layouts/QXJsonAnimation.h"

#include <cjson/cJSON.h>

#include "engine/core/Action.h"
#include "engine/actions/Ease.h"
#include "engine/core/Node.h"
#include "layouts/VnJson.h"

QXJsonAnimation::~QXJsonAnimation() {
    // Actions first: a running action points at its widget.
    actions.clear();
    nodes.clear();
}

void QXJsonAnimation::addNodeAction(eng::Node* node, eng::Action* action) {
    // Refusing the whole pair when either half is null keeps the lists the same length and lets
    // the loops below skip null checks.
    if (!node || !action) return;
    nodes.emplace_back(node);
    actions.emplace_back(action);
}

void QXJsonAnimation::playAnimation(bool stopAll) {
    for (size_t i = 0; i < nodes.size(); ++i) {
        eng::Node* node = nodes[i].get();
        eng::Action* action = actions[i].get();
        if (stopAll) node->stopAllActions();
        else node->stopActionByTag(action->getTag());
        node->runAction(action);
    }
}

void QXJsonAnimation::stopAnimation() {
    for (size_t i = 0; i < nodes.size(); ++i) nodes[i]->stopActionByTag(actions[i]->getTag());
}

// One running action is enough for true; an empty set is never playing.
bool QXJsonAnimation::isAnimationPlaying() const {
    for (size_t i = 0; i < nodes.size(); ++i)
        if (nodes[i]->getActionByTag(actions[i]->getTag())) return true;
    return false;
}

eng::IntervalAction* QXJsonAnimation::easedStep(eng::IntervalAction* step, int tweenType,
                                                const cJSON* tweenParameter) {
    using eng::EaseType;
    if (tweenType == -1) {
        // The curve needs exactly eight entries; otherwise the step stays uneased.
        if (vn::Json_getSize(tweenParameter) != 8 || !cJSON_IsArray(tweenParameter)) return step;
        float p[8];
        for (int i = 0; i < 8; ++i) {
            const cJSON* item = vn::Json_getItemAt(tweenParameter, i);
            p[i] = cJSON_IsNumber(item) ? static_cast<float>(item->valuedouble) : 0.0f;
        }
        // Only entries 2 to 5, the two inner control points, shape the curve; the outer pairs are
        // not used.
        return eng::EaseAction::createBezier(step, p[2], p[3], p[4], p[5]);
    }
    static constexpr EaseType kTable[] = {
        EaseType::Linear,                                                        // 0
        EaseType::SineIn,      EaseType::SineOut,    EaseType::SineInOut,        // 1-3
        EaseType::QuadIn,      EaseType::QuadOut,    EaseType::QuadInOut,        // 4-6
        EaseType::CubicIn,     EaseType::CubicOut,   EaseType::CubicInOut,       // 7-9
        EaseType::QuartIn,     EaseType::QuartOut,   EaseType::QuartInOut,       // 10-12
        EaseType::QuintIn,     EaseType::QuintOut,   EaseType::QuintInOut,       // 13-15
        EaseType::ExpoIn,      EaseType::ExpoOut,    EaseType::ExpoInOut,        // 16-18
        EaseType::CircIn,      EaseType::CircOut,    EaseType::CircInOut,        // 19-21
        EaseType::ElasticIn,   EaseType::BackOut,    EaseType::BackInOut,        // 22-24
        EaseType::BounceIn,    EaseType::BounceOut,  EaseType::BounceInOut,      // 25-27
    };
    constexpr int kCount = static_cast<int>(sizeof kTable / sizeof kTable[0]);
    // Type 0 is linear and needs no wrapper; its table entry keeps the index equal to the type, so
    // 5 picks QuadOut. Unknown types also return the step as it is.
    if (tweenType <= 0 || tweenType >= kCount) return step;
    return eng::EaseAction::create(step, kTable[tweenType]);
}

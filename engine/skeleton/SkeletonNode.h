// A node that shows and animates one skeleton.
//
// The node holds a Skeleton and an AnimationState over skeleton data that it
// either owns (made from files; freed with the node, atlas included) or
// borrows (the caller keeps the data alive longer than the node). Its
// per-frame update advances the state by dt x timeScale, applies it and
// updates the world transforms; pausing the node freezes the animation.
//
// Drawing: region attachments in slot draw order, each tinted by skeleton
// colour x slot colour x attachment colour x node colour and opacity, with the
// slot's blend mode, premultiplied when the page texture is. Consecutive
// quads of one page and blend mode batch into one draw call. Children are
// drawn in the skeleton's space. Content size 0, anchor (0, 0).
//
// Notifications of the animation state reach onAnimationEvent() (override it,
// or set a listener), on the main thread, from inside update() or, for
// `start`, from inside setAnimation.
//
//   auto* bear = eng::SkeletonNode::createWithFile("bear.json", "bear.atlas");
//   bear->state().setAnimation(0, "idle", true);
//   scene->addChild(bear);
#pragma once

#include <memory>
#include <string>

#include "engine/core/Node.h"
#include "engine/render/RenderTypes.h"
#include "engine/skeleton/AnimationState.h"
#include "engine/skeleton/Atlas.h"
#include "engine/skeleton/Skeleton.h"
#include "engine/skeleton/SkeletonData.h"

namespace eng {

class SkeletonNode : public Node {
public:
    // Reads both files; the node owns atlas and data. Null (with a log line)
    // when either cannot be read. Installs the texture-cache page hooks when
    // no page hook is installed.
    static SkeletonNode* createWithFile(const std::string& jsonFile, const std::string& atlasFile,
                                        float scale = 1.0f);
    // Reads the skeleton through a borrowed atlas; the node owns the data.
    static SkeletonNode* createWithFile(const std::string& jsonFile, const Atlas& atlas, float scale = 1.0f);
    // Borrows data that outlives the node.
    static SkeletonNode* createWithData(const SkeletonData& data);
    // Takes ownership of data (and atlas, which may be null).
    static SkeletonNode* createWithOwnedData(std::unique_ptr<SkeletonData> data, std::unique_ptr<Atlas> atlas);

    SkeletonNode();
    ~SkeletonNode() override;

    using Node::init;
    bool init(const SkeletonData* data, std::unique_ptr<SkeletonData> ownedData, std::unique_ptr<Atlas> ownedAtlas);

    Skeleton& skeleton() { return *_skeleton; }
    const Skeleton& skeleton() const { return *_skeleton; }
    AnimationState& state() { return *_state; }
    AnimationStateData& stateData() { return *_stateData; }
    const SkeletonData& data() const { return *_data; }
    bool ownsData() const { return _ownedData != nullptr; }

    // Multiplies the dt the update feeds the state; 0 freezes the animation.
    float timeScale = 1.0f;

    using Listener = AnimationState::Listener;
    void setListener(Listener listener) { _listener = std::move(listener); }
    // Called for every notification of the state; the default calls the listener.
    virtual void onAnimationEvent(int track, EventType type, TrackEntry* entry, const Event* event, int loopCount);

    void update(float dt) override;
    void onEnter() override;
    void onExit() override;
    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;
    // The box of the visible region attachments, in the parent's space.
    Rect getBoundingBox() const override;

    // The GL blend pair of a slot blend mode over a texture with or without
    // premultiplied alpha.
    static BlendFunc blendFuncFor(BlendMode mode, bool premultiplied);

private:
    std::unique_ptr<Atlas> _ownedAtlas;
    std::unique_ptr<SkeletonData> _ownedData;
    const SkeletonData* _data = nullptr;
    std::unique_ptr<Skeleton> _skeleton;
    std::unique_ptr<AnimationStateData> _stateData;
    std::unique_ptr<AnimationState> _state;
    Listener _listener;
};

}  // namespace eng

/*
 * Turns skeleton data into a scene node: the factories read or accept the data, init() builds the
 * skeleton and animation state over it, update() poses the skeleton and draw() emits one textured
 * quad per visible region. The skeleton and both state objects exist only after init() succeeds,
 * and update(), draw() and the accessors dereference them unchecked. Owned data and atlas are held
 * purely for lifetime; the working code goes through _data.
 */
#include "engine/skeleton/SkeletonNode.h"

#include <algorithm>
#include <cassert>

#include "engine/base/Log.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"
#include "engine/skeleton/AtlasPageTextures.h"
#include "engine/skeleton/SkeletonJson.h"

namespace eng {

SkeletonNode* SkeletonNode::createWithFile(const std::string& jsonFile, const std::string& atlasFile, float scale) {
    // Done before the atlas is created, so the page hooks are in place when its pages are read.
    installDefaultAtlasPageTextureHooks();
    std::unique_ptr<Atlas> atlas = Atlas::createFromFile(atlasFile);
    if (!atlas) return nullptr;
    SkeletonJson json(*atlas);
    json.setScale(scale);
    std::unique_ptr<SkeletonData> data = json.readFile(jsonFile);
    if (!data) return nullptr;
    // Moving the unique_ptr hands over ownership but leaves the Atlas at its address, so the
    // reference given to json stays valid.
    return createWithOwnedData(std::move(data), std::move(atlas));
}

SkeletonNode* SkeletonNode::createWithFile(const std::string& jsonFile, const Atlas& atlas, float scale) {
    SkeletonJson json(atlas);
    json.setScale(scale);
    std::unique_ptr<SkeletonData> data = json.readFile(jsonFile);
    if (!data) return nullptr;
    // The null atlas leaves ownership of the borrowed one with the caller.
    return createWithOwnedData(std::move(data), nullptr);
}

SkeletonNode* SkeletonNode::createWithData(const SkeletonData& data) {
    return createAutoreleased<SkeletonNode>(&data, nullptr, nullptr);
}

SkeletonNode* SkeletonNode::createWithOwnedData(std::unique_ptr<SkeletonData> data, std::unique_ptr<Atlas> atlas) {
    assert(data && "SkeletonNode::createWithOwnedData: null data");
    // Taken before the move, which leaves `data` null.
    const SkeletonData* raw = data.get();
    return createAutoreleased<SkeletonNode>(raw, std::move(data), std::move(atlas));
}

SkeletonNode::SkeletonNode() = default;

SkeletonNode::~SkeletonNode() {
    // The state refers to entries and the skeleton to skin attachments: both
    // go before the data they point into.
    _state.reset();
    // Goes after _state, which was built on a reference to it.
    _stateData.reset();
    _skeleton.reset();
    _ownedData.reset();
    _ownedAtlas.reset();
}

bool SkeletonNode::init(const SkeletonData* data, std::unique_ptr<SkeletonData> ownedData,
                        std::unique_ptr<Atlas> ownedAtlas) {
    // On failure nothing has been stored, so owned data and atlas are freed with the parameters.
    if (!Node::init() || !data) return false;
    _ownedAtlas = std::move(ownedAtlas);
    _ownedData = std::move(ownedData);
    _data = data;
    _skeleton = std::make_unique<Skeleton>(*_data);
    // Gives the bones a valid world pose, so a draw before the first update() does not use unset
    // transforms.
    _skeleton->updateWorldTransform();
    _stateData = std::make_unique<AnimationStateData>(*_data);
    _state = std::make_unique<AnimationState>(*_stateData);
    // The lambda keeps a raw `this`; that holds because the node owns _state and destroys it
    // first. The call is virtual, so overrides of onAnimationEvent() receive the notifications.
    _state->setListener([this](AnimationState&, int track, EventType type, TrackEntry* entry, const Event* event,
                               int loopCount) { onAnimationEvent(track, type, entry, event, loopCount); });
    setAnchorPoint({0.0f, 0.0f});
    setContentSize({0.0f, 0.0f});
    return true;
}

// The per-frame update is scheduled only while the node is in a running
// scene: the scheduler keeps what it updates alive, so an update scheduled
// at creation would keep a node that never entered a scene alive for good.
void SkeletonNode::onEnter() {
    scheduleUpdate();
    Node::onEnter();
}

void SkeletonNode::onExit() {
    Node::onExit();
    unscheduleUpdate();
}

void SkeletonNode::onAnimationEvent(int track, EventType type, TrackEntry* entry, const Event* event,
                                    int loopCount) {
    // An override that does not call this version silences the listener.
    if (_listener) _listener(*_state, track, type, entry, event, loopCount);
}

void SkeletonNode::update(float dt) {
    // The order matters: advance time, write the pose into the skeleton, then derive world
    // transforms from it. With dt 0.02 and timeScale 0.5 the state moves 0.01.
    _state->update(dt * timeScale);
    _state->apply(*_skeleton);
    _skeleton->updateWorldTransform();
}

BlendFunc SkeletonNode::blendFuncFor(BlendMode mode, bool premultiplied) {
    switch (mode) {
        case BlendMode::Additive:
            // Premultiplied colour already carries its alpha, so scaling by source alpha again
            // would darken the glow.
            return premultiplied ? BlendFunc{gl::kOne, gl::kOne} : BlendFunc{gl::kSrcAlpha, gl::kOne};
        case BlendMode::Multiply:
            return {gl::kDstColor, gl::kOneMinusSrcAlpha};
        case BlendMode::Screen:
            return {gl::kOne, gl::kOneMinusSrcColor};
        case BlendMode::Normal:
            break;
    }
    return premultiplied ? BlendFunc::premultiplied() : BlendFunc::straight();
}

namespace {

// Clamping first keeps the cast in range; adding 0.5 rounds to nearest, so 0.5 gives 127.5 + 0.5 =
// 128.
uint8_t toByte(float f) { return static_cast<uint8_t>(std::clamp(f, 0.0f, 1.0f) * 255.0f + 0.5f); }

}  // namespace

void SkeletonNode::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    const Color4F& sc = _skeleton->color;
    const float nodeR = _color.r / 255.0f, nodeG = _color.g / 255.0f, nodeB = _color.b / 255.0f;
    const float nodeA = _opacity / 255.0f;
    float world[8];
    for (const Slot* slot : _skeleton->drawOrder()) {
        const Attachment* attachment = slot->attachment();
        if (!attachment || attachment->type() != AttachmentType::Region) continue;
        const auto* region = static_cast<const RegionAttachment*>(attachment);
        // The cast is unchecked: whatever fills the region's texture must store a Texture2D.
        Texture2D* texture = static_cast<Texture2D*>(region->texture());
        if (!texture) continue;

        const Color4F& lc = slot->color;
        const Color4F& ac = region->color;
        float a = sc.a * lc.a * ac.a * nodeA;
        if (a <= 0.0f) continue;
        float r = sc.r * lc.r * ac.r * nodeR;
        float g = sc.g * lc.g * ac.g * nodeG;
        float b = sc.b * lc.b * ac.b * nodeB;
        const bool premultiplied = texture->hasPremultipliedAlpha();
        // Scaled as floats before the byte conversion, so rounding happens once: red 0.8 at alpha
        // 0.5 becomes 0.4, byte 102.
        if (premultiplied) {
            r *= a;
            g *= a;
            b *= a;
        }
        const uint8_t cr = toByte(r), cg = toByte(g), cb = toByte(b), ca = toByte(a);

        // Fills x, y pairs in skeleton space, indexed by corner like the uvs; put() then applies
        // the node's transform.
        region->computeWorldVertices(slot->bone(), world);
        const float* uv = region->uvs();
        Quad q;
        auto put = [&](Vertex& v, int corner) {
            Vec2 p = nodeToWorld.apply(Vec2{world[corner * 2], world[corner * 2 + 1]});
            v.x = p.x;
            v.y = p.y;
            v.u = uv[corner * 2];
            v.v = uv[corner * 2 + 1];
            v.r = cr;
            v.g = cg;
            v.b = cb;
            v.a = ca;
        };
        put(q.bl, RegionAttachment::BottomLeft);
        put(q.br, RegionAttachment::BottomRight);
        put(q.tl, RegionAttachment::TopLeft);
        put(q.tr, RegionAttachment::TopRight);
        // Uses the same flag as the tint above, so vertex colour and blend factors agree.
        renderer.drawQuad(texture, blendFuncFor(slot->data().blend, premultiplied), q);
    }
}

// Computed in the skeleton's space, then through the node's transform: an
// empty skeleton gives a zero box at the node's origin, like any empty node.
Rect SkeletonNode::getBoundingBox() const { return getNodeToParentTransform().apply(_skeleton->boundingBox()); }

}  // namespace eng

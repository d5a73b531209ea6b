// Progress timers: show part of a sprite's image for a percentage 0-100.
//
// Radial: the part swept clockwise from twelve o'clock around the midpoint
// (reverse: counter-clockwise). Bar: the part from the midpoint growing along
// the axes the bar-change rate names; a rate of 0 on an axis shows that axis
// whole, 1 grows it with the percentage (midpoint (0, 0) with rate (0, 1)
// fills from the bottom up; reverse grows from the opposite side). The
// timer's content size is the sprite's; its own colour and opacity tint the
// image. ProgressFromTo drives the percentage over time.
#pragma once

#include <vector>

#include "engine/core/Action.h"
#include "engine/core/Node.h"
#include "engine/render/RenderTypes.h"
#include "engine/render/nodes/Sprite.h"

namespace eng {

class ProgressTimer : public Node {
public:
    enum class Type { Radial, Bar };

    static ProgressTimer* create(Sprite* sprite);
    ProgressTimer();
    using Node::init;
    bool init(Sprite* sprite);

    Sprite* getSprite() const { return _sprite.get(); }
    void setSprite(Sprite* sprite);
    Type getType() const { return _type; }
    void setType(Type type) { _type = type; }
    float getPercentage() const { return _percentage; }
    // Clamped to [0, 100].
    void setPercentage(float percentage);
    bool isReverseDirection() const { return _reverse; }
    void setReverseDirection(bool reverse) { _reverse = reverse; }
    const Vec2& getMidpoint() const { return _midpoint; }
    void setMidpoint(const Vec2& midpoint);
    const Vec2& getBarChangeRate() const { return _barChangeRate; }
    void setBarChangeRate(const Vec2& rate);

    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;

private:
    void buildRadial(std::vector<Vertex>& vertices, std::vector<uint16_t>& indices) const;
    void buildBar(std::vector<Vertex>& vertices, std::vector<uint16_t>& indices) const;
    Vertex sample(const Quad& q, float s, float t) const;

    RefPtr<Sprite> _sprite;
    Type _type = Type::Radial;
    float _percentage = 0.0f;
    bool _reverse = false;
    Vec2 _midpoint{0.5f, 0.5f};
    Vec2 _barChangeRate{1.0f, 1.0f};
    std::vector<Vertex> _vertices;
    std::vector<uint16_t> _indices;
};

// Sets a progress timer's percentage to from + (to - from) t.
class ProgressFromTo : public IntervalAction {
public:
    static ProgressFromTo* create(float duration, float fromPercentage, float toPercentage);
    void update(float t) override;

protected:
    ProgressFromTo(float duration, float from, float to) : IntervalAction(duration), _from(from), _to(to) {}
    float _from, _to;
};

}  // namespace eng

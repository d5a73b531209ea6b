#include "game/minigames/shooting/EnemySprite.h"

#include "engine/core/Touch.h"

EnemySprite* EnemySprite::create(const std::string& file) {
    auto* sprite = new EnemySprite();
    if (sprite->initWithFile(file)) {
        sprite->autorelease();
        return sprite;
    }
    delete sprite;
    return nullptr;
}

float EnemySprite::getRise() const {
    const eng::Node* parent = getParent();
    if (!parent) return 0.0f;
    // Both positions taken from the parent's space into the target's own: the
    // difference in y is the travel along the target's up axis.
    eng::Vec2 here = convertToNodeSpace(parent->convertToWorldSpace(getPosition()));
    eng::Vec2 saved = convertToNodeSpace(parent->convertToWorldSpace(getSavedPosition()));
    return here.y - saved.y;
}

bool EnemySprite::containsTouchLocation(eng::Touch* touch) {
    if (!touch) return false;
    if (hasCustomizeTouchRectSet()) return QXSprite::containsTouchLocation(touch);
    const float rise = getRise();
    if (rise <= 0.0f) return false;
    const eng::Size size = getContentSize();
    const eng::Rect strip(0.0f, size.height - rise, size.width, rise);
    return strip.containsPoint(convertTouchToNodeSpace(touch));
}

/*
 * Makes a sprite that swaps by itself between two 4 x 4 frames cut from one image, and gives null
 * when the texture or the sprite can't be made.
 */
#include "tests/framework/skeleton/SkeletonNodeFixtures.h"

#include "engine/actions/CompositeActions.h"
#include "engine/render/TextureCache.h"
#include "engine/render/nodes/FrameAnimation.h"
#include "engine/render/nodes/Sprite.h"

namespace tp_skeleton_test {

eng::Sprite* frameAnimatedSprite(const std::string& image) {
    eng::Texture2D* texture = eng::TextureCache::instance().addImage(image);
    if (!texture) return nullptr;
    eng::SpriteFrame* first = eng::SpriteFrame::create(texture, eng::Rect(0, 0, 4, 4));
    // The second frame starts at (4, 4), diagonal to the first, so the image must be at least 8 x
    // 8.
    eng::SpriteFrame* second = eng::SpriteFrame::create(texture, eng::Rect(4, 4, 4, 4));
    eng::Sprite* sprite = eng::Sprite::createWithSpriteFrame(first);
    if (!sprite) return nullptr;
    sprite->runAction(eng::RepeatForever::create(eng::Animate::create(eng::FrameAnimation::create({first, second}, 0.05f))));
    return sprite;
}

}  // namespace tp_skeleton_test

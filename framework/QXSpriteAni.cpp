/*
 * Builds a frame animation from numbered image files and plays it on the sprite. initAni has to
 * run before the playAni that takes flags, which wraps the stored animation in a new action each
 * time; the other playAni runs an action of the caller's. Both stop the tagged action first, so a
 * new one replaces the old.
 */
#include "framework/QXSpriteAni.h"

#include "engine/actions/CompositeActions.h"
#include "engine/base/Log.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/render/nodes/FrameAnimation.h"
#include "engine/render/nodes/SpriteFrame.h"
#include "host/QXUtils.h"

namespace {
constexpr const char* kLogTag = "QXSpriteAni";
}

QXSpriteAni::QXSpriteAni() = default;
// Defaulted here, where FrameAnimation is a complete type, because destroying the animation member
// may release one.
QXSpriteAni::~QXSpriteAni() = default;

QXSpriteAni* QXSpriteAni::create(const std::string& file) {
    auto* sprite = new QXSpriteAni();
    if (!sprite->initWithFile(file)) {
        delete sprite;
        return nullptr;
    }
    sprite->autorelease();
    return sprite;
}

eng::FrameAnimation* QXSpriteAni::getAnimation() const { return animation.get(); }

void QXSpriteAni::initAni(const std::string& prefix, int count, float delay, unsigned loops, bool restoreAtEnd,
                          int start, int digits) {
    stopAllActions();
    animation.reset();

    std::vector<eng::SpriteFrame*> frames;
    std::string** files = QXUtils::createFileList(prefix, count, start, digits);
    eng::TextureCache& cache = eng::TextureCache::instance();
    // A null file list skips the loop, and the animation is then built without frames. With prefix
    // "walk_", start 1, digits 2 and count 3, the files are "walk_01.png" to "walk_03.png".
    for (int i = 0; files && i < count; ++i) {
        eng::Texture2D* texture = cache.addImage(*files[i]);
        if (!texture) {
            ENG_LOGD(kLogTag, "the placeholder stands in for frame '%s'", files[i]->c_str());
            texture = cache.addImage(kPlaceholderImage);
            // Without even the placeholder the frame is left out, and the animation becomes one
            // frame shorter.
            if (!texture) continue;
        }
        const eng::Size size = texture->getContentSize();
        frames.push_back(eng::SpriteFrame::create(texture, eng::Rect(0.0f, 0.0f, size.width, size.height)));
    }
    QXUtils::deleteFileList(files, count);

    eng::FrameAnimation* built = eng::FrameAnimation::create(frames, delay, loops);
    built->setRestoreOriginalFrame(restoreAtEnd);
    animation = built;
}

void QXSpriteAni::playAni(bool forever, bool restoreFirst, bool reverse) {
    stopAni(restoreFirst);
    if (!animation) {
        ENG_LOGW(kLogTag, "playAni before initAni on '%s'", spriteFileName.c_str());
        return;
    }
    eng::Animate* animate = eng::Animate::create(animation.get());
    if (reverse) animate = animate->reverse();
    eng::Action* action = forever ? static_cast<eng::Action*>(eng::RepeatForever::create(animate)) : animate;
    action->setTag(kAniActionTag);
    runAction(action);
}

void QXSpriteAni::playAni(eng::Action* action, bool restoreFirst) {
    stopAni(restoreFirst);
    if (!action) return;
    action->setTag(kAniActionTag);
    runAction(action);
}

void QXSpriteAni::stopAni(bool restore) {
    stopActionByTag(kAniActionTag);
    if (restore) restoreToOriginalFrame();
}

// Reloads whatever spriteFileName holds now, so loading another file also changes which frame
// counts as the original.
void QXSpriteAni::restoreToOriginalFrame() { initWithFile(getSpriteFileName()); }

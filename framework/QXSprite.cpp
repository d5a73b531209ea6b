/*
 * Implements the image sprite: creation, deferred loading, looks chosen by file name, fades,
 * enabling and cloning. Loading turns on three shared fields: spriteFileName says what to show,
 * spriteLoaded whether it has been asked for, and fromSpriteFrame whether the name means a sprite
 * frame or an image file. The suffix methods work out a new name and pass it to loadSpriteTexture,
 * which for image files ends in asyncLoadCallback. On a lazy sprite the fade-in and fade-out do
 * nothing, so the image has to be loaded first.
 */
#include "framework/QXSprite.h"

#include "engine/actions/CompositeActions.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/base/Log.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/render/nodes/SpriteFrame.h"
#include "engine/render/nodes/SpriteFrameCache.h"
#include "host/QXUtils.h"

namespace {

constexpr const char* kLogTag = "QXSprite";

bool isExplicitFile(const char* suffix) { return suffix && suffix[0] == '|'; }

// Owns the new sprite until the initialiser succeeds: a failure deletes it and answers null, a
// success hands it to the autorelease pool. A caller that keeps the result must retain it or add
// it to a parent.
template <class Init>
QXSprite* makeSprite(Init init) {
    auto* sprite = new QXSprite();
    if (!init(sprite)) {
        delete sprite;
        return nullptr;
    }
    sprite->autorelease();
    return sprite;
}

}  // namespace

// ---- creation ----------------------------------------------------------------------

QXSprite* QXSprite::create() {
    return makeSprite([](QXSprite* s) { return s->init(); });
}

QXSprite* QXSprite::create(const std::string& file) {
    return makeSprite([&](QXSprite* s) { return s->initWithFile(file); });
}

QXSprite* QXSprite::createWithSpriteFrame(eng::SpriteFrame* frame) {
    if (!frame) return nullptr;
    return makeSprite([&](QXSprite* s) { return s->initWithSpriteFrame(frame); });
}

QXSprite* QXSprite::createWithSpriteFrameName(const std::string& name) {
    if (!eng::SpriteFrameCache::instance().getSpriteFrameByName(name)) {
        ENG_LOGW(kLogTag, "no sprite frame named '%s'", name.c_str());
        return nullptr;
    }
    return makeSprite([&](QXSprite* s) { return s->initWithSpriteFrameName(name); });
}

QXSprite* QXSprite::createWithSpriteFrame() {
    QXSprite* sprite = create();
    // The sprite has no name yet; loadSpriteTexture with a name then looks in the sprite-frame
    // cache instead of the texture cache.
    if (sprite) sprite->fromSpriteFrame = true;
    return sprite;
}

QXSprite* QXSprite::spriteWithoutLoad(const char* file) {
    return makeSprite([&](QXSprite* s) {
        if (!s->init()) return false;
        s->loadLazySpriteTexture();
        if (file) s->spriteFileName = file;
        return true;
    });
}

// ---- initialisers ---------------------------------------------------------------------

bool QXSprite::initWithFile(const std::string& file) {
    spriteLoaded = true;
    spriteFileName = file;
    const bool ok = eng::Sprite::initWithFile(file);
    resetSelectedFramePos();
    return ok;
}

bool QXSprite::initWithFile(const std::string& file, const eng::Rect& rect) {
    spriteLoaded = true;
    spriteFileName = file;
    const bool ok = eng::Sprite::initWithFile(file, rect);
    resetSelectedFramePos();
    return ok;
}

bool QXSprite::initWithSpriteFrame(eng::SpriteFrame* frame) {
    spriteLoaded = true;
    // From here on, reloads read spriteFileName as a frame name. This method does not set that
    // name; initWithSpriteFrameName does so before calling it.
    fromSpriteFrame = true;
    return eng::Sprite::initWithSpriteFrame(frame);
}

bool QXSprite::initWithSpriteFrameName(const std::string& name) {
    spriteFileName = name;
    eng::SpriteFrame* frame = eng::SpriteFrameCache::instance().getSpriteFrameByName(name);
    if (!frame) {
        ENG_LOGW(kLogTag, "no sprite frame named '%s'", name.c_str());
        return false;
    }
    return initWithSpriteFrame(frame);
}

// Calls the engine's initWithFile by its qualified name: the QXSprite version would replace
// spriteFileName with the placeholder path, and the real image could not be found again.
void QXSprite::loadLazySpriteTexture() {
    if (!eng::Sprite::initWithFile(kPlaceholderImage)) {
        // Without the placeholder the sprite stays empty; it still works.
        ENG_LOGW(kLogTag, "placeholder image '%s' missing", kPlaceholderImage);
    }
    spriteLoaded = false;
}

// ---- registration ------------------------------------------------------------------------

void QXSprite::addTouchDelegate() {
    // The flag is set only when the registration succeeds, so onExit does not remove handlers that
    // were not registered.
    if (registerTouchHandlers(this, this, touchDelegatePriority)) touchDelegateAdded = true;
}

void QXSprite::onEnter() {
    doOnEnter();
    if (autoRegisterTouchDelegate) addTouchDelegate();
    eng::Sprite::onEnter();
}

void QXSprite::onExit() {
    doOnExit();
    if (autoRegisterTouchDelegate && touchDelegateAdded) {
        unregisterTouchHandlers(this, this);
        touchDelegateAdded = false;
    }
    eng::Sprite::onExit();
}

// ---- textures ------------------------------------------------------------------------------

void QXSprite::loadSpriteTexture(bool async) {
    if (spriteLoaded) return;
    if (fromSpriteFrame) {
        // The anchor is saved and put back around the re-initialisation, so that a new image
        // cannot move the pivot the game has set.
        const eng::Vec2 anchor = getAnchorPoint();
        initWithSpriteFrameName(spriteFileName);
        setAnchorPoint(anchor);
        applyOpacityAndColor2();
    } else if (async) {
        // Marked first: an image already in the cache completes inside the request.
        spriteLoaded = true;
        // The callback needs its own copy of the name. If "a.png" is requested and "b.png" is
        // loaded before it completes, the late "a.png" finds a different spriteFileName and is
        // dropped.
        const std::string requested = spriteFileName;
        eng::TextureCache::instance().addImageAsync(spriteFileName, this, [this, requested](eng::Texture2D* t) {
            // A completion that arrives after the sprite moved on (another look
            // was loaded, or the sprite was unloaded) would undo the newer
            // request, for example leave a released button in its pressed look.
            if (!spriteLoaded || spriteFileName != requested) return;
            asyncLoadCallback(t);
        });
    } else {
        // The synchronous path shares asyncLoadCallback, so both kinds of load restore anchor,
        // opacity and colour alike. An empty name is passed on as null, which keeps the current
        // image.
        asyncLoadCallback(spriteFileName.empty() ? nullptr : eng::TextureCache::instance().addImage(spriteFileName));
    }
    // Marked at once, also while a background load is on its way.
    spriteLoaded = true;
}

void QXSprite::loadSpriteTexture(const std::string& file, bool async) {
    spriteFileName = file;
    spriteLoaded = false;
    loadSpriteTexture(async);
}

void QXSprite::asyncLoadCallback(eng::Texture2D* texture) {
    // Without a texture the sprite keeps its current image; an image that
    // could not be loaded was logged where it failed.
    if (!texture) {
        if (spriteFileName.empty()) ENG_LOGW(kLogTag, "sprite without an image name keeps its current image");
        return;
    }
    const eng::Vec2 anchor = getAnchorPoint();
    initWithTexture(texture);
    setAnchorPoint(anchor);
    applyOpacityAndColor2();
    resetSelectedFramePos();
}

void QXSprite::applyOpacityAndColor2() {
    setOpacity(opacity2);
    setColor(color2);
}

// With "|" as the suffix, text is the whole file name. Otherwise the new name is derived from the
// current one, as "name.png" with "_s" gives "name_s.png", and an unchanged name causes no reload.
void QXSprite::loadSpriteTextureAddSuffix(const char* suffix, const char* text, bool async) {
    if (isExplicitFile(suffix)) {
        loadSpriteTexture(std::string(text ? text : ""), async);
        return;
    }
    if (!suffix || spriteFileName.empty()) return;
    const std::string name = QXUtils::addFileSuffix(spriteFileName, suffix, text ? text : "");
    if (name != spriteFileName) loadSpriteTexture(name, async);
}

void QXSprite::loadSpriteTextureRemoveSuffix(const char* suffix, bool async) {
    if (isExplicitFile(suffix)) {
        loadSpriteTexture(normalFileName, async);
        return;
    }
    if (!suffix || spriteFileName.empty()) return;
    const std::string name = QXUtils::removeFileSuffix(spriteFileName, suffix);
    if (name != spriteFileName) loadSpriteTexture(name, async);
}

// spriteFileName survives the unload, so a later loadSpriteTexture(async) brings the same image
// back. Clearing spriteLoaded also makes a background image still on its way fail its test and be
// dropped.
void QXSprite::unloadSpriteTexture() {
    if (!spriteLoaded) return;
    const eng::Vec2 anchor = getAnchorPoint();
    loadLazySpriteTexture();
    setAnchorPoint(anchor);
}

// ---- appearance ----------------------------------------------------------------------------------

eng::Size QXSprite::getContentScaleSize() {
    return {getContentSize().width * getScale(), getContentSize().height * getScale()};
}

eng::Rect QXSprite::getContentRectNotTransform() { return {0.0f, 0.0f, getContentSize().width, getContentSize().height}; }

eng::Rect QXSprite::getContentRectInWorld() { return getNodeToWorldTransform().apply(getContentRectNotTransform()); }

void QXSprite::setOpacity2(uint8_t opacity) {
    opacity2 = opacity;
    if (spriteLoaded) setOpacity(opacity);
}

void QXSprite::setColor2(const eng::Color3B& color) {
    color2 = color;
    if (spriteLoaded) setColor(color);
}

void QXSprite::stopActionsAndCallbacks() {
    stopAllActions();
    unscheduleAllCallbacks();
}

void QXSprite::runActionFadeIn(float duration, float delay, bool force, int, bool cleanupFirst) {
    if (!spriteLoaded) return;
    if (!isVisible() && !force) return;
    if (cleanupFirst) stopActionsAndCallbacks();
    if (delay > 0.0f) {
        // Made transparent at once; otherwise a sprite that is already visible would stay in view
        // during the delay and then jump to 0.
        setOpacity(0);
        runAction(eng::Sequence::create({eng::DelayTime::create(delay), eng::Show::create(),
                                         eng::FadeIn::create(duration),
                                         eng::CallFunc::create(this, &QXSprite::onFadeInCallback)}));
    } else {
        runAction(eng::Sequence::create({eng::Show::create(), eng::FadeIn::create(duration),
                                         eng::CallFunc::create(this, &QXSprite::onFadeInCallback)}));
    }
}

void QXSprite::runActionFadeOut(float duration, float delay, bool hideAtEnd, int, bool cleanupFirst) {
    if (!spriteLoaded || !isVisible()) return;
    if (cleanupFirst) stopActionsAndCallbacks();
    std::vector<eng::IntervalAction*> steps;
    if (delay > 0.0f) steps.push_back(eng::DelayTime::create(delay));
    steps.push_back(eng::FadeOut::create(duration));
    if (hideAtEnd) steps.push_back(eng::Hide::create());
    runAction(eng::Sequence::create(steps));
}

// Also runs on lazy and hidden sprites. The target is not stored in opacity2, so a later image
// load or fade-in returns to the opacity2 value.
void QXSprite::runActionFadeTo(float duration, uint8_t opacity, float delay, bool cleanupFirst) {
    if (cleanupFirst) stopActionsAndCallbacks();
    runAction(eng::Sequence::create({eng::DelayTime::create(delay), eng::FadeTo::create(duration, opacity)}));
}

// Last step of a fade-in: with opacity2 at 128 the sprite ends at 128, whatever value the FadeIn
// step left.
void QXSprite::onFadeInCallback() { setOpacity(opacity2); }

// ---- behaviour ---------------------------------------------------------------------------------------

void QXSprite::setEnabled(bool value, bool recursive) {
    QXBase::setEnabled(value, recursive);
    if (disabledSuffix) {
        if (value) loadSpriteTextureRemoveSuffix(disabledSuffix, false);
        else loadSpriteTextureAddSuffix(disabledSuffix, disabledFileName.c_str(), false);
    }
    if (recursive) {
        // A copy of the list, so the loop stays valid if a child's setEnabled changes the children
        // of this node.
        const std::vector<eng::Node*> children = getChildren();
        for (eng::Node* child : children) {
            if (!child) break;
            if (QXBase* base = convertToQXBase(child)) base->setEnabled(value, true);
        }
    }
}

// Picks the factory by the sprite's state, so a lazy sprite is copied without reading its image.
// The empty name is ruled out first because the other factories need one.
QXBase* QXSprite::clone(bool withBehaviour, bool) {
    QXSprite* copy = nullptr;
    if (spriteFileName.empty()) copy = create();
    else if (!spriteLoaded) copy = spriteWithoutLoad(spriteFileName.c_str());
    else if (fromSpriteFrame) copy = createWithSpriteFrameName(spriteFileName);
    else copy = create(spriteFileName);
    if (!copy) {
        ENG_LOGW(kLogTag, "clone of '%s' failed", spriteFileName.c_str());
        return nullptr;
    }
    copyProperties(this, copy, withBehaviour);
    // The current opacity is copied, which can differ from opacity2 during a fade. On a lazy copy,
    // setColor2 only stores the colour.
    copy->setOpacity(getOpacity());
    copy->setColor2(color2);
    if (hasExplicitBlendFunc()) copy->setBlendFunc(getBlendFunc());
    return copy;
}

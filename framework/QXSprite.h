// QXSprite: the framework's image node, an engine sprite carrying QXBase.
//
// Adds deferred ("lazy") loading: a sprite made with spriteWithoutLoad shows
// the small placeholder "base/none.png" and reads nothing of its real image
// until loadSpriteTexture runs (synchronously, or in the background through
// the texture cache with the sprite marked loaded at once; a background image
// that arrives after a newer load or an unload is not shown). Looks are chosen
// by file-name suffix ("name.png" pressed shows "name_s.png") or by explicit
// files ("|" as the suffix). opacity2 and color2 are the opacity and colour
// the effect and the game ask for; they are kept while the sprite is lazy
// and applied when the image arrives and after a fade-in.
//
// A missing image never crashes: factories answer null, a failed reload
// keeps what the sprite showed (the placeholder for a lazy sprite), each
// with a log line. Registration follows QXBase: the handlers are registered
// on scene entry and removed on exit.
#pragma once

#include <string>

#include "engine/core/TouchDispatcher.h"
#include "engine/render/nodes/Sprite.h"
#include "framework/QXBase.h"

namespace eng {
class SpriteFrame;
class Texture2D;
}  // namespace eng

class QXSprite : public eng::Sprite, public eng::TouchHandler, public eng::MultiTouchHandler, public QXBase {
public:
    static constexpr const char* kPlaceholderImage = "base/none.png";

    // All answer an auto-released sprite, or null when the image cannot be loaded.
    static QXSprite* create();
    static QXSprite* create(const std::string& file);
    static QXSprite* spriteWithFile(const std::string& file) { return create(file); }
    static QXSprite* createWithSpriteFrame(eng::SpriteFrame* frame);
    static QXSprite* createWithSpriteFrameName(const std::string& name);
    // An empty sprite whose file name will name a sprite frame.
    static QXSprite* createWithSpriteFrame();
    static QXSprite* spriteWithoutLoad(const char* file);

    QXSprite() = default;

    // Initialisers (they hide the engine sprite's of the same names).
    bool initWithFile(const std::string& file);
    bool initWithFile(const std::string& file, const eng::Rect& rect);
    bool initWithSpriteFrame(eng::SpriteFrame* frame);
    bool initWithSpriteFrameName(const std::string& name);
    // Shows the placeholder and marks the sprite unloaded.
    virtual void loadLazySpriteTexture();

    // ---- the host duty ---------------------------------------------------------
    void addTouchDelegate() override;
    bool onTouchBegan(eng::Touch* touch) override { return touchBegan(touch, nullptr); }
    void onTouchMoved(eng::Touch* touch) override { touchMoved(touch, nullptr); }
    void onTouchEnded(eng::Touch* touch) override { touchEnded(touch, nullptr); }
    void onTouchCancelled(eng::Touch* touch) override { touchCancelled(touch, nullptr); }
    void onTouchesBegan(const std::vector<eng::Touch*>& touches) override { touchesBegan(touches, nullptr); }
    void onTouchesMoved(const std::vector<eng::Touch*>& touches) override { touchesMoved(touches, nullptr); }
    void onTouchesEnded(const std::vector<eng::Touch*>& touches) override { touchesEnded(touches, nullptr); }
    void onTouchesCancelled(const std::vector<eng::Touch*>& touches) override { touchesCancelled(touches, nullptr); }
    eng::Node* nodeInstance() override { return this; }
    void onEnter() override;
    void onExit() override;

    // ---- textures ---------------------------------------------------------------
    const std::string& getSpriteFileName() const { return spriteFileName; }
    void setSpriteFileName(const std::string& file) { spriteFileName = file; }
    bool isSpriteLoaded() const { return spriteLoaded; }
    bool isFromSpriteFrame() const { return fromSpriteFrame; }
    void loadSpriteTexture(bool async) override;
    // Always reloads, with the new file.
    virtual void loadSpriteTexture(const std::string& file, bool async);
    void loadSpriteTextureAddSuffix(const char* suffix, const char* text, bool async) override;
    void loadSpriteTextureRemoveSuffix(const char* suffix, bool async) override;
    void unloadSpriteTexture() override;

    // ---- appearance ---------------------------------------------------------------
    eng::Size getContentScaleSize() override;
    eng::Rect getContentRectInWorld() override;
    eng::Rect getContentRectNotTransform() override;
    void setOpacity2(uint8_t opacity) override;
    uint8_t getOpacity2() const { return opacity2; }
    void setColor2(const eng::Color3B& color) override;
    eng::Color3B getColor2() override { return color2; }
    // depth is not used by sprites.
    void runActionFadeIn(float duration, float delay, bool force, int depth, bool cleanupFirst) override;
    void runActionFadeOut(float duration, float delay, bool hideAtEnd, int depth, bool cleanupFirst) override;
    void runActionFadeTo(float duration, uint8_t opacity, float delay, bool cleanupFirst) override;
    void onFadeInCallback();

    void setEnabled(bool enabled, bool recursive) override;
    // The second argument is not read by sprites.
    QXBase* clone(bool withBehaviour, bool cloneSprites) override;

protected:
    int qxInstanceKind() const override { return kQXInstanceSprite; }
    void asyncLoadCallback(eng::Texture2D* texture);
    void applyOpacityAndColor2();
    void stopActionsAndCallbacks();

    bool touchDelegateAdded = false;
    std::string spriteFileName;
    bool spriteLoaded = true;
    bool fromSpriteFrame = false;
    uint8_t opacity2 = 255;
    eng::Color3B color2{255, 255, 255};
};

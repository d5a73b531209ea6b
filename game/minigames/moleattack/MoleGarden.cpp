/*
 * Runs the moles of one layout: it finds them by key, sends them up in waves, draws them through
 * masks and turns touches into hits. A mole's tag is the shared state: startWave sets it to out,
 * compose draws and touchesBegan tests only moles with that tag, and onSusliksHide sets it back to
 * in, which frees the hole. Movement and delays are actions on the mole sprites, so a hit cancels
 * the running sequence and starts a shorter one. Score and choice of holes are left to the
 * MoleRules object held here.
 */
#include "game/minigames/moleattack/MoleGarden.h"

#include <cstdlib>
#include <vector>
#include <string>

#include "engine/actions/CompositeActions.h"
#include "engine/actions/Ease.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/base/Log.h"
#include "engine/core/Touch.h"
#include "engine/render/RenderTypes.h"
#include "engine/render/Renderer.h"
#include "engine/render/nodes/RenderTexture.h"
#include "engine/render/text/Label.h"
#include "engine/skeleton/SkeletonNode.h"
#include "framework/QXSprite.h"
#include "host/QXUtils.h"
#include "layouts/QXLayerJson.h"

namespace {

constexpr const char* kTag = "MoleAttack";
constexpr const char* kMolePrefix = "susliks";
constexpr size_t kPrefixLength = 8;  // "susliks_": the index text follows
constexpr float kEaseRate = 3.0f;

}  // namespace

MoleGarden::MoleGarden(QXLayerJson* layout, MoleRules rules) : _layout(layout), _rules(std::move(rules)) {
    if (!layout) return;
    for (int i = 0; i < layout->getSubNodeCount(); ++i) {
        const char* keyText = layout->getSubKeyByIndex(i);
        const std::string key = keyText ? keyText : "";
        // Seven letters are compared, without the underscore. For "susliks_3" the index text
        // becomes "3" and the mask is looked up as "cover_3".
        if (key.compare(0, 7, kMolePrefix) != 0) continue;
        const std::string indexText = key.size() > kPrefixLength ? key.substr(kPrefixLength) : "";
        QXSprite* mole = dynamic_cast<QXSprite*>(layout->getSubNodeByIndex(i));
        eng::Node* cover = layout->getSubNodeByKey("cover_" + indexText);
        if (!mole || !cover) {
            ENG_LOGW(kTag, "layout %s: %s has no %s", layout->getJsonFileName().c_str(), key.c_str(),
                     mole ? ("cover_" + indexText).c_str() : "sprite");
            continue;
        }
        mole->setClickAble(true);
        mole->setVisible(false);
        mole->setBlendFunc({eng::gl::kSrcAlpha, eng::gl::kDstAlpha});
        mole->setTag(kTagIn);
        // The drop has to come before saveCurrentPosition, because the saved place is the hidden
        // one that every sinking move returns to. A mole laid out at y 500 is saved at 270 and
        // later rises to 490.
        mole->setPositionY(mole->getPositionY() - MoleRules::kHiddenDrop);
        mole->setInvisibleTouchAble(true);
        mole->saveCurrentPosition();
        mole->setNewTouchPriority(-100 - i);
        mole->setTouchDelegateSwallows(false);

        _coverSize = cover->getContentSize();
        Hole hole;
        hole.index = std::atoi(indexText.c_str());
        hole.key = key;
        hole.mole = mole;
        hole.cover = cover;
        _holes.push_back(std::move(hole));
    }
    // Every mask has the size read last; the textures are made once it is known.
    for (Hole& hole : _holes) {
        eng::RenderTexture* texture =
            eng::RenderTexture::create(static_cast<int>(_coverSize.width), static_cast<int>(_coverSize.height));
        if (!texture) {
            // No renderer (headless without GL): the moles play but are not drawn.
            ENG_LOGW(kTag, "no render textures for the holes: the moles are not drawn");
            // The holes from here on keep a null texture, which compose checks before it draws.
            break;
        }
        texture->setAnchorPoint({0.5f, 0.5f});
        // With the anchor in the middle, the texture covers the rectangle that textureOrigin works
        // out from its position and the mask size.
        texture->setPosition(hole.cover->getPosition());
        texture->setVisible(true);
        // This z-order lasts until the mole first comes out; compose then gives the texture the
        // mole's own.
        layout->addChild(texture, kTextureZOrder, kTextureTagBase + hole.index);
        hole.texture = texture;
    }
}

MoleGarden::~MoleGarden() {
    // The moles' actions call back into this object: they end with it.
    for (Hole& hole : _holes) {
        hole.mole->stopAllActions();
        if (hole.actor) hole.actor->stopAllActions();
    }
    for (auto& weak : _hammers) {
        if (eng::Node* hammer = weak.get()) hammer->stopAllActions();
    }
}

// All or nothing: when one rig cannot be created, those already placed are taken out and the
// pictures become opaque again. That is why hasActors can look at the first hole alone. With no
// holes this answers true although hasActors is false.
bool MoleGarden::useActors(const std::string& json, const std::string& atlas) {
    for (Hole& hole : _holes) {
        eng::SkeletonNode* actor = eng::SkeletonNode::createWithFile(json, atlas);
        if (!actor) {
            ENG_LOGW(kTag, "no rig %s: the moles keep their pictures", json.c_str());
            for (Hole& h : _holes) {
                if (h.actor) h.actor->removeFromParent(true);
                h.actor = nullptr;
                h.mole->setOpacity(255);
            }
            return false;
        }
        QXSprite* mole = hole.mole.get();
        actor->setScale(kActorScale);
        actor->setPosition(mole->getContentSize().width / 2, kActorFoot);
        mole->addChild(actor);
        // The sprite stays for its size and its picture's name; the rig is what is seen.
        mole->setOpacity(0);
        hole.actor = actor;
    }
    return true;
}

MoleGarden::Hole* MoleGarden::holeOf(QXSprite* mole) {
    for (Hole& hole : _holes) {
        if (hole.mole.get() == mole) return &hole;
    }
    return nullptr;
}

// Null both for a sprite that belongs to no hole and for a hole without a rig, so callers need one
// test and otherwise work on the picture alone.
eng::SkeletonNode* MoleGarden::actorOf(QXSprite* mole) const {
    for (const Hole& hole : _holes) {
        if (hole.mole.get() == mole) return hole.actor.get();
    }
    return nullptr;
}

// Searches by the number read from the layout key, not by the place in _holes, so keys may come in
// any order or have gaps.
const MoleGarden::Hole* MoleGarden::hole(int index) const {
    for (const Hole& hole : _holes) {
        if (hole.index == index) return &hole;
    }
    return nullptr;
}

// Also true during the random wait, when the mole is tagged but still down. A hole that does not
// exist counts as not out here, whereas startWave treats it as out to keep it from being picked.
bool MoleGarden::isOut(int index) const {
    const Hole* h = hole(index);
    return h && h->mole->getTag() == kTagOut;
}

// ---------------------------------------------------------------- drawing

void MoleGarden::visitNode(eng::Node* node, eng::RenderTexture* texture) {
    // The mole sprites are hidden in the normal drawing pass, so the node is shown just for this
    // one visit and shifted to make the texture's corner the origin. A node at (300, 200) with the
    // origin at (250, 150) is drawn at (50, 50). Both values are put back afterwards, so the move
    // actions carry on from the real position.
    const bool visible = node->isVisible();
    const eng::Vec2 position = node->getPosition();
    node->setVisible(true);
    node->setPosition(position - textureOrigin(texture));
    texture->visitNode(node);
    node->setVisible(visible);
    node->setPosition(position);
}

// Has to run every frame while moles move: a texture keeps its last picture until it is cleared
// and drawn again here.
void MoleGarden::compose() {
    eng::Renderer* renderer = eng::Renderer::current();
    for (Hole& hole : _holes) {
        const bool out = hole.mole->getTag() == kTagOut;
        // A rig in its hole is never seen: it sleeps until its mole comes up.
        if (!out && hole.actor && !hole.actorAsleep) {
            // The flag makes this happen once per stay in the hole; loadSusliksOnShow wakes the
            // rig again.
            hole.actor->pause();
            hole.actorAsleep = true;
        }
        if (!hole.texture) continue;
        // A mole in its hole lies below its mask: its texture would show
        // nothing, so it is not drawn (a draw call less per hole).
        hole.texture->setVisible(out);
        if (!out) continue;
        // The mask adds no colour of its own. What is already in the texture is multiplied by the
        // mask's alpha, so 0 erases the mole and 1 keeps it, which is why the mask is drawn after
        // the mole.
        if (auto* sprite = dynamic_cast<eng::Sprite*>(hole.cover.get())) sprite->setBlendFunc({eng::gl::kZero, eng::gl::kSrcAlpha});
        // The texture stands in for the mole on screen, so it follows the same z-order that
        // touchesBegan uses to choose between overlapping moles.
        hole.texture->setZOrder(hole.mole->getZOrder());
        hole.texture->beginWithClear({0, 0, 0, 0});
        if (hole.actor && renderer) {
            // The sprite around the rig is transparent: only the rig is drawn,
            // where the sprite puts it (a draw call less per mole).
            const eng::Vec2 origin = textureOrigin(hole.texture.get());
            // Combines the sprite's place in the layout with the shift that visitNode makes by
            // moving the node.
            hole.actor->visit(*renderer, eng::AffineTransform::translation(-origin.x, -origin.y) *
                                             hole.mole->getNodeToParentTransform());
        } else {
            visitNode(hole.mole.get(), hole.texture.get());
        }
        visitNode(hole.cover.get(), hole.texture.get());
        hole.texture->end();
    }
}

eng::Vec2 MoleGarden::textureOrigin(eng::RenderTexture* texture) const {
    // A mask of 200 by 160 with its texture at (300, 400) gives the corner (200, 320).
    return texture->getPosition() - eng::Vec2{_coverSize.width / 2, _coverSize.height / 2};
}

// ---------------------------------------------------------------- waves

void MoleGarden::startWave() {
    const std::vector<MoleRules::Pick> picks = _rules.pickWave([this](int index) {
        const Hole* h = hole(index);
        return !h || h->mole->getTag() == kTagOut;  // a hole the layout lacks is never picked
    });
    const float rise = _rules.riseTime();
    for (const MoleRules::Pick& pick : picks) {
        const Hole* h = hole(pick.hole);
        if (!h) continue;
        QXSprite* mole = h->mole.get();
        // Tagged now and not when the rise starts, so a wave that begins during this mole's delay
        // cannot pick the same hole.
        mole->setTag(kTagOut);
        mole->setClickAble(true);
        mole->setInvisibleTouchAble(true);
        loadSusliksOnShow(mole, pick.hat);
        // The rise started by onSusliksShow is a separate action that runs beside the 0.7 s wait.
        // With a delay of 0.3 s and a rise time of 0.5 s, the mole starts up at 0.3, starts down
        // at 1.0 and is hidden at 1.5.
        mole->runAction(eng::Sequence::create({
            eng::DelayTime::create(pick.delay),
            eng::CallFunc::create([this, mole] { onSusliksShow(mole); }),
            eng::DelayTime::create(MoleRules::kUpTime),
            eng::EaseAction::createRate(eng::MoveTo::create(rise, mole->getSavedPosition()), eng::EaseType::Out, kEaseRate),
            eng::CallFunc::create([this, mole] { onSusliksHide(mole); }),
        }));
    }
}

void MoleGarden::loadSusliksOnShow(QXSprite* mole, bool hat) {
    // The picture's file name is the garden's record of the hat; loadSusliksOnBeated and the bot
    // read it back from the sprite.
    mole->loadSpriteTexture(hat ? kHatImage : kPlainImage, false);
    if (Hole* h = holeOf(mole); h && h->actor && h->actorAsleep) {
        h->actor->resume();
        // Cleared so that resume includes this rig and compose can put it to sleep again after the
        // appearance.
        h->actorAsleep = false;
    }
    if (eng::SkeletonNode* actor = actorOf(mole)) {
        mole->setOpacity(0);
        actor->skeleton().setSkin(hat ? kHatSkin : "default");
        actor->skeleton().setSlotsToSetupPose();
        // Replaces the droop or laugh that a hit in the last appearance left on track 0; the blink
        // runs beside it on track 1.
        actor->state().setAnimation(0, "idle", true);
        actor->state().setAnimation(1, "blink", true);
        actor->stopAllActions();
        actor->setScale(kActorScale);
    }
}

void MoleGarden::onSusliksShow(QXSprite* mole) {
    QXUtils::playEffect(kRiseSound);
    if (eng::SkeletonNode* actor = actorOf(mole)) {
        // Stretched on the way up, a little squash as it stops, then itself.
        const float rise = _rules.riseTime();
        // For a rise of 0.5 s the scale starts at about 0.67 by 0.89, reaches 0.84 by 0.73 after
        // 0.425 s and settles at 0.78 both ways 0.12 s later.
        actor->setScale(kActorScale * 0.86f, kActorScale * 1.14f);
        actor->runAction(eng::Sequence::create({
            eng::ScaleTo::create(rise * 0.85f, kActorScale * 1.08f, kActorScale * 0.93f),
            eng::ScaleTo::create(0.12f, kActorScale, kActorScale),
        }));
    }
    // A relative move from the hidden place; since sinking goes to the saved position itself, no
    // offset builds up over the waves.
    mole->runAction(eng::EaseAction::createRate(eng::MoveBy::create(_rules.riseTime(), {0.0f, MoleRules::kRise}),
                                                eng::EaseType::InOut, kEaseRate));
}

// Ends an appearance for missed and hit moles alike. If a sequence were dropped without this call,
// the tag would stay out and pickWave would pass over the hole from then on.
void MoleGarden::onSusliksHide(QXSprite* mole) {
    mole->setTag(kTagIn);
    mole->setClickAble(false);
    mole->setInvisibleTouchAble(false);
}

// ---------------------------------------------------------------- touches and hits

bool MoleGarden::isTouchLocationVisible(QXSprite* mole, eng::Touch* touch) const {
    // Uses the saved position and not the current one, so the line stays still while the mole
    // moves.
    return MoleRules::isTouchVisible(touch->getLocation().y, mole->getSavedPosition().y, mole->getContentSize().height);
}

void MoleGarden::touchesBegan(const std::vector<eng::Touch*>& touches) {
    for (eng::Touch* touch : touches) {
        if (!touch) continue;
        QXSprite* best = nullptr;
        for (Hole& hole : _holes) {
            QXSprite* mole = hole.mole.get();
            if (mole->getTag() != kTagOut) continue;
            if (!mole->containsTouchLocation(touch) || !isTouchLocationVisible(mole, touch)) continue;
            // On equal z-order the earlier hole in _holes keeps the touch. Whether the mole can
            // still be hit is decided later, in onClickStart.
            if (!best || mole->getZOrder() > best->getZOrder()) best = mole;
        }
        if (best) onClickStart(best, touch);
    }
}

void MoleGarden::onClickStart(QXSprite* mole, eng::Touch* touch) {
    // Allows one hit per appearance: the first touch clears the flag, a second finger in the same
    // event stops here, and startWave sets it again.
    if (!mole->isClickAble()) return;
    mole->setClickAble(false);
    mole->setInvisibleTouchAble(false);
    // Queued before the hammer is made, so the hit counts even if the layout is gone or the hammer
    // cannot be created. As an action on the mole it is also dropped by the destructor's
    // stopAllActions.
    mole->runAction(eng::Sequence::create({eng::CallFunc::create([this, mole] { onSusliksBeated(mole); })}));

    QXLayerJson* layout = _layout.get();
    if (!layout) return;
    QXSprite* hammer = QXSprite::create(kHammerUpImage);
    if (!hammer) return;
    eng::Node* parent = mole->getParent() ? mole->getParent() : layout;
    hammer->setPosition(parent->convertToNodeSpace(touch->getLocation()) + eng::Vec2{50.0f, 20.0f});
    hammer->setVisible(true);
    layout->addChild(hammer, kHammerZOrder);
    // Hammers remove themselves from the layout, so dead references are cleared out before a new
    // one is added; otherwise the list would grow with each hit.
    std::erase_if(_hammers, [](const eng::WeakRef<eng::Node>& weak) { return !weak.get(); });
    _hammers.emplace_back(hammer);
    // The raised pose shows for 0.07 s, the striking pose until 0.14 s, and then the hammer is
    // removed.
    hammer->runAction(eng::Sequence::create({
        eng::Show::create(),
        eng::DelayTime::create(kHammerStep),
        eng::CallFunc::create([hammer] {
            // The blow: the striking pose, then the hammer goes.
            hammer->loadSpriteTexture(kHammerDownImage, false);
            hammer->runAction(eng::Sequence::create({
                eng::DelayTime::create(kHammerStep),
                eng::CallFunc::create([hammer] {
                    hammer->setVisible(false);
                    hammer->removeFromParent(true);
                }),
            }));
        }),
    }));
}

void MoleGarden::loadSusliksOnBeated(QXSprite* mole) {
    // Must be read before the hit picture below replaces the one whose name tells plain from hat.
    const bool hat = mole->getSpriteFileName() == kHatImage;
    _rules.hit(hat);
    QXUtils::playEffect(hat ? kHatHitSound : kHitSound);
    mole->loadSpriteTextureAddSuffix("_", "hit", false);
    if (eng::SkeletonNode* actor = actorOf(mole)) {
        mole->setOpacity(0);
        // Bonk: squashed flat, back up; a plain mole droops, a hatted one laughs at the player.
        actor->state().setAnimation(0, hat ? "cheer" : "sad", hat);
        // A mole hit on its way up may still be running the stretch from onSusliksShow, which
        // would pull at the scale together with this squash.
        actor->stopAllActions();
        actor->setScale(kActorScale * 1.22f, kActorScale * 0.78f);
        actor->runAction(eng::EaseAction::createRate(eng::ScaleTo::create(0.18f, kActorScale, kActorScale),
                                                     eng::EaseType::Out, 2.0f));
    }
}

void MoleGarden::onSusliksBeated(QXSprite* mole) {
    loadSusliksOnBeated(mole);
    if (QXLayerJson* layout = _layout.get()) {
        if (eng::Label* label = layout->getSubLabelByKey("h_number")) label->setString(std::to_string(_rules.hits()));
    }
    if (onHitCountChanged) onHitCountChanged(_rules.hits());
    // Cancels the rest of the appearance, even an unfinished rise, so a mole hit halfway stays at
    // that height for 0.5 s and then sinks in 0.1 s. It has to come before the new sequence, which
    // would otherwise be stopped too, and that sequence must end in onSusliksHide because the
    // cancelled one no longer will.
    mole->stopAllActions();
    mole->runAction(eng::Sequence::create({
        eng::DelayTime::create(kHitPause),
        eng::MoveTo::create(kHitSink, mole->getSavedPosition()),
        eng::CallFunc::create([this, mole] { onSusliksHide(mole); }),
    }));
}

// ---------------------------------------------------------------- pause

void MoleGarden::pause() {
    for (Hole& hole : _holes) {
        hole.mole->pause();
        if (hole.actor) hole.actor->pause();
    }
    for (auto& weak : _hammers) {
        if (eng::Node* hammer = weak.get()) hammer->pause();
    }
}

void MoleGarden::resume() {
    for (Hole& hole : _holes) {
        hole.mole->resume();
        // A rig that slept in its hole before the pause stays asleep until its mole is sent up.
        if (hole.actor && !hole.actorAsleep) hole.actor->resume();
    }
    for (auto& weak : _hammers) {
        if (eng::Node* hammer = weak.get()) hammer->resume();
    }
}

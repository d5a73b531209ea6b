// MoleGarden: the holes of a mole-attack layout and the moles in them.
//
// Built on the game's layout (keys "susliks_N" for the moles, "cover_N" for
// their masks, "h_number" for the hit count). Every mole is drawn only through
// its hole's render texture: each frame compose() clears the texture of each
// mole that is out, draws the mole and then its mask into it with blend
// functions that keep the mole only where the mask is opaque. The textures are
// children of the layout, tagged 1000 + the hole index, at the masks'
// positions.
//
// A wave (startWave) sends up moles from free holes, the first ones in hats;
// each rises 220 points in the rise time, stays until 0.7 s after the start of
// its rise and sinks back. A touch (touchesBegan) hits the mole with the
// highest z-order under it, if the touch is above the mole's visible line: the
// hammer strikes, and on the next frame the score changes (+1 plain, -1 with a
// hat, never below zero), the mole shows its hit look and sinks soon after.
//
// With actors (useActors), each mole is played by a character rig standing
// in its sprite: the sprite keeps its pictures (they decide plain or hat, and
// its size is the hit area) but draws nothing itself; the rig wears the
// costume for a hat, breathes and blinks while up, stretches as it pops up and
// squashes when hit, droops (plain) or laughs (hat) after a hit.
//
//   MoleGarden garden(layout, MoleRules(level, QXUtils::randomInt));
//   garden.useActors(MoleGarden::kRigJson, MoleGarden::kRigAtlas);
//   layout->schedule([&](float) { garden.compose(); }, "compose");
//   garden.startWave();
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/math/Geometry.h"
#include "game/minigames/moleattack/MoleRules.h"

namespace eng {
class Node;
class RenderTexture;
class SkeletonNode;
class Touch;
}  // namespace eng
class QXLayerJson;
class QXSprite;

class MoleGarden {
public:
    static constexpr int kTagOut = 100;
    static constexpr int kTagIn = 101;
    static constexpr int kTextureTagBase = 1000;
    static constexpr int kTextureZOrder = 1000;
    static constexpr int kHammerZOrder = 1000;
    static constexpr float kHammerStep = 0.07f;
    static constexpr float kHitPause = 0.5f;
    static constexpr float kHitSink = 0.1f;
    static constexpr const char* kPlainImage = "game/moleAttack/susliks.png";
    static constexpr const char* kHatImage = "game/moleAttack/hat.png";
    static constexpr const char* kHammerUpImage = "game/moleAttack/hammer002.png";
    static constexpr const char* kHammerDownImage = "game/moleAttack/hammer001.png";
    static constexpr const char* kRiseSound = "hamster";
    static constexpr const char* kHitSound = "hamster2";
    static constexpr const char* kHatHitSound = "laugh";

    static constexpr const char* kRigJson = "rigs/mole.json";
    static constexpr const char* kRigAtlas = "rigs/mole.atlas";
    static constexpr const char* kHatSkin = "desert_hat";
    static constexpr float kActorScale = 0.78f;
    static constexpr float kActorFoot = -24.0f;  // the rig's feet below the sprite's bottom edge

    struct Hole {
        int index = 0;
        std::string key;                  // "susliks_" + index text
        eng::RefPtr<QXSprite> mole;
        eng::RefPtr<eng::Node> cover;
        eng::RefPtr<eng::RenderTexture> texture;
        eng::RefPtr<eng::SkeletonNode> actor;   // with useActors
        bool actorAsleep = false;               // paused while its mole is in
    };

    // Sets the moles up (hidden, in their holes, click-able, touch priorities
    // -100 - i) and makes the textures. Keys without a mask or a texture (no GL)
    // are logged and left out.
    MoleGarden(QXLayerJson* layout, MoleRules rules);
    ~MoleGarden();
    MoleGarden(const MoleGarden&) = delete;
    MoleGarden& operator=(const MoleGarden&) = delete;

    // Puts a rig in every mole; false (logged, pictures kept) when it cannot be read.
    bool useActors(const std::string& json, const std::string& atlas);
    bool hasActors() const { return !_holes.empty() && _holes.front().actor; }

    // Draws every mole that is out into its texture.
    void compose();
    // One wave of moles.
    void startWave();
    // The all-touches-began handler: each touch hits at most one mole.
    void touchesBegan(const std::vector<eng::Touch*>& touches);
    // Stops and restarts every mole and hammer where it is.
    void pause();
    void resume();

    MoleRules& rules() { return _rules; }
    const MoleRules& rules() const { return _rules; }
    int hits() const { return _rules.hits(); }
    const std::vector<Hole>& holes() const { return _holes; }
    // The hole of mole index `index`, or null.
    const Hole* hole(int index) const;
    eng::Size coverSize() const { return _coverSize; }
    bool isOut(int index) const;
    // A touch's world y against the mole's visible line.
    bool isTouchLocationVisible(QXSprite* mole, eng::Touch* touch) const;

    // Called with the new count after every hit.
    std::function<void(int)> onHitCountChanged;

private:
    void visitNode(eng::Node* node, eng::RenderTexture* texture);
    void onClickStart(QXSprite* mole, eng::Touch* touch);
    void onSusliksShow(QXSprite* mole);
    void onSusliksHide(QXSprite* mole);
    void onSusliksBeated(QXSprite* mole);
    void loadSusliksOnShow(QXSprite* mole, bool hat);
    void loadSusliksOnBeated(QXSprite* mole);
    eng::SkeletonNode* actorOf(QXSprite* mole) const;
    Hole* holeOf(QXSprite* mole);
    // The texture's bottom-left corner in the layout: where the mask's rectangle begins.
    eng::Vec2 textureOrigin(eng::RenderTexture* texture) const;

    eng::WeakRef<QXLayerJson> _layout;
    MoleRules _rules;
    std::vector<Hole> _holes;
    std::vector<eng::WeakRef<eng::Node>> _hammers;
    eng::Size _coverSize;
};

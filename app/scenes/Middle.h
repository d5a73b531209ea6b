// Middle: the loading scene every trip between the hub and a game passes
// through. It shows the closed stage curtain (with one of the six loading
// pictures on the way to or from a game), drops the textures of the scene
// just left, and then goes on by the progress manager's jump type:
//   0 (game to hub): the hub's advertisement rule, play status 0, the hub at
//     once (the hub opens the curtain itself);
//   1 (hub to game): the game's own sound effects (each file registered
//     once per process), then after 1.4 s the game scene, play status 1;
//   anything else: it stays.
//
// The game effects are the ones the games name themselves; basketball, the
// race and the photo booth register theirs in their own scenes.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Layer.h"

namespace eng {
class Scene;
class Sprite;
}  // namespace eng

class Middle : public eng::Layer {
public:
    static constexpr const char* kCurtainFile = "game/common/curtain.png";
    static constexpr const char* kLoadingFile = "game/common/loading.json";
    static constexpr float kCurtainScale = 1.5f;
    static constexpr float kLoadingDelaySeconds = 1.4f;

    static eng::Scene* scene();
    static Middle* create();
    bool init() override;
    void onEnterTransitionDidFinish() override;

    void onGotoOtherScene();
    void onLoadingDelayEnded(float dt);
    void preLoadSoundEffect();

    // The effect files registered before a game of that type.
    static const std::vector<std::string>& gameEffectFiles(int gameType);

    eng::Sprite* getCurtain() const { return _curtain; }
    // The loading picture moved into the curtain; null on other trips.
    eng::Node* getLoadingPicture() const { return _loadingPicture; }

private:
    Middle() = default;

    eng::Sprite* _curtain = nullptr;
    eng::Node* _loadingPicture = nullptr;
};

// A running scene for the mini-game frame, in a fresh runtime: the asset pack,
// a fresh user-defaults file, the recording audio backend with the shared
// effects, a recording host, the frame's test game registered as the
// shooting gallery's (plain) and mole attack's (clock) scene, and a stand-in
// loading scene that counts how often the way back to the hub was taken.
#pragma once

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioEngine.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/core/Scene.h"
#include "engine/io/FileUtils.h"
#include "engine/io/UserDefaults.h"
#include "framework/QXBase.h"
#include "game/common/Common.h"
#include "game/config/ConfigManager.h"
#include "game/frame/PBase.h"
#include "game/gold/Gold.h"
#include "game/playtest/FrameTestGame.h"
#include "host/QXUtils.h"
#include "host/RecordingHost.h"
#include "layouts/QXLayerJson.h"
#include "tests/support/SceneFixture.h"
#include "widgets/dialog/VNModalDialog.h"

namespace tp_frame_test {

// The loading scene's stand-in: a scene of its own kind.
class HubStandIn : public eng::Scene {
public:
    static HubStandIn* create() { return eng::createAutoreleased<HubStandIn>(); }
};

class FrameFixture : public tp::testing::SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        char pattern[] = "/tmp/tp-frame-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        dir = pattern;
        eng::FileUtils::instance().setAssetRoot(TP_ASSETS_DIR);
        eng::UserDefaults::instance().open(dir + "/" + eng::UserDefaults::kFileName);
        auto backend = std::make_unique<eng::RecordingAudioBackend>();
        audio = backend.get();
        eng::AudioEngine::instance().setBackend(std::move(backend));
        previousHost = QXUtils::setHost(&host);
        Common::loadEffect();
        FrameTestGame::registerScenes();
        PBase::setLoadingSceneFactory([this]() -> eng::Scene* {
            ++hubEntries;
            return HubStandIn::create();
        });
    }

    void TearDown() override {
        director().replaceScene(eng::Scene::create());
        frames(1);
        QXUtils::setHost(previousHost);
        SceneFixture::TearDown();
        std::error_code error;
        std::filesystem::remove_all(dir, error);
    }

    ConfigManager* config() { return ConfigManager::sharedConfigManager(); }

    // The hub picked the game: level, admission, entry from the hub.
    void visit(GAME_TYPE type, int level, int admission) {
        config()->gotoNextGameSceneBefore(level, type);
        config()->setGameAdmission(admission);
        config()->setJumpType(JUMP_HUB_TO_GAME);
    }
    // The game's scene starts (with the jump type as it is) and a frame runs.
    void enter(bool withClock = false) {
        director().replaceScene(FrameTestGame::scene(withClock));
        frames(1);
    }
    // Enters and waits through curtain, countdown and the start of play
    // (the start prompt, when it comes, is tapped away).
    void enterAndPlay(bool withClock = false) {
        enter(withClock);
        seconds(0.6);
        if (game() && game()->getStartPrompt() && game()->getStartPrompt()->isShowing()) {
            tapNode(startButton());
        }
        for (int i = 0; i < 600 && game() && !game()->isPlaying(); ++i) frames(1);
    }

    static PBase* findFrame(eng::Node* node) {
        if (!node) return nullptr;
        if (auto* frame = dynamic_cast<PBase*>(node)) return frame;
        for (eng::Node* child : node->getChildren())
            if (PBase* frame = findFrame(child)) return frame;
        return nullptr;
    }
    FrameTestGame* game() { return dynamic_cast<FrameTestGame*>(findFrame(director().getRunningScene())); }

    static QXLayerJson* layoutOf(VNModalDialog* dialog) {
        return dialog ? dynamic_cast<QXLayerJson*>(dialog->getContent()) : nullptr;
    }
    static eng::Node* keyOf(VNModalDialog* dialog, const char* key) {
        QXLayerJson* layout = layoutOf(dialog);
        return layout ? layout->getSubNodeByKey(key) : nullptr;
    }
    static std::string labelOf(VNModalDialog* dialog, const char* key) {
        QXLayerJson* layout = layoutOf(dialog);
        eng::Label* label = layout ? layout->getSubLabelByKey(key) : nullptr;
        return label ? label->getString() : "(none)";
    }
    eng::Node* startButton() { return keyOf(game()->getStartPrompt(), "frame001_01"); }

    // A tap on the centre of the node's box, as a finger would.
    void tapNode(eng::Node* node) {
        ASSERT_NE(node, nullptr);
        const eng::Rect box = node->getBoundingBox();
        const eng::Vec2 centre = node->getParent()->convertToWorldSpace(
            {box.origin.x + box.size.width * 0.5f, box.origin.y + box.size.height * 0.5f});
        tap(centre.x, centre.y);
        frames(1);
    }

    void seconds(double s) { frames(static_cast<int>(std::lround(s * 60.0))); }

    void setGold(int count) {
        eng::UserDefaults::instance().setInt(Gold::kGoldKey, count);
        eng::UserDefaults::instance().flush();
    }

    // The analytics events sent so far ("gameLevel,shooting_3").
    std::vector<std::string> events() const {
        std::vector<std::string> out;
        for (const auto& r : host.requestsFor(kQXActionUmengEvent)) out.push_back(r.argument);
        return out;
    }
    int effects(const std::string& key) const {
        int n = 0;
        for (const auto& r : audio->records())
            if (r.call == eng::RecordingAudioBackend::Call::PlayEffect &&
                eng::RecordingAudioBackend::soundKey(r.name) == key)
                ++n;
        return n;
    }

    std::string dir;
    eng::RecordingAudioBackend* audio = nullptr;
    RecordingHost host;
    Host* previousHost = nullptr;
    int hubEntries = 0;
};

}  // namespace tp_frame_test

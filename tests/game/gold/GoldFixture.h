// A running scene for the coin purse, in a fresh runtime: the asset pack as
// the asset root, a fresh user-defaults file, the recording audio backend
// with the coin sound registered. Records every "goldChanged" with the count
// it announced.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioEngine.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/base/Ref.h"
#include "engine/core/NotificationCenter.h"
#include "engine/io/FileUtils.h"
#include "engine/io/UserDefaults.h"
#include "game/config/ConfigManager.h"
#include "game/gold/Gold.h"
#include "host/QXUtils.h"
#include "tests/support/SceneFixture.h"

namespace tp_gold_test {

// Records the count of every "goldChanged".
class GoldWatcher : public eng::Ref {
public:
    void onChanged(eng::Ref*) { counts.push_back(Gold::getTotalGold()); }
    std::vector<int> counts;
};

class GoldFixture : public tp::testing::SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        char pattern[] = "/tmp/tp-gold-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        dir = pattern;
        eng::FileUtils::instance().setAssetRoot(TP_ASSETS_DIR);
        eng::UserDefaults::instance().open(storePath());
        auto backend = std::make_unique<eng::RecordingAudioBackend>();
        audio = backend.get();
        eng::AudioEngine::instance().setBackend(std::move(backend));
        QXUtils::addEffect("sound/coin.wav");
        watcher = eng::RefPtr<GoldWatcher>::adopt(new GoldWatcher());
        eng::NotificationCenter::instance().addObserver(watcher.get(), &GoldWatcher::onChanged,
                                                        Gold::kGoldChangedNotification);
    }

    void TearDown() override {
        watcher = nullptr;
        SceneFixture::TearDown();
        std::error_code error;
        std::filesystem::remove_all(dir, error);
    }

    std::string storePath() const { return dir + "/" + eng::UserDefaults::kFileName; }

    // The count as a fresh process would read it from the file.
    int storedGold() {
        eng::UserDefaults other;
        other.open(storePath());
        return other.getInt(Gold::kGoldKey, -1);
    }

    void setGold(int count) {
        eng::UserDefaults::instance().setInt(Gold::kGoldKey, count);
        eng::UserDefaults::instance().flush();
    }

    int coinSounds() const {
        int n = 0;
        for (const auto& r : audio->records()) {
            if (r.call == eng::RecordingAudioBackend::Call::PlayEffect &&
                eng::RecordingAudioBackend::soundKey(r.name) == "coin")
                ++n;
        }
        return n;
    }

    // A coin display in the running scene.
    Gold* addDisplay() {
        Gold* gold = Gold::create();
        if (gold) scene->addChild(gold);
        return gold;
    }

    void seconds(double s) { frames(static_cast<int>(s * 60.0 + 0.5)); }

    std::string dir;
    eng::RecordingAudioBackend* audio = nullptr;
    eng::RefPtr<GoldWatcher> watcher;
};

}  // namespace tp_gold_test

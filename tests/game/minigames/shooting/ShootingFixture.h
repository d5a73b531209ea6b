// A running scene for the shooting gallery in a fresh runtime: the asset pack
// as the asset root, the recording audio backend with the game's three
// effects registered, a level table of the test's own rows, and the stage of
// a level with its gallery (the scene runs the release tick). The manual
// clock seeds the game's random draws, so every run plays the same.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "engine/audio/AudioEngine.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/base/Ref.h"
#include "engine/io/FileUtils.h"
#include "game/config/ShootingConfig.h"
#include "game/minigames/shooting/ShootingGallery.h"
#include "host/QXUtils.h"
#include "layouts/QXLayerJson.h"
#include "tests/support/SceneFixture.h"

namespace tp_shooting_test {

class ShootingFixture : public tp::testing::SceneFixture {
protected:
    static constexpr const char* kHeader =
        "level,theme,anchors,popup_time,path_segment_time,flyover_time,hits_needed,targets,admission,reward\n";

    void SetUp() override {
        SceneFixture::SetUp();
        char pattern[] = "/tmp/tp-shooting-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        dir = pattern;
        eng::FileUtils::instance().setAssetRoot(TP_ASSETS_DIR);
        auto backend = std::make_unique<eng::RecordingAudioBackend>();
        audio = backend.get();
        eng::AudioEngine::instance().setBackend(std::move(backend));
        for (const char* file : {"sound/gun.mp3", "sound/cork1.mp3", "sound/enemy.mp3"}) QXUtils::addEffect(file);
        clock.advance(1234.5);  // the seed of the game's draws
    }

    void TearDown() override {
        gallery = nullptr;
        SceneFixture::TearDown();
        std::error_code error;
        std::filesystem::remove_all(dir, error);
    }

    // Loads the level's stage and starts a gallery on it with the given row
    // ("3,desert,3,1.0,1.5,3.0,6,12,15,20"); the stage is put on screen.
    ShootingGallery* openLevel(int level, const std::string& row) {
        const std::string path = dir + "/shooting.csv";
        FILE* f = std::fopen(path.c_str(), "w");
        if (!f) return nullptr;
        std::fputs(kHeader, f);
        std::fputs((row + "\n").c_str(), f);
        std::fclose(f);
        eng::RefPtr<ShootingConfig> table(ShootingConfig::createWithFile(path));
        ShootingModel* model = table ? table->getGradeConfig(level) : nullptr;
        return openWith(level, model);
    }

    // The level as the shipped table has it (assets/synthetic/shooting.csv).
    ShootingGallery* openShippedLevel(int level) {
        eng::RefPtr<ShootingConfig> table(ShootingConfig::create());
        ShootingModel* model = table ? table->getGradeConfig(level) : nullptr;
        return openWith(level, model);
    }

    // The level's stage with the gallery on it, its end recorded in outcome and endings.
    ShootingGallery* openWith(int level, ShootingModel* model) {
        layout = QXLayerJson::create(ShootingTheme::forLevel(level).layoutFile);
        gallery = ShootingGallery::create(level, model, layout, scene);
        if (!gallery) return nullptr;
        gallery->onLevelEnd = [this](ShootingGallery::Outcome o) {
            outcome = o;
            ++endings;
        };
        scene->addChild(layout);
        return gallery.get();
    }

    int effects(const std::string& key) const {
        int n = 0;
        for (const auto& r : audio->records())
            if (r.call == eng::RecordingAudioBackend::Call::PlayEffect && eng::RecordingAudioBackend::soundKey(r.name) == key)
                ++n;
        return n;
    }

    std::string dir;
    eng::RecordingAudioBackend* audio = nullptr;
    QXLayerJson* layout = nullptr;
    eng::RefPtr<ShootingGallery> gallery;
    std::optional<ShootingGallery::Outcome> outcome;
    int endings = 0;
};

}  // namespace tp_shooting_test

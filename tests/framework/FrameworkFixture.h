// Scene fixture for framework nodes with images: the asset root points at
// tests/fixtures/framework (which holds its own placeholder and frame
// corner), and sounds go to a recording audio backend.
#pragma once

#include <memory>
#include <string>

#include "engine/audio/AudioEngine.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/io/FileUtils.h"
#include "tests/support/SceneFixture.h"

namespace tp::testing {

class FrameworkFixture : public SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        eng::FileUtils::instance().setAssetRoot(std::string(TP_FIXTURES_DIR) + "/framework");
        auto backend = std::make_unique<eng::RecordingAudioBackend>();
        audio = backend.get();
        eng::AudioEngine::instance().setBackend(std::move(backend));
    }

    int playedEffects() const {
        int n = 0;
        for (const auto& r : audio->records())
            if (r.call == eng::RecordingAudioBackend::Call::PlayEffect) ++n;
        return n;
    }

    eng::RecordingAudioBackend* audio = nullptr;
};

}  // namespace tp::testing

// Scene fixture for the shared widgets: fresh process-wide state and a running
// scene on the manual clock (SceneFixture), pictures from
// tests/fixtures/widgets, a fresh user-defaults file (mute settings), a
// recording audio backend and a recording host as the channel's host (quit
// requests).
#pragma once

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioEngine.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/io/FileUtils.h"
#include "engine/io/UserDefaults.h"
#include "framework/QXSprite.h"
#include "host/QXUtils.h"
#include "host/RecordingHost.h"
#include "tests/support/SceneFixture.h"

namespace tp::testing {

// Hears the widgets' callbacks: the tags of the senders, in order.
struct WidgetListener : eng::Ref {
    std::vector<int> tags;
    int outside = 0;
    bool init() { return true; }
    void onButton(eng::Node* sender) { tags.push_back(sender ? sender->getTag() : -1); }
    void onClick(eng::Node* node, void*) { tags.push_back(node ? node->getTag() : -1); }
    void onOutside(eng::Node*, void*) { ++outside; }
};

class WidgetFixture : public SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        dir = std::filesystem::temp_directory_path() /
              ("tp_widgets_" + std::to_string(getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir / "writable");
        ASSERT_TRUE(eng::FileUtils::instance().setWritablePath((dir / "writable").string()));
        eng::UserDefaults::instance().open((dir / "defaults.sqlite").string());
        eng::FileUtils::instance().setAssetRoot(std::string(TP_FIXTURES_DIR) + "/widgets");
        auto backend = std::make_unique<eng::RecordingAudioBackend>();
        audio = backend.get();
        eng::AudioEngine::instance().setBackend(std::move(backend));
        QXUtils::setHost(&host);
        listener = eng::RefPtr<WidgetListener>(eng::createAutoreleased<WidgetListener>());
    }

    void TearDown() override {
        listener.reset();
        SceneFixture::TearDown();
        std::error_code error;
        std::filesystem::remove_all(dir, error);
    }

    void seconds(float s) { frames(static_cast<int>(s * 60.0f + 0.5f)); }

    // A touch that lands on nothing else: a full-window framework sprite in
    // the scene at priority 0 that counts the clicks that reach it.
    QXSprite* addGround() {
        QXSprite* ground = QXSprite::create();
        ground->setContentSize(director().getWinSize());
        ground->setAnchorPoint({0, 0});
        ground->setClickAble(true);
        ground->setTag(-7);
        ground->setOnClick(listener.get(), qxevent_selector(WidgetListener::onClick));
        scene->addChild(ground, -100);
        return ground;
    }
    int groundClicks() const {
        int n = 0;
        for (int tag : listener->tags) n += tag == -7;
        return n;
    }

    // The centre of a node's bounding box in world points.
    static eng::Vec2 centreOf(eng::Node* node) {
        const eng::Size size = node->getContentSize();
        return node->convertToWorldSpace({size.width / 2, size.height / 2});
    }
    void tapOn(eng::Node* node) {
        const eng::Vec2 at = centreOf(node);
        tap(at.x, at.y);
    }

    std::filesystem::path dir;
    eng::RecordingAudioBackend* audio = nullptr;
    RecordingHost host;
    eng::RefPtr<WidgetListener> listener;
};

}  // namespace tp::testing

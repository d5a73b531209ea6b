// A scene fixture whose asset root is the layout fixtures folder, so layout
// files name their images as the game's do (relative to the root).
#pragma once

#include <string>

#include "engine/base/Ref.h"
#include "engine/io/FileUtils.h"
#include "layouts/QXLayerJson.h"
#include "tests/support/SceneFixture.h"

namespace tp_layout_test {

inline std::string layoutFixtures() { return std::string(TP_FIXTURES_DIR) + "/layout/"; }

class LayoutFixture : public tp::testing::SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        previousRoot = eng::FileUtils::instance().assetRoot();
        eng::FileUtils::instance().setAssetRoot(layoutFixtures());
    }
    void TearDown() override {
        SceneFixture::TearDown();
        eng::AutoreleasePool::instance().drain();
        eng::FileUtils::instance().setAssetRoot(previousRoot);
    }
    // A layout layer in the running scene.
    QXLayerJson* load(const std::string& file) {
        QXLayerJson* layer = QXLayerJson::create(file);
        if (layer) scene->addChild(layer);
        return layer;
    }

    std::string previousRoot;
};

}  // namespace tp_layout_test

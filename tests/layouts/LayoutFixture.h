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
        eng::FileUtils::instance().setAssetRoot(layoutFixtures());
    }
    // A layout layer in the running scene.
    QXLayerJson* load(const std::string& file) {
        QXLayerJson* layer = QXLayerJson::create(file);
        if (layer) scene->addChild(layer);
        return layer;
    }
};

}  // namespace tp_layout_test

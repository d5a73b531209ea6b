#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/core/Director.h"
#include "engine/render/Renderer.h"
#include "game/minigames/shooting/ShootingBot.h"
#include "tests/game/minigames/shooting/ShootingFixture.h"
#include "tools/tumblepaw-tool/inspect/HeadlessPicture.h"

namespace tp_shooting_test {
namespace {

// Pictures of each stage in play (a slow bot shooting), for looking at the
// art in place: set TP_SHOOTING_PICTURES to a folder to write them.
class ShootingPictureTest : public ShootingFixture {};

TEST_F(ShootingPictureTest, StagesInPlay) {
    const char* folder = std::getenv("TP_SHOOTING_PICTURES");
    if (!folder) GTEST_SKIP() << "set TP_SHOOTING_PICTURES to write the pictures";
    for (int level : {1, 3, 5}) {
        gallery = nullptr;
        endings = 0;
        if (layout) layout->removeFromParent(true);
        ASSERT_NE(openShippedLevel(level), nullptr);
        gallery->startPlay();
        ShootingBot bot({0.6f, 8.0f, 5});  // slow enough to let targets come out
        double now = 0.0;
        // The busiest of these moments in the first six seconds.
        int most = -1;
        for (int frame = 0; frame < 60 * 6; ++frame) {
            frames(1);
            now += kFrame;
            for (const eng::Vec2& t : bot.step(*gallery, now)) tap(t.x, t.y);
            // Counted a quarter second after each release, once the newest target has come up.
            int out = 0;
            for (eng::Node* child : layout->getChildren()) out += child->getTag() >= 1000 && child->isVisible() ? 1 : 0;
            if (frame % 24 != 15 || out <= most) continue;
            most = out;
            const float clear[4] = {0, 0, 0, 1};
            std::string error;
            const std::string path = std::string(folder) + "/shooting_level" + std::to_string(level) + ".png";
            EXPECT_TRUE(tptool::renderPicture(1024, 768, clear,
                                              [&](eng::Renderer& r) { scene->visit(r, eng::AffineTransform()); }, path, error))
                << error;
        }
    }
}

}  // namespace
}  // namespace tp_shooting_test

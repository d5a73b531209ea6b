// The framework demo driven by its scenario script through the headless
// runner: the clicks and drags arrive as events, and the pictures show the
// pressed looks' results where the nodes are.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/samples/FrameworkDemoApplication.h"
#include "app/samples/FrameworkDemoScene.h"
#include "app/samples/FrameworkSampleLayer.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/base/Clock.h"
#include "engine/core/Director.h"
#include "engine/render/Image.h"
#include "framework/QXButton.h"
#include "framework/QXSprite.h"
#include "platform/gl/EglHeadlessContext.h"
#include "platform/headless/HeadlessShell.h"
#include "platform/runner/ScriptRunner.h"
#include "tests/support/HeadlessSessionFixture.h"
#include "widgets/scroll/QXScrollLayer.h"

namespace {

using namespace platform;

// Each test plays a script file through the headless session, then looks at what it left behind:
// the demo layer's list of events, the state of its nodes and the PNG files in the out folder. The
// events show that input reached the right node in the right order, and the pixels show that the
// drawing followed. The scene stays alive after play returns, so the nodes can be read directly.
class FrameworkDemoScenarioTest : public tp::testing::HeadlessSessionFixture {
protected:
    std::unique_ptr<eng::Application> makeApplication() override {
        return std::make_unique<tpsamples::FrameworkDemoApplication>();
    }

    // Null unless the demo scene is the running one; the tests assert this before they use it.
    tpsamples::FrameworkSampleLayer* layer() {
        auto* scene = dynamic_cast<tpsamples::FrameworkDemoScene*>(eng::Director::instance().getRunningScene());
        return scene ? scene->layer() : nullptr;
    }
    // Pixel of a written picture at design point (x, y), y up.
    eng::Color4B shotPixel(const std::string& name, int x, int y) {
        // Image rows count from the top and design points from the bottom, so y is flipped: in a
        // picture 768 high, y = 430 is row 768 - 1 - 430 = 337. The caller's x and y are used as
        // pixels without scaling. A picture that cannot be loaded gives the transparent colour.
        eng::Image* image = eng::Image::createWithFile((dir / "out" / (name + ".png")).string());
        if (!image) return eng::Color4B::transparent();
        return image->pixelAt(x, image->height() - 1 - y);
    }
    // Allows 2 steps either way in each colour channel, so red may be 133 to 137.
    static bool isSky(eng::Color4B c) {
        return std::abs(c.r - 135) <= 2 && std::abs(c.g - 206) <= 2 && std::abs(c.b - 250) <= 2;
    }

};

TEST_F(FrameworkDemoScenarioTest, ScriptClicksEveryButtonOnceAndDragsBothAnimals) {
    const std::string script = fixtureScript("framework_demo.txt");
    ASSERT_FALSE(script.empty()) << "script missing";
    EXPECT_EQ(play(script, "framework_demo.txt"), 0) << (failures.empty() ? "" : failures.front());

    tpsamples::FrameworkSampleLayer* demo = layer();
    ASSERT_NE(demo, nullptr);
    // The whole list is compared, so an extra click or a second report of a drag fails too.
    EXPECT_EQ(demo->events(), (std::vector<std::string>{"click ok", "click yes", "click next", "moved hats",
                                                        "moved mole"}));
    EXPECT_EQ(demo->animal(0)->getPosition(), (eng::Vec2{420, 520}));
    EXPECT_EQ(demo->animal(1)->getPosition(), (eng::Vec2{934, 560}));
    EXPECT_FALSE(demo->animal(0)->getIsSelected());  // the exclusive group moved on
    EXPECT_TRUE(demo->animal(1)->getIsSelected());
    // No button may be left at its pressed size.
    for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(demo->button(i)->getScale(), 1.0f);

    // Pictures: each animal is drawn where it is, and the sky shows where it was.
    for (const char* name : {"demo-start", "demo-buttons", "demo-dragged-hats", "demo-dragged-mole"})
        ASSERT_TRUE(std::filesystem::exists(dir / "out" / (std::string(name) + ".png"))) << name;
    // An empty spot of the background, to show that the sky colour is matched at all.
    EXPECT_TRUE(isSky(shotPixel("demo-start", 60, 600)));
    EXPECT_FALSE(isSky(shotPixel("demo-start", 300, 430)));
    // The first animal has gone from (300, 430) to (420, 520), while the second is still at (724,
    // 430): a drag must move one animal only.
    EXPECT_TRUE(isSky(shotPixel("demo-dragged-hats", 300, 430)));
    EXPECT_FALSE(isSky(shotPixel("demo-dragged-hats", 420, 520)));
    EXPECT_FALSE(isSky(shotPixel("demo-dragged-hats", 724, 430)));
    EXPECT_TRUE(isSky(shotPixel("demo-dragged-mole", 724, 430)));
    EXPECT_FALSE(isSky(shotPixel("demo-dragged-mole", 934, 560)));
}

TEST_F(FrameworkDemoScenarioTest, StripsFlungBackAndForthComeToRestInRangeAndReportEachPageOnce) {
    const std::string script = fixtureScript("scroll_demo.txt");
    ASSERT_FALSE(script.empty()) << "script missing";
    EXPECT_EQ(play(script, "scroll_demo.txt"), 0) << (failures.empty() ? "" : failures.front());

    tpsamples::FrameworkSampleLayer* demo = layer();
    ASSERT_NE(demo, nullptr);
    for (QXScrollLayer* strip : {demo->pagedStrip(), demo->freeStrip()}) {
        ASSERT_NE(strip, nullptr);
        // A strip moves along one axis, so its range applies to x or to y, never to both.
        const float p = strip->isHScrollbox() ? strip->getPositionX() : strip->getPositionY();
        EXPECT_GE(p, strip->getMinScrollPosition());
        EXPECT_LE(p, strip->getMaxScrollPosition());
    }
    // The cards rest exactly on a page.
    QXScrollLayer* cards = demo->pagedStrip();
    // Page 0 rests at x = 620 and each further page lies 380 to the left, so page 2 rests at 620 -
    // 760 = -140.
    EXPECT_FLOAT_EQ(cards->getPositionX(), 620.0f - 380.0f * cards->getCurrentPage());

    // Page reports: each names a change, and the next one starts where it ended.
    std::vector<int> pages;
    for (const std::string& e : demo->events()) {
        // rfind with position 0 matches at the start only; substr(5) then skips "page " and leaves
        // the number.
        if (e.rfind("page ", 0) == 0) pages.push_back(std::stoi(e.substr(5)));
    }
    ASSERT_GE(pages.size(), 4u) << "the flings turned pages both ways";
    // The strip starts on page 0, so the first report must name a neighbour of it.
    int previous = 0;
    for (int page : pages) {
        EXPECT_NE(page, previous) << "a page change is reported once";
        EXPECT_EQ(std::abs(page - previous), 1) << "one page per fling";
        previous = page;
    }
    // The last report has to agree with the page the strip came to rest on.
    EXPECT_EQ(previous, cards->getCurrentPage());
}

}  // namespace

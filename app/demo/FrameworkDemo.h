// The framework demo: one scene to try framework nodes by hand and by script.
//
// A sky-and-grass backdrop, three framework buttons along the bottom (each
// shows its "_pressed" look while held, bounces and plays the "button"
// sound when clicked) and two draggable animals that dim while held, show
// the selection frame once dragged (an exclusive toggle group) and stay on
// screen. A status line names the last event; events() keeps them all
// ("click ok", "moved hats", ...), so a scripted run can be checked.
//
// Start it with FrameworkDemoApplication (it sets the 1024 x 768 no-border
// design resolution and runs the scene) or run createFrameworkDemoScene()
// yourself. Layout, in design points: buttons centred at (250, 110),
// (512, 110), (774, 110); animals centred at (300, 430) and (724, 430); a
// horizontal strip of cards turning page by page in (620, 575, 380, 100)
// with its page dots below ("page N", "picked card N"), and a vertical strip
// of game pictures gliding freely in (20, 240, 160, 320) ("picked host N").
#pragma once

#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Scene.h"
#include "framework/QXLayer.h"

namespace eng {
class Label;
}
class QXButton;
class QXScrollLayer;
class QXSprite;

namespace tpdemo {

class FrameworkDemoLayer : public QXLayer {
public:
    static FrameworkDemoLayer* create();
    bool init() override;

    const std::vector<std::string>& events() const { return _events; }
    int clickCount(const std::string& button) const;
    QXButton* button(int index) const { return index >= 0 && index < 3 ? _buttons[index] : nullptr; }
    QXSprite* animal(int index) const { return index >= 0 && index < 2 ? _animals[index] : nullptr; }
    QXScrollLayer* pagedStrip() const { return _pagedStrip; }
    QXScrollLayer* freeStrip() const { return _freeStrip; }

private:
    FrameworkDemoLayer() = default;
    void onButtonClick(eng::Node* node, void* data);
    void onAnimalMoveEnded(eng::Node* node, void* data);
    void note(const std::string& event);
    void addScrollStrips();
    void onStripItemClick(eng::Node* node, void* data);
    void onStripPageChanged(eng::Node* node, int page, int previous);

    std::vector<std::string> _events;
    QXButton* _buttons[3] = {};   // children, owned by the tree
    QXSprite* _animals[2] = {};
    eng::Label* _status = nullptr;
    QXScrollLayer* _pagedStrip = nullptr;
    QXScrollLayer* _freeStrip = nullptr;

};

class FrameworkDemoScene : public eng::Scene {
public:
    static FrameworkDemoScene* create();
    bool init() override;
    FrameworkDemoLayer* layer() const { return _layer; }

private:
    FrameworkDemoLayer* _layer = nullptr;
};

// The scene, auto-released; null (with a log line) when it cannot be built.
FrameworkDemoScene* createFrameworkDemoScene();

class FrameworkDemoApplication final : public eng::Application {
public:
    ~FrameworkDemoApplication() override;
    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
};

}  // namespace tpdemo

// The engine demo's one layer: a small fairground evening drawn from code.
//
// A rotating sun, balloons that drift up and fade, a carousel of discs that
// turns for ever, and a paw that follows the first finger. Two fingers pinch
// and twist the carousel. Lifting a finger plays the "button" effect; the
// back key reverses the carousel and the menu key pauses or resumes it.
// Everything it does is driven by actions, timers and touches, so it is also
// what the shell's and the script runner's tests look at.
#pragma once

#include "engine/core/Layer.h"
#include "engine/math/Geometry.h"

#include <map>

namespace eng {
class Node;
class Sprite;
}  // namespace eng

namespace demo {

class DemoLayer : public eng::Layer {
public:
    static constexpr const char* kTapSound = "sound/button.mp3";

    static DemoLayer* create(unsigned seed);
    DemoLayer() = default;
    using eng::Layer::init;
    bool init(unsigned seed);

    void onTouchesBegan(const std::vector<eng::Touch*>& touches) override;
    void onTouchesMoved(const std::vector<eng::Touch*>& touches) override;
    void onTouchesEnded(const std::vector<eng::Touch*>& touches) override;
    void onTouchesCancelled(const std::vector<eng::Touch*>& touches) override;
    void onBackKey() override;
    void onMenuKey() override;

    eng::Node* carousel() const { return _carousel; }
    eng::Sprite* paw() const { return _paw; }
    int backPresses() const { return _backPresses; }
    int menuPresses() const { return _menuPresses; }

private:
    void addSky();
    void addSun();
    void addBalloons(unsigned seed);
    void addCarousel();
    void spinCarousel();
    void beginPinchIfTwo();

    eng::Node* _carousel = nullptr;
    eng::Sprite* _paw = nullptr;
    std::map<int, eng::Vec2> _fingers;  // touch id -> location
    float _pinchDistance = 0.0f;
    float _pinchAngle = 0.0f;
    float _pinchScale = 1.0f;
    float _pinchRotation = 0.0f;
    bool _reversed = false;
    bool _carouselPaused = false;
    int _backPresses = 0;
    int _menuPresses = 0;
};

}  // namespace demo

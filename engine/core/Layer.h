// A plain layer: window-sized, placed by its origin corner, optionally with
// its own all-touches handling and back/menu key input, both registered only
// while it is in the running scene.
#pragma once

#include "engine/core/KeyDispatcher.h"
#include "engine/core/Node.h"
#include "engine/core/TouchDispatcher.h"

namespace eng {

class Layer : public Node, public MultiTouchHandler, public KeyHandler {
public:
    static Layer* create();
    bool init() override;

    void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return _touchEnabled; }
    // Priority of the all-touches registration (default 0).
    void setTouchPriority(int priority);
    int getTouchPriority() const { return _touchPriority; }
    void setKeypadEnabled(bool enabled);
    bool isKeypadEnabled() const { return _keypadEnabled; }

    void onEnter() override;
    void onExit() override;

protected:
    Layer() = default;
    // Registers the layer's own touch handling; a subclass may register differently.
    virtual void registerWithTouchDispatcher();
    virtual void unregisterWithTouchDispatcher();

    bool _touchEnabled = false;
    bool _keypadEnabled = false;
    int _touchPriority = 0;
};

}  // namespace eng

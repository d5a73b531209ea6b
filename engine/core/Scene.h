// A scene: the root node of what the director shows, of window (design)
// size, placed by its origin corner.
#pragma once

#include "engine/core/Node.h"

namespace eng {

class Scene : public Node {
public:
    static Scene* create();
    bool init() override;

protected:
    Scene() = default;
};

}  // namespace eng

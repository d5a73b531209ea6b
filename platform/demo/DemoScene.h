// The engine demo's scene: one DemoLayer.
#pragma once

#include "engine/core/Scene.h"

namespace demo {

class DemoLayer;

class DemoScene : public eng::Scene {
public:
    static DemoScene* create(unsigned seed = 1);
    DemoScene() = default;
    using eng::Scene::init;
    bool init(unsigned seed);

    DemoLayer* layer() const { return _layer; }

private:
    DemoLayer* _layer = nullptr;  // a child, owned by the tree
};

}  // namespace demo

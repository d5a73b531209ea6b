// The samples' page of particle systems read from the pack's property lists:
// three emitters side by side; the bursts among them fire again every 0.9 s.
#pragma once

#include <vector>

#include "engine/core/Layer.h"

namespace eng {
class ParticleSystem;
}

namespace tpsamples {

class ParticlesPage final : public eng::Layer {
public:
    static ParticlesPage* create(unsigned seed);
    using eng::Layer::init;
    bool init(unsigned seed);

    const std::vector<eng::ParticleSystem*>& systems() const { return _systems; }

private:
    std::vector<eng::ParticleSystem*> _systems;  // children, owned by the tree
};

}  // namespace tpsamples

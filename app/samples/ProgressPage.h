// The samples' page of progress timers: a radial one clockwise, one
// counter-clockwise, a bar growing to the right and one growing upwards, each
// filling over two seconds, again and again.
#pragma once

#include <vector>

#include "engine/core/Layer.h"

namespace eng {
class ProgressTimer;
}

namespace tpsamples {

class ProgressPage final : public eng::Layer {
public:
    static ProgressPage* create();
    bool init() override;

    const std::vector<eng::ProgressTimer*>& timers() const { return _timers; }

private:
    void addTimer(eng::ProgressTimer* timer, const char* caption, float x, float y);

    std::vector<eng::ProgressTimer*> _timers;  // children, owned by the tree
};

}  // namespace tpsamples

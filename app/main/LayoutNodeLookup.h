// tap-key and expect-node for the program: a layout key names the node that
// the first layout layer of the running scene (in tree order) registered
// under it. In a mini-game, "game-menu" names the main item of its popup
// menu (open or close the menu) and "game-help" its help button.
#pragma once

#include "platform/runner/RunnerTarget.h"

namespace tpapp {

class LayoutNodeLookup final : public platform::NodeLookup {
public:
    std::optional<platform::NodeProbe> findNode(std::string_view key) override;
};

}  // namespace tpapp

// The samples' page of layouts: two UI-editor layouts of the pack read by the
// layout loader, the clock and the win pop-up.
#pragma once

#include "engine/core/Layer.h"

class QXLayerJson;

namespace tpsamples {

class LayoutPage final : public eng::Layer {
public:
    static constexpr const char* kPopup = "game/common/gamePopup_win.json";
    static constexpr const char* kClock = "game/common/clock.json";

    static LayoutPage* create();
    bool init() override;

    QXLayerJson* popup() const { return _popup; }

private:
    QXLayerJson* _popup = nullptr;  // a child, owned by the tree
};

}  // namespace tpsamples

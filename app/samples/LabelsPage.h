// The samples' page of text: TrueType labels in several fonts, sizes and
// colours, wrapped and aligned inside an area, and bitmap-font labels, one of
// them counting.
#pragma once

#include "engine/core/Layer.h"

namespace eng {
class LabelBMFont;
}

namespace tpsamples {

class LabelsPage final : public eng::Layer {
public:
    static LabelsPage* create();
    bool init() override;

    eng::LabelBMFont* counter() const { return _counter; }

private:
    eng::LabelBMFont* _counter = nullptr;  // a child, owned by the tree
    int _count = 0;
};

}  // namespace tpsamples

// The samples' page of the three framework buttons: pressed look, bounce, click sound.
#pragma once

#include "app/samples/FrameworkSampleLayer.h"

namespace tpsamples {

class ButtonsPage final : public FrameworkSampleLayer {
public:
    static ButtonsPage* create();
};

}  // namespace tpsamples

// The samples' page of two draggable animals with the selection frame, kept inside their bounds.
#pragma once

#include "app/samples/FrameworkSampleLayer.h"

namespace tpsamples {

class DraggingPage final : public FrameworkSampleLayer {
public:
    static DraggingPage* create();
};

}  // namespace tpsamples

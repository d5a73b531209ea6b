// The samples' page of a paged strip of cards with its page dots and a freely gliding strip of pictures.
#pragma once

#include "app/samples/FrameworkSampleLayer.h"

namespace tpsamples {

class ScrollStripsPage final : public FrameworkSampleLayer {
public:
    static ScrollStripsPage* create();
};

}  // namespace tpsamples

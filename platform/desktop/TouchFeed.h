// Hands the pointer mapper's touch events to the director, which converts
// the view pixels to design points and dispatches them. The one place where
// desktop input meets the engine.
#pragma once

#include "platform/desktop/PointerMapper.h"

#include <vector>

namespace platform {

void feedTouches(const std::vector<PointerEvent>& events);

}  // namespace platform

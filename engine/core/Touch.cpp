/*
 * Hands out touches through the autoreleasing helper, starting with just their id.
 */
#include "engine/core/Touch.h"

namespace eng {

Touch* Touch::create(int id) { return createAutoreleased<Touch>(id); }

}  // namespace eng

/*
 * Builds the shared sample layer with its buttons part alone.
 */
#include "app/samples/ButtonsPage.h"

namespace tpsamples {

ButtonsPage* ButtonsPage::create() { return createWithParts<ButtonsPage>(kButtonsPart, ""); }

}  // namespace tpsamples

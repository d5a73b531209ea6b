/*
 * Builds the shared sample layer with its animals part alone.
 */
#include "app/samples/DraggingPage.h"

namespace tpsamples {

DraggingPage* DraggingPage::create() { return createWithParts<DraggingPage>(kAnimalsPart, ""); }

}  // namespace tpsamples

/*
 * Creates the page through the shared layer's createWithParts, asking for kStripsPart.
 */
#include "app/samples/ScrollStripsPage.h"

namespace tpsamples {

ScrollStripsPage* ScrollStripsPage::create() { return createWithParts<ScrollStripsPage>(kStripsPart, ""); }

}  // namespace tpsamples

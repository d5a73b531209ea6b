#include "app/samples/ScrollStripsPage.h"

namespace tpsamples {

ScrollStripsPage* ScrollStripsPage::create() {
    auto* page = new ScrollStripsPage();
    if (!page->initWithParts(kStripsPart, "")) {
        delete page;
        return nullptr;
    }
    page->autorelease();
    return page;
}

}  // namespace tpsamples

#include "app/samples/ButtonsPage.h"

namespace tpsamples {

ButtonsPage* ButtonsPage::create() {
    auto* page = new ButtonsPage();
    if (!page->initWithParts(kButtonsPart, "")) {
        delete page;
        return nullptr;
    }
    page->autorelease();
    return page;
}

}  // namespace tpsamples

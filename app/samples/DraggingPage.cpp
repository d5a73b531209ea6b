#include "app/samples/DraggingPage.h"

namespace tpsamples {

DraggingPage* DraggingPage::create() {
    auto* page = new DraggingPage();
    if (!page->initWithParts(kAnimalsPart, "")) {
        delete page;
        return nullptr;
    }
    page->autorelease();
    return page;
}

}  // namespace tpsamples

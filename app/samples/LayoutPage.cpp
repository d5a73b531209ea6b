/*
 * Shows two layouts loaded from JSON files as children of one page. Each load can fail on its own:
 * the page then lacks that layout, and init() still succeeds.
 */
#include "app/samples/LayoutPage.h"

#include "app/samples/SampleArt.h"
#include "layouts/QXLayerJson.h"

namespace tpsamples {

LayoutPage* LayoutPage::create() { return eng::createAutoreleased<LayoutPage>(); }

bool LayoutPage::init() {
    if (!Layer::init()) return false;
    addBackdrop(this, {200, 235, 210}, {130, 200, 160});
    addCaption(this, "layouts read from the pack: the clock and the win pop-up", 512, 650, 24);
    if (QXLayerJson* clock = QXLayerJson::create(kClock)) {
        clock->setPosition(60, 450);  // its lower left corner: the root panel's anchor is (0, 0)
        addChild(clock);
    }
    // Kept in a member for popup(), which returns null when this load fails.
    _popup = QXLayerJson::create(kPopup);
    if (_popup) {
        _popup->setPosition(300, 110);
        addChild(_popup);
    }
    return true;
}

}  // namespace tpsamples

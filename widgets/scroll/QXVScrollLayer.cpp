/*
 * Vertical axis of the scroll layer: it supplies item offsets by summing heights and leaves paging
 * to the base class.
 */
#include "widgets/scroll/QXVScrollLayer.h"

#include <algorithm>

#include "widgets/scroll/QXScrollItem.h"

QXVScrollLayer* QXVScrollLayer::create() {
    auto* layer = new QXVScrollLayer();
    if (layer->init()) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

bool QXVScrollLayer::init() { return QXScrollLayer::init(); }

float QXVScrollLayer::getItemScrollPosition(int index) {
    float sum = 0.0f;
    // Item index itself is included: heights of 100 with spacing 10 give 220 for index 1, before
    // the cap.
    for (int i = 0; i <= index && i < getItemCount(); ++i) sum += getItem(i)->getHeight() + _spacing;
    return std::min(sum, getMaxScrollPosition());
}

void QXVScrollLayer::getPageItems(int page, int* first, int* last, float* offset) {
    findPageItems(page, first, last, offset);
}

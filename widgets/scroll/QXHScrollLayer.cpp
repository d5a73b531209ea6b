/*
 * Turns an item index into a scroll offset along x by adding up item widths.
 */
#include "widgets/scroll/QXHScrollLayer.h"

#include <algorithm>

#include "widgets/scroll/QXScrollItem.h"

QXHScrollLayer* QXHScrollLayer::create() {
    auto* layer = new QXHScrollLayer();
    if (layer->init()) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

bool QXHScrollLayer::init() { return QXScrollLayer::init(); }

float QXHScrollLayer::getItemScrollPosition(int index) {
    float sum = 0.0f;
    // Includes the indexed item: widths 100 and 120 with spacing 10 give -240 for index 1, unless
    // the minimum position is higher.
    for (int i = 0; i <= index && i < getItemCount(); ++i) sum += getItem(i)->getWidth() + _spacing;
    return std::max(-sum, getMinScrollPosition());
}

// The vertical scroll layer: items from the top down, dragged along y.
#pragma once

#include "widgets/scroll/QXScrollLayer.h"

class QXVScrollLayer : public QXScrollLayer {
public:
    static QXVScrollLayer* create();
    bool init() override;
    bool isHScrollbox() const override { return false; }
    float getItemScrollPosition(int index) override;
    void getPageItems(int page, int* first, int* last, float* offset) override;
};

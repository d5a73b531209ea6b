// The horizontal scroll layer: items side by side, dragged along x.
#pragma once

#include "widgets/scroll/QXScrollLayer.h"

class QXHScrollLayer : public QXScrollLayer {
public:
    static QXHScrollLayer* create();
    bool init() override;
    bool isHScrollbox() const override { return true; }
    float getItemScrollPosition(int index) override;
};

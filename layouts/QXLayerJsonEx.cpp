/*
 * Turns a second finger on a dragged layout layer into a zoom. The began handler marks the pinch,
 * the moved handler compares finger distances and rescales, and the ended handler restores the
 * anchor and clears the distance. They share the base's touch flags and lastTouchLocation, which
 * stands for the first finger, so a pinch needs a touch already running.
 */
#include "layouts/QXLayerJsonEx.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Director.h"
#include "engine/core/Touch.h"
#include "host/QXUtils.h"

QXLayerJsonEx* QXLayerJsonEx::create(const std::string& file) {
    auto* layer = new QXLayerJsonEx();
    if (!layer->initFromJsonFile(file)) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool QXLayerJsonEx::checkSceneAllIn(float scale) const {
    const eng::Director& director = eng::Director::instance();
    const eng::Size win = director.getWinSize();
    const eng::Vec2 origin = director.getVisibleOrigin();
    const float w = getContentSize().width * scale;
    const float h = getContentSize().height * scale;
    const eng::Vec2 p = getPosition();
    const eng::Vec2 a = getAnchorPoint();
    // Edges after scaling about the anchor. With a 960 x 640 window, origin (0, 0), anchor (0, 0),
    // position (-100, -50) and size 1200 x 800, scale 1 spans -100..1100 by -50..750 and covers;
    // scale 0.8 ends at x = 860 and does not.
    const float left = p.x - a.x * w;
    const float right = p.x + (1.0f - a.x) * w;
    const float bottom = p.y - a.y * h;
    const float top = p.y + (1.0f - a.y) * h;
    return left <= origin.x && right >= win.width - origin.x && bottom <= origin.y && top >= win.height - origin.y;
}

void QXLayerJsonEx::onTouchesBegan(const std::vector<eng::Touch*>& touches) {
    if (!isTouching || !(multiTouchScaleAble || multiTouchRotateAble)) return;
    for (eng::Touch* t : touches) {
        if (t && t->getId() != primaryTouchId) {
            isMultiTouching = multiTouchBegan = true;
            maybeClick = false;
            return;
        }
    }
}

void QXLayerJsonEx::onTouchesMoved(const std::vector<eng::Touch*>& touches) {
    if (!isTouching || !isMultiTouching) return;
    eng::Touch* second = nullptr;
    for (eng::Touch* t : touches) {
        if (t && t->getId() != primaryTouchId) {
            second = t;
            break;
        }
    }
    if (!second) return;
    const eng::Vec2 q = second->getLocation();
    const double dx = static_cast<double>(q.x) - lastTouchLocation.x;
    const double dy = static_cast<double>(q.y) - lastTouchLocation.y;
    const double d = std::sqrt(dx * dx + dy * dy);

    if (lastPinchDistance != 0.0 && multiTouchScaleAble) {
        // Zoom about the point between the fingers: make it the anchor
        // without moving the layer on screen.
        const eng::Vec2 middle((q.x + lastTouchLocation.x) * 0.5f, (q.y + lastTouchLocation.y) * 0.5f);
        // The anchor has to move before the cover test below, which reads the current position and
        // anchor.
        const eng::Vec2 local = convertToNodeSpace(middle);
        const eng::Size size = getContentSize();
        if (size.width > 0.0f && size.height > 0.0f)
            QXUtils::setNodeAnchorPoint(this, eng::Vec2(local.x / size.width, local.y / size.height));

        const double width = eng::Director::instance().getWinSize().width;
        // In a window 960 wide, a distance going from 200 to 248 gives 1 + 2 * 48 / 960 = 1.1, a
        // tenth larger.
        const double factor = 1.0 + 2.0 * (d - lastPinchDistance) / width;
        float s = static_cast<float>(getScale() * factor);
        s = std::min(std::max(s, minMultiTouchScale), maxMultiTouchScale);
        if (checkSceneAllIn(s)) setScale(s);
    }
    lastPinchDistance = d;
}

void QXLayerJsonEx::onTouchesEnded(const std::vector<eng::Touch*>&) {
    QXUtils::setNodeAnchorPoint(this, eng::Vec2(0.0f, 0.0f));
    isMultiTouching = false;
    // Left nonzero, it would make the next pinch compare its first sample with this pinch's last
    // one and jump in scale.
    lastPinchDistance = 0.0;
}

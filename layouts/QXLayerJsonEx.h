// QXLayerJsonEx: a layout layer the player zooms with two fingers.
//
// One finger drags it with the ordinary relative drag of QXBase; a second
// finger pinches it about a point between the two fingers, within the touch
// behaviour's scale bounds (minMultiTouchScale .. maxMultiTouchScale) and only
// while the zoomed layer still covers the whole visible screen: a sample that
// would uncover an edge leaves the scale as it was. The first sample of a
// pinch only records the finger distance. While zooming, the anchor point
// follows the fingers; when the second finger lifts it goes back to (0, 0)
// without the layer moving on screen, so the owner keeps working with the
// bottom-left corner as the layer's position.
//
// It does not clamp the one-finger drag: the owner does that in its
// will-move-to handler (the hub's map does, with checkSceneAllIn).
//
//   QXLayerJsonEx* map = QXLayerJsonEx::create("game/map.json");
//   map->setMoveAble(true);
//   map->setRelativeMove(true);
//   map->setMultiTouchScaleAble(true);
//   map->setMinMultiTouchScale(0.3f);
//   map->setMaxMultiTouchScale(1.7f);
#pragma once

#include "layouts/QXLayerJson.h"

class QXLayerJsonEx : public QXLayerJson {
public:
    static QXLayerJsonEx* create(const std::string& file);

    // Whether the layer, at its current position and anchor point but scaled
    // to `scale`, covers the visible screen.
    bool checkSceneAllIn(float scale) const;

    void onTouchesBegan(const std::vector<eng::Touch*>& touches) override;
    void onTouchesMoved(const std::vector<eng::Touch*>& touches) override;
    void onTouchesEnded(const std::vector<eng::Touch*>& touches) override;

    double getLastPinchDistance() const { return lastPinchDistance; }

protected:
    QXLayerJsonEx() = default;

private:
    // Finger distance at the previous pinch sample; 0 while no pinch runs.
    double lastPinchDistance = 0.0;
};

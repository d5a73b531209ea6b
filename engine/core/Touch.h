// A touch: an id that stays the same from down to up, and its location in
// world (design) points and in view pixels.
#pragma once

#include "engine/base/Ref.h"
#include "engine/math/Geometry.h"

namespace eng {

class Touch : public Ref {
public:
    static Touch* create(int id);
    bool init(int id) { _id = id; return true; }

    int getId() const { return _id; }
    // World (design) point, origin bottom-left.
    Vec2 getLocation() const { return _location; }
    // Pixel position in the window, origin top-left.
    Vec2 getLocationInView() const { return _locationInView; }
    void setLocation(Vec2 world, Vec2 view) { _location = world; _locationInView = view; }

private:
    int _id = 0;
    Vec2 _location;
    Vec2 _locationInView;
};

}  // namespace eng

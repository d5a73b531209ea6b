// EnemySprite: a pop-up target of the shooting gallery.
//
// A framework sprite whose hit test knows that the target rises from behind
// scenery: only the strip of the picture that has come up above its hiding
// line can be hit. The hiding line is where the top edge of the picture is
// while the target sits at its saved position (its hiding place); a target
// that has risen by r points along its own up axis can be hit in the top r
// points of its picture. A custom touch rectangle, when one is set, decides
// as it does for every framework node.
#pragma once

#include <string>

#include "framework/QXSprite.h"

class EnemySprite : public QXSprite {
public:
    // Auto-released, or null (with a log line) when the image cannot be loaded.
    static EnemySprite* create(const std::string& file);

    bool containsTouchLocation(eng::Touch* touch) override;

    // How far the target has risen along its own up axis from its saved
    // position, in its own points (0 at the hiding place).
    float getRise() const;

protected:
    EnemySprite() = default;
};

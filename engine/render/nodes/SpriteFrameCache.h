// The sprite-frame cache: frames by name, filled from sprite-sheet property
// lists.
//
// The sheet format (what our asset pipeline writes) is an XML property list
// whose root dictionary holds
//   "frames":   dictionary, frame name -> dictionary with
//       "frame"           "{{x,y},{w,h}}"  rectangle in the page image, pixels,
//                                          top-left origin, unrotated size
//       "offset"          "{x,y}"          trimmed centre minus untrimmed
//                                          centre, points, y up (default {0,0})
//       "rotated"         <true/>/<false/> stored turned 90 degrees clockwise
//       "sourceColorRect" "{{x,y},{w,h}}"  trimmed rectangle inside the
//                                          untrimmed image (informational)
//       "sourceSize"      "{w,h}"          untrimmed size (default: frame size)
//   "metadata": optional dictionary; "textureFileName" names the page image
//               relative to the sheet's folder (default: the sheet's name
//               with ".png").
// An image path given to addSpriteFramesWithFile wins over the metadata.
//
// Adding a sheet already added does nothing; a frame name already present
// keeps its first frame. A malformed sheet or frame gives one log line and
// is skipped; the frames that were fine are kept. Main thread only.
#pragma once

#include <map>
#include <set>
#include <string>

#include "engine/base/Ref.h"
#include "engine/render/nodes/SpriteFrame.h"

namespace eng {

class SpriteFrameCache {
public:
    static SpriteFrameCache& instance();

    // Answers how many frames were added.
    int addSpriteFramesWithFile(const std::string& plist, const std::string& imagePath = "");
    void addSpriteFrame(SpriteFrame* frame, const std::string& name);
    SpriteFrame* getSpriteFrameByName(const std::string& name) const;
    void removeSpriteFrameByName(const std::string& name);
    void removeUnusedSpriteFrames();
    void removeAll();
    size_t frameCount() const { return _frames.size(); }

private:
    std::map<std::string, RefPtr<SpriteFrame>> _frames;
    std::set<std::string> _loadedSheets;
};

// Parses "{x,y}" (count 2) or "{{x,y},{w,h}}" (count 4); false when the text
// does not hold exactly that many numbers.
bool parseBraceNumbers(const std::string& text, float* out, int count);

}  // namespace eng

// What the script runner drives: the running program, seen through a few
// plain operations in design points.
//
// The headless shell implements it over the real director, view, touch and
// key dispatchers; tests implement it with a fake. Services that later
// layers provide (the layout-key registry, the host journal) are optional:
// the accessors answer null until the program wires them, and the commands
// that need them fail with a line saying what is missing.
#pragma once

#include "engine/math/Geometry.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace eng {
class RecordingAudioBackend;
class UserDefaults;
}  // namespace eng

namespace platform {

enum class TouchStep { Down, Move, Up };
enum class ScriptKey { Back, Menu };

struct ScriptTouch {
    int id = 0;
    eng::Vec2 point;  // design points, origin bottom-left
};

// What a layout key names in the running scene.
struct NodeProbe {
    bool visible = false;    // the node and all its ancestors are visible
    eng::Vec2 centre;        // centre of its bounding box in design points
};

class NodeLookup {
public:
    virtual ~NodeLookup() = default;
    virtual std::optional<NodeProbe> findNode(std::string_view key) = 0;
};

// A node of the running scene that takes touches, as the monkey sees it.
struct TouchTarget {
    eng::Rect box;            // its bounding box in design points
    bool multiTouch = false;  // it takes all touches (maps, pinch layers) rather than one
};

struct HostRequest {
    int code = 0;
    std::string argument;
};

class HostJournal {
public:
    virtual ~HostJournal() = default;
    // Every request sent so far, oldest first.
    virtual std::vector<HostRequest> requests() const = 0;
};

class RunnerTarget {
public:
    virtual ~RunnerTarget() = default;

    virtual double frameInterval() const = 0;
    // One whole frame: tick by the frame interval, draw, drain.
    virtual void stepFrame() = 0;
    // One touch event with one or more touches (a pinch moves both at once).
    virtual void touch(TouchStep step, const std::vector<ScriptTouch>& touches) = 0;
    virtual void key(ScriptKey key) = 0;
    virtual void enterBackground() = 0;
    virtual void enterForeground() = 0;
    // Wall time passing without frames (time spent in the background).
    virtual void advanceClock(double seconds) = 0;
    // PNG of the current picture; false with a reason when it cannot be made.
    virtual bool saveScreenshot(const std::string& path, std::string& error) = 0;
    // The names the running scene answers to (its class, and its layer's).
    virtual std::vector<std::string> runningSceneNames() = 0;
    // The application ended the main loop (a quit); the rest of a script is moot.
    virtual bool hasEnded() const { return false; }
    // The visible part of the design area, in design points.
    virtual eng::Rect visibleArea() const { return {{0.0f, 0.0f}, {1024.0f, 768.0f}}; }
    // The visible nodes of the running scene registered for touches, in tree order.
    virtual std::vector<TouchTarget> touchTargets() { return {}; }

    virtual eng::RecordingAudioBackend* recordedAudio() { return nullptr; }
    virtual eng::UserDefaults* userDefaults() { return nullptr; }
    virtual NodeLookup* nodeLookup() { return nullptr; }
    virtual HostJournal* hostJournal() { return nullptr; }
};

}  // namespace platform

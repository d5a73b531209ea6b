// Bezier paths from a property list: "points" (anchor|in|out point strings)
// and "curves" (comma-separated indices into "points").
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/base/Boxed.h"
#include "engine/base/Log.h"
#include "engine/io/Plist.h"
#include "host/QXUtils.h"

namespace {

// Turns a property list into ready-made movement sequences, one inner array for each curve. The
// points are parsed into a list first, because the curves refer to them by index; a usable curve
// then becomes a Place at its first point followed by a BezierTo for each further index that can
// be used. Bad data is logged and skipped, so the caller still gets an array, empty when either
// list is missing.
struct PathPoint {
    eng::Vec2 anchor, in, out;
};

PathPoint parsePathPoint(const std::string& text) {
    std::vector<std::string> parts;
    QXUtils::split(text, "|", parts);
    PathPoint p;
    eng::Vec2* fields[3] = {&p.anchor, &p.in, &p.out};
    // Missing parts leave their fields as PathPoint constructed them, and parts after the third
    // are ignored.
    for (std::size_t i = 0; i < 3 && i < parts.size(); ++i)
        QXUtils::parsePositionString(parts[i], fields[i]->x, fields[i]->y);
    return p;
}

}  // namespace

eng::RefArray* QXUtils::readBezierActionPlist(const std::string& path, float duration, bool closed) {
    eng::RefArray* result = eng::RefArray::create();
    eng::PlistValue plist = eng::readPlistFile(path);
    const eng::PlistValue& pointList = plist["points"];
    const eng::PlistValue& curveList = plist["curves"];
    if (!pointList.isArray() || !curveList.isArray()) {
        ENG_LOGD("QXUtils", "%s: %s", "readBezierActionPlist", ("no points or curves in " + path).c_str());
        return result;
    }
    std::vector<PathPoint> points;
    for (const eng::PlistValue& item : pointList.items()) points.push_back(parsePathPoint(item.asString()));
    const int count = static_cast<int>(points.size());
    auto valid = [count](int i) { return i >= 0 && i < count; };

    for (const eng::PlistValue& curve : curveList.items()) {
        std::vector<int> indices;
        parseIntString(curve.asString(), indices);
        eng::RefArray* actions = eng::RefArray::create();
        // Added before the checks, so a bad curve keeps its place as an empty array and positions
        // in the result match those in "curves".
        result->add(actions);
        if (indices.empty() || !valid(indices[0])) {
            ENG_LOGD("QXUtils", "%s: %s", "readBezierActionPlist", ("bad curve in " + path).c_str());
            continue;
        }
        actions->add(eng::Place::create(points[static_cast<std::size_t>(indices[0])].anchor));
        for (std::size_t k = 1; k < indices.size(); ++k) {
            int i = indices[k];
            bool last = k + 1 == indices.size();
            eng::BezierConfig config;
            // In a closed path the last index only marks the closing step and its value is not
            // read: with three points, 0,1,2,0 gives a Place at point 0, curves to 1 and 2, then
            // one back to 0.
            if (closed && last) {
                // Back to the first point, leaving by the last point's handle.
                config.end = points.front().anchor;
                config.control1 = points.back().out;
                config.control2 = points.front().in;
            } else {
                // Handles come from the neighbours in "points", i - 1 and i.
                if (!valid(i) || !valid(i - 1)) {
                    ENG_LOGD("QXUtils", "%s: %s %d", "readBezierActionPlist", "index out of range", i);
                    continue;
                }
                config.end = points[static_cast<std::size_t>(i)].anchor;
                config.control1 = points[static_cast<std::size_t>(i - 1)].out;
                config.control2 = points[static_cast<std::size_t>(i)].in;
            }
            actions->add(eng::BezierTo::create(duration, config));
        }
    }
    return result;
}

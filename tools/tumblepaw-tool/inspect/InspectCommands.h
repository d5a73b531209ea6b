// The `layout` and `skeleton` subcommands of tumblepaw-tool, and the reports
// behind them (callable from tests without a process).
//
// Both print one JSON document on standard output whose member order and
// number format never change: numbers with at most four decimals, trailing
// zeros dropped, no negative zero. Scripts depend on it.
#pragma once

#include <string>

namespace tptool {

// tumblepaw-tool layout FILE.json [--render OUT.png [--time T]] [--assets DIR]
int runLayout(int argc, char** argv);
// tumblepaw-tool skeleton FILE.json FILE.atlas [--anim NAME] [--time T] [--out PNG]
int runSkeleton(int argc, char** argv);

struct LayoutReportOptions {
    std::string file;
    std::string renderOut;  // empty: no picture
    float time = 0.0f;      // seconds every timeline plays before the picture
    int scale = 1;          // 2: a window of twice the design size (the "@2x" pictures, crisp text)
};
// False with `error` set when the layout cannot be shown (the report of an
// empty layer is still a report: a broken file gives empty lists).
bool layoutReport(const LayoutReportOptions& options, std::string& json, std::string& error);

struct SkeletonReportOptions {
    std::string jsonFile;
    std::string atlasFile;
    std::string animation;  // empty: the setup pose
    float time = 0.0f;
    std::string out;  // empty: no picture
};
bool skeletonReport(const SkeletonReportOptions& options, std::string& json, std::string& error);

}  // namespace tptool

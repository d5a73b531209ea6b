/*
 * Turns the command line into a ProgramOptions in one pass from left to right, then checks the
 * combinations that do not go together. Small local helpers fetch and test the value of each
 * option, so "--name value" and "--name=value" behave alike. The first problem stops the pass with
 * a reason in the error text, and options read before it stay set, so the result is for use only
 * when parsing returns true.
 */
#include "platform/shell/ProgramOptions.h"

#include "platform/runner/ScriptParser.h"

#include <string_view>

namespace platform {

namespace {

// Splits at the first x of either case, so "1024x768" gives 1024 and 768. Width and height are
// written only once both sides have passed, so a refused text leaves the earlier size in place.
bool parseSize(std::string_view text, int& width, int& height) {
    std::size_t x = text.find_first_of("xX");
    if (x == std::string_view::npos) return false;
    long long w = 0, h = 0;
    if (!parseInteger(text.substr(0, x), w) || !parseInteger(text.substr(x + 1), h)) return false;
    // The range is tested on the wide integers, before the casts to int could cut a large value
    // down to an acceptable one.
    if (w < 1 || h < 1 || w > kMaxFrameSide || h > kMaxFrameSide) return false;
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

}  // namespace

// The defaults and limits in this text are typed by hand, so a change to a default value or an
// option has to be repeated here.
const char* programUsage() {
    return "usage: tumblepaw [options]\n"
           "  window mode (default):\n"
           "    --size WxH          window size at launch (default 1024x768)\n"
           "    --frames N          quit after N frames (default: run until closed)\n"
           "  headless mode:\n"
           "    --headless          no window: EGL surface, virtual clock, no sleeping\n"
           "    --script FILE       play a script of commands (listed below)\n"
           "    --out DIR           screenshots and run.log go here\n"
           "    --frames N          frames to run after the script (default 60 without one)\n"
           "    --size WxH          surface size (default 1024x768)\n"
           "    --monkey SECONDS    play at random for SECONDS of virtual time (taps, drags,\n"
           "                        pinches, back, menu, background), following --seed, then\n"
           "                        print the scenes, frames, peak memory and live objects;\n"
           "                        fails when the live objects at the hub grew\n"
           "  common:\n"
           "    --demo [PAGE]       open the samples catalogue, at PAGE (a name or a number)\n"
           "    --seed N            seed of the random source (default 1)\n"
           "    --screenshot FILE   save the last picture as PNG before exiting (in a window:\n"
           "                        what the window shows)\n"
           "    --assets DIR        asset folder (default: the source tree's or the installed one)\n"
           "    --writable DIR      folder for saved data (default: the per-user data folder)\n"
           "    --help              this text\n";
}

bool parseProgramOptions(int argc, const char* const* argv, ProgramOptions& options, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        std::string_view value;
        bool inlineValue = false;
        // Splits at the first '=' only, so "--out=a=b" gives the value "a=b". The value is cut out
        // before arg is shortened, as it is taken from the same view. Both views point into argv
        // and copy nothing.
        if (std::size_t eq = arg.find('='); arg.substr(0, 2) == "--" && eq != std::string_view::npos) {
            value = arg.substr(eq + 1);
            arg = arg.substr(0, eq);
            inlineValue = true;
        }
        // For options that are either present or not: "--headless=1" is refused instead of having
        // its value ignored.
        auto flag = [&](bool& target) {
            if (inlineValue) {
                error = std::string(arg) + " takes no value";
                return false;
            }
            target = true;
            return true;
        };
        // Takes the inline value or else the following word, moving i on so the loop does not read
        // that word as an option. The word may begin with a dash: "--seed -1" reaches the range
        // test below and gets its message. An empty value is refused in both forms.
        auto next = [&](std::string_view& out) {
            if (inlineValue) {
                out = value;
            } else if (i + 1 < argc) {
                out = argv[++i];
            } else {
                error = std::string(arg) + " needs a value";
                return false;
            }
            if (out.empty()) {
                error = std::string(arg) + " needs a non-empty value";
                return false;
            }
            return true;
        };
        auto text = [&](std::string& target) {
            std::string_view v;
            if (!next(v)) return false;
            target = std::string(v);
            return true;
        };

        std::string_view v;
        if (arg == "--help" || arg == "-h") {
            if (!flag(options.help)) return false;
        } else if (arg == "--headless") {
            if (!flag(options.headless)) return false;
        } else if (arg == "--demo") {
            // The page is optional: a following word that is not an option.
            options.demo = true;
            // "--demo 3" and "--demo=3" both choose page 3, while "--demo --headless" opens the
            // catalogue with no page and leaves --headless for the next round.
            if (inlineValue) {
                if (value.empty()) {
                    error = "--demo= needs a page";
                    return false;
                }
                options.demoPage = std::string(value);
            } else if (i + 1 < argc && argv[i + 1][0] != '-') {
                options.demoPage = argv[++i];
            }
        } else if (arg == "--script") {
            if (!text(options.script)) return false;
        } else if (arg == "--out") {
            if (!text(options.outDir)) return false;
        } else if (arg == "--assets") {
            if (!text(options.assets)) return false;
        } else if (arg == "--writable") {
            if (!text(options.writable)) return false;
        } else if (arg == "--screenshot") {
            if (!text(options.screenshot)) return false;
        } else if (arg == "--size") {
            if (!next(v)) return false;
            if (!parseSize(v, options.width, options.height)) {
                // The limits in this message and in those for --frames and --monkey are typed out,
                // while the tests use the constants; change them together.
                error = "--size must be WIDTHxHEIGHT with sides from 1 to 8192, not '" + std::string(v) + "'";
                return false;
            }
        } else if (arg == "--frames") {
            if (!next(v)) return false;
            long long n = 0;
            if (!parseInteger(v, n) || n < 0 || n > kMaxFrames) {
                error = "--frames must be a whole number from 0 to 10000000, not '" + std::string(v) + "'";
                return false;
            }
            options.frames = n;
        } else if (arg == "--monkey") {
            if (!next(v)) return false;
            double seconds = 0.0;
            // Written as a negated comparison so that NaN, for which every comparison is false, is
            // refused too.
            if (!parseNumber(v, seconds) || !(seconds >= 0.0) || seconds > kMaxMonkeySeconds) {
                error = "--monkey must be a number of seconds from 0 to 86400, not '" + std::string(v) + "'";
                return false;
            }
            options.monkeySeconds = seconds;
        } else if (arg == "--seed") {
            if (!next(v)) return false;
            long long n = 0;
            // The upper limit is the largest 32-bit unsigned value, so the cast below loses
            // nothing where unsigned has 32 bits.
            if (!parseInteger(v, n) || n < 0 || n > 0xFFFFFFFFLL) {
                error = "--seed must be a whole number from 0 to 4294967295, not '" + std::string(v) + "'";
                return false;
            }
            options.seed = static_cast<unsigned>(n);
        } else {
            // Uses the word as typed, since arg has lost its "=value" part by now; i still points
            // at it because no helper has moved it on.
            error = "unknown option '" + std::string(argv[i]) + "' (see --help)";
            return false;
        }
    }
    // Tested after the loop, so the options may come in any order. When both are given without
    // --headless, the message names --script.
    if (!options.headless && (!options.script.empty() || !options.outDir.empty())) {
        error = std::string(options.script.empty() ? "--out" : "--script") + " needs --headless";
        return false;
    }
    // A value of 0 counts as given, so "--monkey 0" also needs --headless and excludes --script.
    if (options.monkeySeconds >= 0.0 && !options.headless) {
        error = "--monkey needs --headless";
        return false;
    }
    if (options.monkeySeconds >= 0.0 && !options.script.empty()) {
        error = "--monkey and --script do not go together";
        return false;
    }
    return true;
}

}  // namespace platform

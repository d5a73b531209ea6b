// The built-in runner commands, one small handler each.
#include "platform/runner/CommandTable.h"

#include "engine/audio/RecordingAudioBackend.h"
#include "engine/base/Log.h"
#include "engine/io/UserDefaults.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace platform {

namespace {

constexpr const char* kTag = "Runner";
// A pinch given as a scale starts with the fingers this far apart (points).
constexpr double kPinchStartDistance = 200.0;
// Longest duration a frame-stepping command accepts.
constexpr double kMaxStepSeconds = 16000.0;

using Handler = std::function<CommandResult(CommandContext&, const ScriptLine&)>;

ArgSpec arg(std::string name, ArgKind kind, bool optional = false) {
    return ArgSpec{std::move(name), kind, optional};
}

std::string formatNumber(double v) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%g", v);
    return buffer;
}

std::string formatPoint(eng::Vec2 p) {
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, "(%g, %g)", double(p.x), double(p.y));
    return buffer;
}

eng::Vec2 point(const ScriptLine& line, std::size_t i) {
    return {static_cast<float>(CommandContext::number(line, i)),
            static_cast<float>(CommandContext::number(line, i + 1))};
}

// The text of a line from argument i on, spacing kept.
std::string textFrom(const ScriptLine& line, std::size_t i) {
    // Each pass drops one word and the blanks after it, so later spacing survives: with i = 1,
    // "coins  10  20" becomes "10  20". The rest must begin with argument 0 itself, because
    // leading blanks would use up the first pass. Skipping past the last word gives an empty
    // string.
    std::string_view rest = line.rest;
    for (std::size_t skipped = 0; skipped < i && !rest.empty(); ++skipped) {
        std::size_t end = rest.find_first_of(" \t");
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end);
        std::size_t next = rest.find_first_not_of(" \t");
        rest = next == std::string_view::npos ? std::string_view() : rest.substr(next);
    }
    return std::string(rest);
}

// An empty string means the line is accepted; other text is the complaint. The limit itself
// passes: 16000 is accepted and 16000.5 is refused.
std::string checkDuration(const ScriptLine& line, std::size_t i) {
    return CommandContext::number(line, i) > kMaxStepSeconds
               ? "a duration of at most " + formatNumber(kMaxStepSeconds) + " seconds, please"
               : std::string();
}

// Down, one frame, up: a quick tap that handlers see with time passing.
CommandResult tapAt(CommandContext& ctx, eng::Vec2 at) {
    // Both steps use finger 0, so the up ends the touch that the down began. Without the frame
    // between them no time would pass between press and release.
    ctx.target().touch(TouchStep::Down, {{0, at}});
    ctx.stepFrames(1);
    ctx.target().touch(TouchStep::Up, {{0, at}});
    return CommandResult::pass("tapped " + formatPoint(at));
}

// Touches at `from` moved evenly to `to` over the frames of `seconds`, one
// move a frame, then lifted where they ended.
void glide(CommandContext& ctx, const std::vector<ScriptTouch>& from,
           const std::vector<ScriptTouch>& to, double seconds) {
    // The down is sent before a frame runs, and each move comes after its frame. From x = 0 to x =
    // 100 over four frames the moves land on 25, 50, 75 and 100, then the up comes at 100. Both
    // lists need the same length and finger order, since entries are paired by index and the up
    // takes its ids from the second list.
    ctx.target().touch(TouchStep::Down, from);
    // At least one frame, so a duration of zero still makes a move and the division below has no
    // zero divisor.
    int frames = std::max(1, ctx.framesFor(seconds));
    std::vector<ScriptTouch> now = from;
    for (int f = 1; f <= frames; ++f) {
        ctx.stepFrames(1);
        float t = static_cast<float>(f) / static_cast<float>(frames);
        for (std::size_t i = 0; i < now.size(); ++i) {
            // Computed from the start point each time, not added to the last position, so rounding
            // errors do not build up; at the last frame t is exactly 1.
            now[i].point = from[i].point + (to[i].point - from[i].point) * t;
        }
        ctx.target().touch(TouchStep::Move, now);
    }
    ctx.target().touch(TouchStep::Up, to);
}

// Accepts 1 to 100 characters. With no slash in the allowed set the name cannot lead into another
// folder, and refusing a leading dot rules out "..". The spelled-out ranges keep the answer
// independent of the locale.
bool isSafeShotName(std::string_view name) {
    if (name.empty() || name.size() > 100 || name.front() == '.') return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               c == '_' || c == '-' || c == '.';
    });
}

std::string joined(const std::vector<std::string>& items, std::string_view none) {
    if (items.empty()) return std::string(none);
    std::string text;
    for (const std::string& item : items) text += (text.empty() ? "" : ", ") + item;
    return text;
}

// CommandSpec takes the check before the handler, the reverse of the parameters here, so the order
// inside the braces must stay as it is. An omitted check leaves an empty std::function.
void add(CommandTable& table, std::string name, std::vector<ArgSpec> args, Handler run,
         std::function<std::string(const ScriptLine&)> check = {}) {
    table.add(CommandSpec{std::move(name), std::move(args), std::move(check), std::move(run)});
}

void addTimeCommands(CommandTable& table) {
    add(table, "wait", {arg("SECONDS", ArgKind::Seconds)},
        [](CommandContext& ctx, const ScriptLine& line) {
            int frames = ctx.framesFor(CommandContext::number(line, 0));
            ctx.stepFrames(frames);
            return CommandResult::pass(std::to_string(frames) + " frames");
        },
        [](const ScriptLine& line) { return checkDuration(line, 0); });
    add(table, "frames", {arg("N", ArgKind::Count)},
        [](CommandContext& ctx, const ScriptLine& line) {
            ctx.stepFrames(CommandContext::integer(line, 0));
            return CommandResult::pass();
        });
    add(table, "advance-clock", {arg("SECONDS", ArgKind::Seconds)},
        [](CommandContext& ctx, const ScriptLine& line) {
            ctx.target().advanceClock(CommandContext::number(line, 0));
            return CommandResult::pass();
        });
}

void addTouchCommands(CommandTable& table) {
    add(table, "tap", {arg("X", ArgKind::Number), arg("Y", ArgKind::Number)},
        [](CommandContext& ctx, const ScriptLine& line) { return tapAt(ctx, point(line, 0)); });

    add(table, "tap-key", {arg("KEY", ArgKind::Word)},
        [](CommandContext& ctx, const ScriptLine& line) {
            NodeLookup* lookup = ctx.target().nodeLookup();
            if (!lookup) return CommandResult::fail("this program has no layout-key registry");
            std::optional<NodeProbe> node = lookup->findNode(line.args[0]);
            if (!node) {
                return CommandResult::fail("no node registered under layout key '" + line.args[0] +
                                           "' in the running scene");
            }
            // A hidden node is tapped all the same and the command passes; only the detail text
            // mentions it. A script that needs the node visible has to ask with expect-node first.
            CommandResult result = tapAt(ctx, node->centre);
            if (!node->visible) result.detail += " (the node is hidden)";
            return result;
        });

    add(table, "drag",
        {arg("X1", ArgKind::Number), arg("Y1", ArgKind::Number), arg("X2", ArgKind::Number),
         arg("Y2", ArgKind::Number), arg("SECONDS", ArgKind::Seconds)},
        [](CommandContext& ctx, const ScriptLine& line) {
            glide(ctx, {{0, point(line, 0)}}, {{0, point(line, 2)}}, CommandContext::number(line, 4));
            return CommandResult::pass();
        },
        [](const ScriptLine& line) { return checkDuration(line, 4); });

    // pinch CX CY SCALE SECONDS, or pinch CX CY FROM TO SECONDS with the
    // finger distances in points. Fingers 0 and 1 sit left and right of the
    // centre on a horizontal line.
    add(table, "pinch",
        {arg("CX", ArgKind::Number), arg("CY", ArgKind::Number), arg("SCALE|FROM", ArgKind::Number),
         arg("SECONDS|TO", ArgKind::Seconds), arg("SECONDS", ArgKind::Seconds, true)},
        [](CommandContext& ctx, const ScriptLine& line) {
            // The argument count alone picks the form, so the fourth argument is a duration in the
            // short form and a distance in the long one. "500 300 1.5 2" moves the fingers from
            // 200 to 300 points apart in 2 seconds; "500 300 400 100 2" moves them from 400 to
            // 100.
            bool distances = line.args.size() == 5;
            double from = distances ? CommandContext::number(line, 2) : kPinchStartDistance;
            double to = distances ? CommandContext::number(line, 3)
                                  : kPinchStartDistance * CommandContext::number(line, 2);
            double seconds = CommandContext::number(line, distances ? 4 : 3);
            eng::Vec2 c = point(line, 0);
            // Half the distance goes to each side: at centre x = 500, a distance of 200 puts
            // finger 0 at 400 and finger 1 at 600. Finger 0 comes first in both lists, as glide
            // pairs them by index.
            auto pair = [c](double distance) {
                eng::Vec2 half{static_cast<float>(distance / 2), 0.0f};
                return std::vector<ScriptTouch>{{0, c - half}, {1, c + half}};
            };
            glide(ctx, pair(from), pair(to), seconds);
            return CommandResult::pass("fingers " + formatNumber(from) + " -> " + formatNumber(to) +
                                       " points apart");
        },
        [](const ScriptLine& line) {
            // Must pick the form by the same rule as the handler, or it would test the wrong
            // argument as the duration. A zero or negative distance would put the fingers on one
            // spot or swap their sides.
            bool distances = line.args.size() == 5;
            if (CommandContext::number(line, 2) <= 0.0 ||
                (distances && CommandContext::number(line, 3) <= 0.0)) {
                return std::string(distances ? "finger distances must be > 0" : "SCALE must be > 0");
            }
            return checkDuration(line, distances ? 4 : 3);
        });

    // The three raw commands differ only in name and step, so one handler serves them. It steps no
    // frame, so the script puts its own frames between a down, its moves and the up.
    struct Raw { const char* name; TouchStep step; };
    for (Raw raw : {Raw{"touch-down", TouchStep::Down}, Raw{"touch-move", TouchStep::Move},
                    Raw{"touch-up", TouchStep::Up}}) {
        // The handler captures the step by value, because it is kept in the table after this loop
        // variable is gone.
        TouchStep step = raw.step;
        add(table, raw.name,
            {arg("ID", ArgKind::Integer), arg("X", ArgKind::Number), arg("Y", ArgKind::Number)},
            [step](CommandContext& ctx, const ScriptLine& line) {
                ctx.target().touch(step, {{static_cast<int>(CommandContext::integer(line, 0)),
                                           point(line, 1)}});
                return CommandResult::pass();
            },
            [](const ScriptLine& line) {
                long long id = CommandContext::integer(line, 0);
                return id < 0 || id > 1000 ? std::string("ID must be from 0 to 1000") : std::string();
            });
    }
}

void addAppCommands(CommandTable& table) {
    add(table, "back", {}, [](CommandContext& ctx, const ScriptLine&) {
        ctx.target().key(ScriptKey::Back);
        return CommandResult::pass();
    });
    add(table, "menu", {}, [](CommandContext& ctx, const ScriptLine&) {
        ctx.target().key(ScriptKey::Menu);
        return CommandResult::pass();
    });
    add(table, "background", {}, [](CommandContext& ctx, const ScriptLine&) {
        ctx.target().enterBackground();
        return CommandResult::pass();
    });
    add(table, "foreground", {}, [](CommandContext& ctx, const ScriptLine&) {
        ctx.target().enterForeground();
        return CommandResult::pass();
    });
    add(table, "shot", {arg("NAME", ArgKind::Word)},
        [](CommandContext& ctx, const ScriptLine& line) {
            if (ctx.outDir().empty()) return CommandResult::fail("no --out folder to write shots to");
            std::string name = line.args[0];
            // The extension is added unless the name already ends in exactly .png: "menu" becomes
            // "menu.png" and "menu.PNG" becomes "menu.PNG.png". The length test comes first, as
            // the subtraction would wrap around for a shorter name.
            if (name.size() < 4 || name.compare(name.size() - 4, 4, ".png") != 0) name += ".png";
            std::string path = ctx.outDir() + "/" + name;
            std::string error;
            if (!ctx.target().saveScreenshot(path, error)) {
                return CommandResult::fail("cannot write " + path + ": " + error);
            }
            return CommandResult::pass(path);
        },
        [](const ScriptLine& line) {
            // The name becomes a file in the out folder and nothing else.
            return isSafeShotName(line.args[0])
                       ? std::string()
                       : std::string("NAME may use letters, digits, '_', '-' and '.', and may not "
                                     "start with '.'");
        });
    add(table, "log", {arg("TEXT", ArgKind::Text, true)},
        [](CommandContext&, const ScriptLine& line) {
            // Passed through %s, so a percent sign in the script's text is printed as it is
            // instead of being read as a format.
            eng::logLine(eng::LogLevel::Info, kTag, "%s", line.rest.c_str());
            return CommandResult::pass();
        });
}

void addExpectations(CommandTable& table) {
    add(table, "expect-scene", {arg("NAME", ArgKind::Word)},
        [](CommandContext& ctx, const ScriptLine& line) {
            std::vector<std::string> names = ctx.target().runningSceneNames();
            if (std::find(names.begin(), names.end(), line.args[0]) != names.end()) {
                return CommandResult::pass(line.args[0]);
            }
            return CommandResult::expected("scene " + line.args[0], joined(names, "no running scene"));
        });

    add(table, "expect-node", {arg("KEY", ArgKind::Word), arg("visible|hidden", ArgKind::Word)},
        [](CommandContext& ctx, const ScriptLine& line) {
            NodeLookup* lookup = ctx.target().nodeLookup();
            if (!lookup) return CommandResult::fail("this program has no layout-key registry");
            bool wantVisible = line.args[1] == "visible";
            std::optional<NodeProbe> node = lookup->findNode(line.args[0]);
            std::string want = "node " + line.args[0] + " " + line.args[1];
            // A missing node fails both forms: it does not count as hidden.
            if (!node) return CommandResult::expected(want, "no node under that key");
            if (node->visible != wantVisible) {
                return CommandResult::expected(want, node->visible ? "visible" : "hidden");
            }
            return CommandResult::pass();
        },
        [](const ScriptLine& line) {
            return line.args[1] == "visible" || line.args[1] == "hidden"
                       ? std::string()
                       : "the second argument must be 'visible' or 'hidden', not '" + line.args[1] + "'";
        });

    add(table, "expect-default", {arg("KEY", ArgKind::Word), arg("VALUE", ArgKind::Text)},
        [](CommandContext& ctx, const ScriptLine& line) {
            eng::UserDefaults* defaults = ctx.target().userDefaults();
            if (!defaults) return CommandResult::fail("this program has no user-defaults store");
            const std::string& key = line.args[0];
            std::string want = textFrom(line, 1);
            // Given as the fallback value, this tells a missing key from a stored string, an empty
            // one included. The leading control character makes a clash with real data unlikely.
            static constexpr const char* kAbsent = "\x01(absent)";
            std::string seen = defaults->getString(key, kAbsent);
            std::string expected = key + " = " + want;
            if (seen == kAbsent) return CommandResult::expected(expected, "no value");
            double wantNumber = 0.0;
            bool same = false;
            // The wanted text picks the type of the comparison: true or false as a bool, a number
            // as a double, the rest as an exact string.
            if (want == "true" || want == "false") {
                // The fallback is the opposite of the wanted value, so getting the fallback back
                // counts as a mismatch.
                same = defaults->getBool(key, want != "true") == (want == "true");
            } else if (parseNumber(want, wantNumber)) {
                double got = defaults->getDouble(key, 0.0);
                // The tolerance is 1e-9 up to a magnitude of 1 and grows with the value beyond
                // that: for 5000000 it is 0.005.
                same = std::fabs(got - wantNumber) <= 1e-9 * std::max(1.0, std::fabs(wantNumber));
            } else {
                same = seen == want;
            }
            return same ? CommandResult::pass(seen) : CommandResult::expected(expected, seen);
        });

    add(table, "expect-host", {arg("CODE", ArgKind::Integer), arg("TEXT", ArgKind::Text, true)},
        [](CommandContext& ctx, const ScriptLine& line) {
            HostJournal* journal = ctx.target().hostJournal();
            if (!journal) return CommandResult::fail("this program has no host journal");
            int code = static_cast<int>(CommandContext::integer(line, 0));
            // Without TEXT a request matches on its code alone, whatever its argument.
            bool withText = line.args.size() > 1;
            std::string text = withText ? textFrom(line, 1) : std::string();
            std::vector<HostRequest> requests = journal->requests();
            // Per code, a check looks only after the request the previous
            // successful check of that code matched.
            std::size_t& mark = ctx.mark("host:" + std::to_string(code));
            std::vector<std::string> seen;
            for (std::size_t i = mark; i < requests.size(); ++i) {
                const HostRequest& r = requests[i];
                if (r.code == code && (!withText || r.argument == text)) {
                    // The mark is a reference held by the context, so the new position is there
                    // for the next check; a failed check leaves it where it was. With marks at 0
                    // and requests 5, 7, 5, two checks of 5 match the first and the third and one
                    // more fails, while a check of 7 still finds the second because its mark is
                    // its own.
                    mark = i + 1;
                    return CommandResult::pass(std::to_string(code) + " " + r.argument);
                }
                seen.push_back(std::to_string(r.code) + (r.argument.empty() ? "" : " '" + r.argument + "'"));
            }
            std::string want = "host action " + std::to_string(code) + (withText ? " '" + text + "'" : "");
            return CommandResult::expected(want, joined(seen, "no host action since the last check"));
        });

    add(table, "expect-sound", {arg("KEY", ArgKind::Word)},
        [](CommandContext& ctx, const ScriptLine& line) {
            eng::RecordingAudioBackend* audio = ctx.target().recordedAudio();
            if (!audio) return CommandResult::fail("sounds are not recorded in this run");
            const std::string& key = line.args[0];
            // The list is fetched before the check is made, so a failure shows what had been
            // played up to that moment.
            std::vector<std::string> since = audio->effectsPlayedSinceLastCheck(key);
            if (audio->effectPlayedSinceLastCheck(key)) return CommandResult::pass(key);
            return CommandResult::expected("effect " + key, joined(since, "no effect since the last check"));
        });
}

}  // namespace

void addStandardCommands(CommandTable& table) {
    addTimeCommands(table);
    addTouchCommands(table);
    addAppCommands(table);
    addExpectations(table);
}

}  // namespace platform

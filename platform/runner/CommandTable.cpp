/*
 * Keeps the runner's commands by name and checks script lines against the argument kinds they
 * declare. validate() parses the tokens only to test them; a handler later parses the same tokens
 * again through CommandContext::number() and integer(), which assert that the check has passed.
 * framesFor() turns a duration into the whole frames that stepFrames() runs.
 */
#include "platform/runner/CommandTable.h"

#include <cassert>
#include <cmath>

namespace platform {

CommandResult CommandResult::expected(std::string_view expected, std::string_view seen) {
    std::string detail = "expected ";
    detail.append(expected).append(", saw ").append(seen);
    return fail(std::move(detail));
}

void CommandTable::add(CommandSpec spec) {
    assert(!spec.name.empty() && spec.run && "CommandTable::add: a command needs a name and a handler");
    // Written as i + 1 < size() because size() - 1 would wrap around for a command without
    // arguments.
    for (std::size_t i = 0; i + 1 < spec.args.size(); ++i) {
        assert(spec.args[i].kind != ArgKind::Text && "CommandTable::add: text must be the last argument");
        assert((!spec.args[i].optional || spec.args[i + 1].optional) &&
               "CommandTable::add: optional arguments come last");
    }
    // A copy, since moving spec.name out would leave the stored entry without the name usage()
    // prints.
    std::string name = spec.name;
    _commands.insert_or_assign(std::move(name), std::move(spec));
}

const CommandSpec* CommandTable::find(std::string_view name) const {
    auto it = _commands.find(name);
    return it == _commands.end() ? nullptr : &it->second;
}

std::vector<std::string> CommandTable::names() const {
    std::vector<std::string> names;
    for (const auto& [name, spec] : _commands) names.push_back(name);
    return names;
}

std::string CommandTable::usage(const CommandSpec& spec) {
    std::string text = spec.name;
    for (const ArgSpec& arg : spec.args) {
        text += arg.optional ? " [" + arg.name + "]" : " " + arg.name;
    }
    return text;
}

std::string CommandTable::validate(const CommandSpec& spec, const ScriptLine& line) {
    std::size_t required = 0;
    bool takesText = false;
    for (const ArgSpec& arg : spec.args) {
        required += arg.optional ? 0 : 1;
        takesText = takesText || arg.kind == ArgKind::Text;
    }
    std::size_t given = line.args.size();
    // With two required arguments and one optional, 2 or 3 tokens pass and 1 or 4 do not; a Text
    // argument lifts the upper limit.
    if (given < required || (!takesText && given > spec.args.size())) {
        return "wrong number of arguments (" + std::to_string(given) + "); usage: " + usage(spec);
    }
    for (std::size_t i = 0; i < spec.args.size() && i < given; ++i) {
        const ArgSpec& arg = spec.args[i];
        const std::string& token = line.args[i];
        double number = 0.0;
        long long integer = 0;
        bool good = true;
        const char* want = "";
        switch (arg.kind) {
            case ArgKind::Number:
                good = parseNumber(token, number);
                want = "a number";
                break;
            case ArgKind::Seconds:
                good = parseNumber(token, number) && number >= 0.0;
                want = "seconds (a number >= 0)";
                break;
            case ArgKind::Count:
                good = parseInteger(token, integer) && integer >= 0 && integer <= kMaxFramesPerCommand;
                // Spells out kMaxFramesPerCommand, so the two must change together.
                want = "a whole number from 0 to 1000000";
                break;
            case ArgKind::Integer:
                good = parseInteger(token, integer);
                want = "a whole number";
                break;
            case ArgKind::Word:
            case ArgKind::Text:
                break;
        }
        if (!good) return arg.name + " must be " + want + ", not '" + token + "'";
    }
    // Runs last, so it can rely on each given token having the right kind.
    return spec.check ? spec.check(line) : std::string();
}

// An optional argument may be absent, so a handler must look at line.args.size() before asking for
// it.
double CommandContext::number(const ScriptLine& line, std::size_t i) {
    double value = 0.0;
    bool ok = i < line.args.size() && parseNumber(line.args[i], value);
    assert(ok && "CommandContext::number: argument not checked by the table");
    (void)ok;
    return value;
}

long long CommandContext::integer(const ScriptLine& line, std::size_t i) {
    long long value = 0;
    bool ok = i < line.args.size() && parseInteger(line.args[i], value);
    assert(ok && "CommandContext::integer: argument not checked by the table");
    (void)ok;
    return value;
}

int CommandContext::framesFor(double seconds) const {
    // Rounds half up; the 1e-9 rescues quotients that land just under a half. At an interval of
    // 0.1 s, 0.25 s gives floor(2.5 + 0.5 + 1e-9) = 3 frames.
    double frames = std::floor(seconds / _target.frameInterval() + 0.5 + 1e-9);
    // Compared as a double, before the cast, because converting a value outside int's range is
    // undefined.
    if (frames > static_cast<double>(kMaxFramesPerCommand)) return static_cast<int>(kMaxFramesPerCommand);
    return frames < 0 ? 0 : static_cast<int>(frames);
}

void CommandContext::stepFrames(long long frames) {
    for (long long i = 0; i < frames; ++i) _target.stepFrame();
}

}  // namespace platform

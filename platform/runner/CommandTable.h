// The runner's commands: a table of small handlers keyed by name.
//
// Each entry declares its arguments (kind and whether optional), so a script
// is checked completely before it runs, plus an optional extra check for what
// the kinds cannot say (a keyword, a positive scale) and the handler itself.
// Later layers add their own commands with add() (say an expectation on the
// coin count) without touching the runner; addStandardCommands() installs the
// built-in set.
#pragma once

#include "platform/runner/RunnerTarget.h"
#include "platform/runner/ScriptParser.h"

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

enum class ArgKind {
    Number,       // any finite number (coordinates, scales)
    Seconds,      // a finite number >= 0
    Count,        // an integer >= 0
    Integer,      // any integer
    Word,         // one token
    Text,         // the rest of the line (must be last)
};

struct ArgSpec {
    std::string name;
    ArgKind kind = ArgKind::Word;
    bool optional = false;  // optional arguments come last
};

struct CommandResult {
    bool ok = true;
    std::string detail;  // what was seen or done, for run.log and failure lines

    static CommandResult pass(std::string detail = {}) { return {true, std::move(detail)}; }
    static CommandResult fail(std::string detail) { return {false, std::move(detail)}; }
    static CommandResult expected(std::string_view expected, std::string_view seen);
};

class CommandContext;

struct CommandSpec {
    std::string name;
    std::vector<ArgSpec> args;
    // Runs when the script is loaded; answers an error message or "".
    std::function<std::string(const ScriptLine&)> check;
    std::function<CommandResult(CommandContext&, const ScriptLine&)> run;
};

class CommandTable {
public:
    void add(CommandSpec spec);  // replaces an entry of the same name
    const CommandSpec* find(std::string_view name) const;
    std::vector<std::string> names() const;

    // "drag X1 Y1 X2 Y2 SECONDS"; optional arguments in brackets.
    static std::string usage(const CommandSpec& spec);
    // The argument problem of a line for this command, or "".
    static std::string validate(const CommandSpec& spec, const ScriptLine& line);

private:
    std::map<std::string, CommandSpec, std::less<>> _commands;
};

// What a handler can use: the target, the argument readers, the output
// folder and per-key marks for "since the last check" expectations.
class CommandContext {
public:
    CommandContext(RunnerTarget& target, std::string outDir)
        : _target(target), _outDir(std::move(outDir)) {}

    RunnerTarget& target() { return _target; }
    const std::string& outDir() const { return _outDir; }

    // Argument i as a number / integer; the table has checked it already.
    static double number(const ScriptLine& line, std::size_t i);
    static long long integer(const ScriptLine& line, std::size_t i);

    // Steps whole frames for a duration: round(seconds / interval).
    int framesFor(double seconds) const;
    void stepFrames(long long frames);

    // A mark per name, for checks "since the previous check of the same name".
    std::size_t& mark(const std::string& name) { return _marks[name]; }

private:
    RunnerTarget& _target;
    std::string _outDir;
    std::map<std::string, std::size_t> _marks;
};

// wait, frames, tap, tap-key, drag, pinch, touch-down/move/up, back, menu,
// background, foreground, advance-clock, shot, expect-scene, expect-node,
// expect-default, expect-host, expect-sound, log.
void addStandardCommands(CommandTable& table);

// The most frames one command may step (about 4.6 hours of game time): a
// guard against typos that would hang a run, and against overflow.
constexpr long long kMaxFramesPerCommand = 1'000'000;

}  // namespace platform

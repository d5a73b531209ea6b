// Plays a script against a RunnerTarget.
//
// load() parses the whole script and checks every line against the command
// table first: unknown commands and bad arguments are all reported (with
// their line numbers) and nothing runs. run() then executes line by line. A
// failed command prints "FILE:LINE: COMMAND: expected ..., saw ..." and the
// run goes on, so one script reports every broken expectation; the result
// counts the failures. When the program ends its main loop (a quit), the
// remaining lines are skipped with a note. With an out folder, run.log there receives every
// command and its result as it happens.
//
// "include FILE" (a line of its own) puts the lines of another script in its
// place when the script is loaded, FILE taken relative to the include folder
// (the shell's is the folder of the script file); included files may include
// others, up to kMaxIncludeDepth deep. Their lines are named "FILE:LINE" in
// problems, failures and run.log. A long script keeps its optional parts in
// files of their own, switched on and off by one line each.
//
//     CommandTable table;
//     addStandardCommands(table);
//     ScriptRunner runner(target, table, {.scriptName = "smoke.txt", .outDir = "out"});
//     bool ok = runner.load(text) && runner.run() == 0;
#pragma once

#include "platform/runner/CommandTable.h"
#include "platform/runner/RunnerTarget.h"
#include "platform/runner/ScriptParser.h"

#include <fstream>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct ScriptRunnerOptions {
    std::string scriptName = "script";  // shown in front of line numbers
    std::string outDir;                  // shots and run.log; empty: neither
    std::string includeDir;              // where "include FILE" looks; empty: includes are refused
};

class ScriptRunner {
public:
    static constexpr int kMaxIncludeDepth = 8;

    ScriptRunner(RunnerTarget& target, const CommandTable& table, ScriptRunnerOptions options = {});

    // False when the script has problems (each one logged and kept).
    bool load(std::string_view source);
    // Runs the loaded script; answers the number of failed commands.
    int run();

    const std::vector<std::string>& problems() const { return _problems; }
    const std::vector<std::string>& failures() const { return _failures; }

private:
    void journal(const std::string& text);
    void problem(const std::string& file, int line, const std::string& message);
    // Appends the lines of `source` (named `file`, "" for the script itself) to
    // the script, with its includes expanded.
    void expand(std::string_view source, const std::string& file, int depth);
    std::string where(const ScriptLine& line) const;

    RunnerTarget& _target;
    const CommandTable& _table;
    ScriptRunnerOptions _options;
    CommandContext _context;
    Script _script;
    std::vector<std::string> _problems;
    std::vector<std::string> _failures;
    std::ofstream _log;
};

}  // namespace platform

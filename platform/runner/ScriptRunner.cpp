/*
 * Loads a script, checks it, and plays it line by line against the target. load() has expand()
 * flatten the script and its includes into _script, then checks the lines against the command
 * table. What is wrong there lands in _problems, and while that list is not empty run() executes
 * nothing. Commands that fail during run() go to _failures instead, and the run carries on. The
 * target and the table are held by reference, so they must outlive the runner.
 */
#include "platform/runner/ScriptRunner.h"

#include "engine/base/Log.h"
#include "platform/runner/ResidentMemory.h"

#include <filesystem>
#include <sstream>
#include <system_error>

namespace platform {

namespace {
constexpr const char* kTag = "Runner";
}

// _options is declared before _context, so its outDir is set by the time the context takes it; the
// options parameter has been moved from by then.
ScriptRunner::ScriptRunner(RunnerTarget& target, const CommandTable& table,
                           ScriptRunnerOptions options)
    : _target(target), _table(table), _options(std::move(options)),
      _context(target, _options.outDir) {
    if (_options.outDir.empty()) return;
    std::error_code error;
    // The error code keeps a failure here from throwing; if the folder is missing, opening the log
    // fails and that is reported.
    std::filesystem::create_directories(_options.outDir, error);
    _log.open(_options.outDir + "/run.log", std::ios::out | std::ios::trunc);
    if (!_log) ENG_LOGE(kTag, "cannot write %s/run.log", _options.outDir.c_str());
}

void ScriptRunner::journal(const std::string& text) {
    if (_log) _log << text << '\n' << std::flush;  // kept even if the program dies later
}

void ScriptRunner::problem(const std::string& file, int line, const std::string& message) {
    std::string text = (file.empty() ? _options.scriptName : file) + ":" + std::to_string(line) + ": " + message;
    // Passing the text through "%s" keeps a percent sign in a script from being read as a format.
    ENG_LOGE(kTag, "%s", text.c_str());
    journal("problem " + text);
    _problems.push_back(std::move(text));
}

std::string ScriptRunner::where(const ScriptLine& line) const {
    return (line.file.empty() ? _options.scriptName : line.file) + ":" + std::to_string(line.number);
}

// The recursion runs in the middle of the loop, so included lines land where their include stood:
// a, include f, b with f holding c gives a, c, b. A bad include is recorded and skipped, so one
// load can report several.
void ScriptRunner::expand(std::string_view source, const std::string& file, int depth) {
    Script part = parseScript(source);
    for (const ScriptProblem& p : part.problems) problem(file, p.line, p.message);
    for (ScriptLine& line : part.lines) {
        line.file = file;
        if (line.command != "include") {
            _script.lines.push_back(std::move(line));
            continue;
        }
        if (line.args.size() != 1) {
            problem(file, line.number, "include: usage: include FILE");
            continue;
        }
        if (_options.includeDir.empty()) {
            problem(file, line.number, "include: this run has no folder to include from");
            continue;
        }
        // The script itself is depth 0, so with a limit of 8 an include in a file at depth 8 is
        // refused. This also ends the recursion when a file includes itself.
        if (depth >= kMaxIncludeDepth) {
            problem(file, line.number, "include: more than " + std::to_string(kMaxIncludeDepth) +
                                           " files deep (does a file include itself?)");
            continue;
        }
        const std::filesystem::path path = std::filesystem::path(_options.includeDir) / line.args[0];
        std::error_code error;
        std::ifstream in(path, std::ios::binary);
        // On Linux a directory can be opened as a stream, so a good stream alone does not prove
        // there is a file to read.
        if (!std::filesystem::is_regular_file(path, error) || !in) {
            problem(file, line.number, "include: cannot read " + path.string());
            continue;
        }
        std::stringstream text;
        text << in.rdbuf();
        expand(text.str(), line.args[0], depth + 1);
    }
}

bool ScriptRunner::load(std::string_view source) {
    // Both are reset so that a second load() does not add to the first one's lines or problems.
    _script = Script{};
    _problems.clear();
    expand(source, "", 0);
    for (const ScriptLine& line : _script.lines) {
        const CommandSpec* spec = _table.find(line.command);
        if (!spec) {
            problem(line.file, line.number, "unknown command '" + line.command + "'");
            continue;
        }
        std::string message = CommandTable::validate(*spec, line);
        if (!message.empty()) problem(line.file, line.number, line.command + ": " + message);
    }
    return _problems.empty();
}

int ScriptRunner::run() {
    _failures.clear();
    // A script that did not load gives its number of problems, so the result is not 0 although no
    // command ran.
    if (!_problems.empty()) return static_cast<int>(_problems.size());
    for (const ScriptLine& line : _script.lines) {
        if (_target.hasEnded()) {
            std::string text = where(line) + ": the program ended its main loop; the rest of the script is skipped";
            ENG_LOGW(kTag, "%s", text.c_str());
            journal(text);
            break;
        }
        const CommandSpec* spec = _table.find(line.command);
        std::string shown = line.command + (line.rest.empty() ? "" : " " + line.rest);
        // spec is used without a null check: load() found each command in this table, so the table
        // must not lose any before the run.
        CommandResult result = spec->run(_context, line);
        // run.log names a line by its number in the script, and by file and number when included.
        const std::string number = line.file.empty() ? std::to_string(line.number) : where(line);
        if (result.ok) {
            journal(number + " " + shown + " -> ok" +
                    (result.detail.empty() ? "" : ": " + result.detail));
            continue;
        }
        std::string text = where(line) + ": " + shown + ": " + result.detail;
        ENG_LOGE(kTag, "%s", text.c_str());
        journal(number + " " + shown + " -> FAILED: " + result.detail);
        _failures.push_back(std::move(text));
    }
    // A run cut short by a quit still passes if no command failed before it.
    journal(_failures.empty() ? "result: passed"
                              : "result: " + std::to_string(_failures.size()) + " failed");
    journal(ResidentMemory::now().describe());
    return static_cast<int>(_failures.size());
}

}  // namespace platform

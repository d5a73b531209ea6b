#include "platform/runner/ScriptRunner.h"

#include "engine/base/Log.h"

#include <filesystem>
#include <system_error>

namespace platform {

namespace {
constexpr const char* kTag = "Runner";
}

ScriptRunner::ScriptRunner(RunnerTarget& target, const CommandTable& table,
                           ScriptRunnerOptions options)
    : _target(target), _table(table), _options(std::move(options)),
      _context(target, _options.outDir) {
    if (_options.outDir.empty()) return;
    std::error_code error;
    std::filesystem::create_directories(_options.outDir, error);
    _log.open(_options.outDir + "/run.log", std::ios::out | std::ios::trunc);
    if (!_log) ENG_LOGE(kTag, "cannot write %s/run.log", _options.outDir.c_str());
}

void ScriptRunner::journal(const std::string& text) {
    if (_log) _log << text << '\n' << std::flush;  // kept even if the program dies later
}

bool ScriptRunner::load(std::string_view source) {
    _script = parseScript(source);
    _problems.clear();
    auto problem = [this](int line, const std::string& message) {
        std::string text = _options.scriptName + ":" + std::to_string(line) + ": " + message;
        ENG_LOGE(kTag, "%s", text.c_str());
        journal("problem " + text);
        _problems.push_back(std::move(text));
    };
    for (const ScriptProblem& p : _script.problems) problem(p.line, p.message);
    for (const ScriptLine& line : _script.lines) {
        const CommandSpec* spec = _table.find(line.command);
        if (!spec) {
            problem(line.number, "unknown command '" + line.command + "'");
            continue;
        }
        std::string message = CommandTable::validate(*spec, line);
        if (!message.empty()) problem(line.number, line.command + ": " + message);
    }
    return _problems.empty();
}

int ScriptRunner::run() {
    _failures.clear();
    if (!_problems.empty()) return static_cast<int>(_problems.size());
    for (const ScriptLine& line : _script.lines) {
        if (_target.hasEnded()) {
            std::string text = _options.scriptName + ":" + std::to_string(line.number) +
                               ": the program ended its main loop; the rest of the script is skipped";
            ENG_LOGW(kTag, "%s", text.c_str());
            journal(text);
            break;
        }
        const CommandSpec* spec = _table.find(line.command);
        std::string shown = line.command + (line.rest.empty() ? "" : " " + line.rest);
        CommandResult result = spec->run(_context, line);
        std::string where = _options.scriptName + ":" + std::to_string(line.number);
        if (result.ok) {
            journal(std::to_string(line.number) + " " + shown + " -> ok" +
                    (result.detail.empty() ? "" : ": " + result.detail));
            continue;
        }
        std::string text = where + ": " + shown + ": " + result.detail;
        ENG_LOGE(kTag, "%s", text.c_str());
        journal(std::to_string(line.number) + " " + shown + " -> FAILED: " + result.detail);
        _failures.push_back(std::move(text));
    }
    journal(_failures.empty() ? "result: passed"
                              : "result: " + std::to_string(_failures.size()) + " failed");
    return static_cast<int>(_failures.size());
}

}  // namespace platform

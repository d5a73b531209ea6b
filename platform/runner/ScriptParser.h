// The script language of the headless runner: one command a line.
//
// A line is a command name and its arguments separated by blanks; a token
// that starts with "#" begins a comment that runs to the end of the line, so
// blank lines and comment lines carry no command. The parser only cuts lines
// into tokens (keeping the raw remainder for commands that take free text);
// what a command accepts is checked against the command table before a run
// starts, so a script with a typo fails before it has done anything.
//
//     Script script = parseScript("wait 1.5   # let the intro finish\ntap 512 384\n");
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct ScriptLine {
    int number = 0;                 // 1-based line in the file
    std::string file;               // the included file it came from; empty: the script itself
    std::string command;            // first token
    std::vector<std::string> args;  // remaining tokens, comment stripped
    std::string rest;               // the text after the command, trimmed, comment stripped
};

struct ScriptProblem {
    int line = 0;
    std::string message;
};

struct Script {
    std::vector<ScriptLine> lines;
    std::vector<ScriptProblem> problems;
};

Script parseScript(std::string_view source);

// Strict number reading: the whole token must be a finite decimal number.
bool parseNumber(std::string_view token, double& value);
bool parseInteger(std::string_view token, long long& value);

}  // namespace platform

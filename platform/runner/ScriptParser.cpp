/*
 * Cuts script text into numbered lines of tokens and reads numbers from single tokens.
 * parseScript() drops each line's comment and outer blanks and copies the rest into strings, so
 * the Script does not depend on the source buffer afterwards. Whether a command exists is not
 * checked here. parseNumber() and parseInteger() answer false on a bad token and leave the
 * caller's value as it was.
 */
#include "platform/runner/ScriptParser.h"

#include <cctype>
#include <charconv>
#include <cmath>

namespace platform {

namespace {

// The carriage return counts as a blank, so a file with CRLF line ends gives the same tokens.
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

std::string_view trim(std::string_view s) {
    while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
    return s;
}

// The line without its comment: a "#" that starts a token.
std::string_view stripComment(std::string_view line) {
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '#' && (i == 0 || isBlank(line[i - 1]))) return line.substr(0, i);
    }
    return line;
}

}  // namespace

Script parseScript(std::string_view source) {
    Script script;
    if (source.substr(0, 3) == "\xEF\xBB\xBF") source.remove_prefix(3);  // UTF-8 byte-order mark
    int number = 0;
    while (!source.empty()) {
        std::size_t end = source.find('\n');
        std::string_view raw = source.substr(0, end);
        // The last line may lack a newline; npos + 1 would wrap to 0, nothing would be removed and
        // the loop would not end.
        source.remove_prefix(end == std::string_view::npos ? source.size() : end + 1);
        ++number;
        if (raw.find('\0') != std::string_view::npos) {
            script.problems.push_back({number, "line contains a NUL byte"});
            continue;
        }
        std::string_view body = trim(stripComment(raw));
        if (body.empty()) continue;

        ScriptLine line;
        line.number = number;
        std::size_t pos = 0;
        bool first = true;
        while (pos < body.size()) {
            while (pos < body.size() && isBlank(body[pos])) ++pos;
            std::size_t start = pos;
            while (pos < body.size() && !isBlank(body[pos])) ++pos;
            std::string_view token = body.substr(start, pos - start);
            if (first) {
                line.command = std::string(token);
                // The remainder keeps its inner spacing, which the separate args lose.
                line.rest = std::string(trim(body.substr(pos)));
                first = false;
            } else {
                line.args.emplace_back(token);
            }
        }
        script.lines.push_back(std::move(line));
    }
    return script;
}

bool parseNumber(std::string_view token, double& value) {
    if (token.empty()) return false;
    // from_chars does not accept a leading plus sign itself.
    if (token.front() == '+') token.remove_prefix(1);
    double parsed = 0.0;
    auto [end, error] = std::from_chars(token.data(), token.data() + token.size(), parsed,
                                        std::chars_format::fixed);
    // The fixed format stops at the "e" of "1e3", so the end check refuses it; "inf" does parse
    // and is caught by isfinite.
    if (error != std::errc() || end != token.data() + token.size() || !std::isfinite(parsed)) {
        return false;
    }
    value = parsed;
    return true;
}

bool parseInteger(std::string_view token, long long& value) {
    if (token.empty()) return false;
    if (token.front() == '+') token.remove_prefix(1);
    long long parsed = 0;
    auto [end, error] = std::from_chars(token.data(), token.data() + token.size(), parsed);
    // A value too large for long long sets the error; "1.5" stops at the point and fails the end
    // check.
    if (error != std::errc() || end != token.data() + token.size()) return false;
    value = parsed;
    return true;
}

}  // namespace platform

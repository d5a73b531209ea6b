// The platform log: printf-style lines with a level and a tag.
//
// On the desktop and headless every line goes to standard error as
// "D/TAG: text". Tests can install a sink to capture lines. Safe to call from
// any thread.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace eng {

enum class LogLevel { Debug, Info, Warning, Error };

using LogSink = std::function<void(LogLevel, std::string_view tag, std::string_view text)>;

void logLine(LogLevel level, const char* tag, const char* format, ...)
    __attribute__((format(printf, 3, 4)));

// Replaces the sink (an empty function restores standard error); answers the old one.
LogSink setLogSink(LogSink sink);

// Suppresses writing to standard error below the given level (sinks see all).
void setStderrLogLevel(LogLevel minimum);

// Collects log lines while alive; for tests.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::string& text() const { return _text; }
    bool contains(std::string_view needle) const { return _text.find(needle) != std::string::npos; }
    // Lines captured at the level.
    int count(LogLevel level) const { return _counts[static_cast<int>(level)]; }
    // Lines captured at any level.
    int lines() const { return _counts[0] + _counts[1] + _counts[2] + _counts[3]; }
    void clear() {
        _text.clear();
        _counts[0] = _counts[1] = _counts[2] = _counts[3] = 0;
    }

private:
    std::string _text;
    int _counts[4] = {};
    LogSink _previous;
};

}  // namespace eng

#define ENG_LOGD(tag, ...) ::eng::logLine(::eng::LogLevel::Debug, tag, __VA_ARGS__)
#define ENG_LOGW(tag, ...) ::eng::logLine(::eng::LogLevel::Warning, tag, __VA_ARGS__)
#define ENG_LOGE(tag, ...) ::eng::logLine(::eng::LogLevel::Error, tag, __VA_ARGS__)

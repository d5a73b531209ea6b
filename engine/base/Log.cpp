/*
 * Formats a line, then passes it under one mutex to the installed sink and, if its level is high
 * enough, to standard error. The same mutex guards replacing the sink and changing the level.
 * LogCapture builds on this by swapping in its own sink and putting the earlier one back when
 * destroyed.
 */
#include "engine/base/Log.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <vector>

namespace eng {

namespace {

// Never destroyed, so that static destructors of other modules may still log.
std::mutex& logMutex() {
    static auto* m = new std::mutex;
    return *m;
}

LogSink& currentSink() {
    static auto* sink = new LogSink;
    return *sink;
}

LogLevel g_stderrMinimum = LogLevel::Debug;

char levelLetter(LogLevel level) {
    switch (level) {
        case LogLevel::Debug: return 'D';
        case LogLevel::Info: return 'I';
        case LogLevel::Warning: return 'W';
        case LogLevel::Error: return 'E';
    }
    return '?';
}

}  // namespace

void logLine(LogLevel level, const char* tag, const char* format, ...) {
    char stackBuffer[512];
    va_list args;
    va_start(args, format);
    va_list copy;
    // The first vsnprintf uses up args, so a second pass needs its own copy.
    va_copy(copy, args);
    int needed = std::vsnprintf(stackBuffer, sizeof stackBuffer, format, args);
    va_end(args);
    std::string heapBuffer;
    const char* text = stackBuffer;
    if (needed < 0) {
        text = "(unformattable log line)";
    } else if (static_cast<size_t>(needed) >= sizeof stackBuffer) {
        // The length excludes the terminator: 511 characters fit the stack buffer, while 512 need
        // 513 bytes here, trimmed back to 512 afterwards.
        heapBuffer.resize(static_cast<size_t>(needed) + 1);
        std::vsnprintf(heapBuffer.data(), heapBuffer.size(), format, copy);
        heapBuffer.resize(static_cast<size_t>(needed));
        text = heapBuffer.c_str();
    }
    va_end(copy);

    std::lock_guard<std::mutex> lock(logMutex());
    // The sink runs with the mutex held, so it must not log or call setLogSink() itself.
    if (currentSink()) currentSink()(level, tag ? tag : "", text);
    if (level >= g_stderrMinimum) std::fprintf(stderr, "%c/%s: %s\n", levelLetter(level), tag ? tag : "", text);
}

LogSink setLogSink(LogSink sink) {
    std::lock_guard<std::mutex> lock(logMutex());
    LogSink old = std::move(currentSink());
    currentSink() = std::move(sink);
    return old;
}

void setStderrLogLevel(LogLevel minimum) {
    std::lock_guard<std::mutex> lock(logMutex());
    g_stderrMinimum = minimum;
}

LogCapture::LogCapture() {
    _previous = setLogSink([this](LogLevel level, std::string_view tag, std::string_view text) {
        ++_counts[static_cast<int>(level)];
        _text.append(tag);
        _text.append(": ");
        _text.append(text);
        _text.push_back('\n');
    });
}

// Nested captures must end in reverse order of construction, or the sink of a destroyed capture
// could be reinstalled.
LogCapture::~LogCapture() { setLogSink(std::move(_previous)); }

}  // namespace eng

// Log lines go to standard error so that a scripted run's standard output
// carries only the paths of the files it wrote; a platform whose standard
// error goes nowhere (Android) sends them to its own log instead.
#include "engine/log.h"

#include <cstdio>

namespace eng {

namespace {

LogLevel g_minimum = LogLevel::Info;
LogSink g_sink = nullptr;

const char* levelName(LogLevel level) {
    switch (level) {
        case LogLevel::Debug:
            return "D";
        case LogLevel::Info:
            return "I";
        case LogLevel::Warning:
            return "W";
        case LogLevel::Error:
            return "E";
    }
    return "?";
}

}  // namespace

void setLogLevel(LogLevel minimum) { g_minimum = minimum; }

void setLogSink(LogSink sink) { g_sink = sink; }

void log(LogLevel level, const char* tag, const std::string& message) {
    if (level < g_minimum) return;
    if (g_sink) {
        g_sink(level, tag, message);
        return;
    }
    std::fprintf(stderr, "%s/%s: %s\n", levelName(level), tag, message.c_str());
    std::fflush(stderr);
}

}  // namespace eng

// Log lines go to standard error so that a scripted run's standard output
// carries only the paths of the files it wrote.
#include "engine/log.h"

#include <cstdio>

#if defined(__ANDROID__)
#include <android/log.h>
#endif

namespace eng {

namespace {
LogLevel g_minimum = LogLevel::Info;

#if !defined(__ANDROID__)
const char* levelName(LogLevel level) {
    switch (level) {
        case LogLevel::Debug: return "D";
        case LogLevel::Info: return "I";
        case LogLevel::Warning: return "W";
        case LogLevel::Error: return "E";
    }
    return "?";
}
#endif
}  // namespace

void setLogLevel(LogLevel minimum) { g_minimum = minimum; }

void log(LogLevel level, const char* tag, const std::string& message) {
    if (level < g_minimum) return;
#if defined(__ANDROID__)
    // An app's standard error goes nowhere on Android; the platform log
    // keeps the level and the tag.
    static constexpr int kPriority[] = {ANDROID_LOG_DEBUG, ANDROID_LOG_INFO, ANDROID_LOG_WARN, ANDROID_LOG_ERROR};
    __android_log_print(kPriority[int(level)], tag, "%s", message.c_str());
#else
    std::fprintf(stderr, "%s/%s: %s\n", levelName(level), tag, message.c_str());
    std::fflush(stderr);
#endif
}

}  // namespace eng

// The engine's log: one line per message on standard error (or where a
// platform back end sends it), with a level and a tag.
#pragma once

#include <string>

namespace eng {

enum class LogLevel { Debug, Info, Warning, Error };

void log(LogLevel level, const char* tag, const std::string& message);
inline void logDebug(const std::string& m) { log(LogLevel::Debug, "trellimar", m); }
inline void logInfo(const std::string& m) { log(LogLevel::Info, "trellimar", m); }
inline void logWarning(const std::string& m) { log(LogLevel::Warning, "trellimar", m); }
inline void logError(const std::string& m) { log(LogLevel::Error, "trellimar", m); }

// Lines below this level are dropped (default Info; Debug with --verbose).
void setLogLevel(LogLevel minimum);

// Where lines go instead of standard error; null restores standard error.
using LogSink = void (*)(LogLevel level, const char* tag, const std::string& message);
void setLogSink(LogSink sink);

}  // namespace eng

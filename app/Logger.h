#pragma once

#include <QString>

// The program's log file: spdlog's default logger "KELTOLUMRA" on
// <logFolder>/KELTOLUMRA.log, rotating at 5 MiB with 3 files kept, level and
// flush level info, lines "[%Y-%m-%d %H:%M:%S.%e] [%l] %v" in local time
// ended by CR LF. While it is installed, Qt's own messages (qDebug to qFatal)
// go into it too, level for level, and on to the handler that was there before.
namespace kelto::app {

inline constexpr char kLoggerName[] = "KELTOLUMRA";
inline constexpr char kLogFileName[] = "KELTOLUMRA.log";
inline constexpr char kLogPattern[] = "[%Y-%m-%d %H:%M:%S.%e] [%l] %v";
inline constexpr std::size_t kLogMaxFileSize = 5242880;
inline constexpr std::size_t kLogMaxFiles = 3;

// Creates the folder (with its parents) and installs the default logger and
// the Qt message handler. False when the folder cannot be created or the file
// cannot be opened; Qt's messages then keep their earlier handler.
bool installFileLogger(const QString &logFolder);

// Puts the earlier Qt message handler back, flushes and drops every logger,
// then leaves a default logger that discards everything, so a log call after
// shutdown is harmless.
void shutdownLogger();

} // namespace kelto::app

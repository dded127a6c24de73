#pragma once

#include <QString>

// The program's log file: spdlog's default logger "KELTOLUMRA" on
// <logFolder>/KELTOLUMRA.log, rotating at 5 MiB with 3 files kept, level and
// flush level info, lines "[%Y-%m-%d %H:%M:%S.%e] [%l] %v" in local time
// ended by CR LF.
namespace kelto::app {

inline constexpr char kLoggerName[] = "KELTOLUMRA";
inline constexpr char kLogFileName[] = "KELTOLUMRA.log";
inline constexpr char kLogPattern[] = "[%Y-%m-%d %H:%M:%S.%e] [%l] %v";
inline constexpr std::size_t kLogMaxFileSize = 5242880;
inline constexpr std::size_t kLogMaxFiles = 3;

// Creates the folder (with its parents) and installs the default logger.
// False when the folder cannot be created or the file cannot be opened.
bool installFileLogger(const QString &logFolder);

// Flushes and drops every logger, then leaves a default logger that discards
// everything, so a log call after shutdown is harmless.
void shutdownLogger();

} // namespace kelto::app

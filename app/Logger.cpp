#include "app/Logger.h"

#include <QDir>

#include <spdlog/pattern_formatter.h>
#include <spdlog/sinks/null_sink.h>
#include <spdlog/sinks/rotating_file_sink.h>
#include <spdlog/spdlog.h>

namespace kelto::app {

bool installFileLogger(const QString &logFolder)
{
    if (!QDir().mkpath(logFolder))
        return false;
    const std::string file = QDir(logFolder).filePath(kLogFileName).toStdString();
    try {
        auto sink = std::make_shared<spdlog::sinks::rotating_file_sink_mt>(
            file, kLogMaxFileSize, kLogMaxFiles, /*rotate_on_open=*/false);
        auto logger = std::make_shared<spdlog::logger>(kLoggerName, std::move(sink));
        // Replaced only once the new file is open: a failed start must still
        // have a default logger for its clean-up line.
        spdlog::drop(kLoggerName);
        spdlog::register_logger(logger);
        logger->set_level(spdlog::level::info);
        logger->flush_on(spdlog::level::info);
        // CR LF line ends, the same on every platform, so the file reads the
        // same wherever it is sent.
        spdlog::set_formatter(std::make_unique<spdlog::pattern_formatter>(
            kLogPattern, spdlog::pattern_time_type::local, std::string("\r\n")));
        spdlog::set_default_logger(logger);
    } catch (const spdlog::spdlog_ex &) {
        // An unopenable file is as fatal as an uncreatable folder.
        if (!spdlog::default_logger_raw())
            spdlog::set_default_logger(std::make_shared<spdlog::logger>(
                kLoggerName, std::make_shared<spdlog::sinks::null_sink_mt>()));
        return false;
    }
    spdlog::info("[===========================Kelto Lumra 开始运行===========================]");
    return true;
}

void shutdownLogger()
{
    spdlog::shutdown();
    // shutdown() leaves the default logger null; a later call must not crash.
    spdlog::set_default_logger(std::make_shared<spdlog::logger>(
        kLoggerName, std::make_shared<spdlog::sinks::null_sink_mt>()));
}

} // namespace kelto::app

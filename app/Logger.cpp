#include "app/Logger.h"

#include <QDir>
#include <QtGlobal>

#include <atomic>

#include <spdlog/pattern_formatter.h>
#include <spdlog/sinks/null_sink.h>
#include <spdlog/sinks/rotating_file_sink.h>
#include <spdlog/spdlog.h>

namespace kelto::app {

namespace {

// The handler that was installed before ours; every message goes on to it,
// so the console (and a test framework's own handler) still sees it.
std::atomic<QtMessageHandler> g_previousHandler{nullptr};
std::atomic<bool> g_handlerInstalled{false};

spdlog::level::level_enum levelOf(QtMsgType type)
{
    switch (type) {
    case QtDebugMsg:
        return spdlog::level::debug;
    case QtInfoMsg:
        return spdlog::level::info;
    case QtWarningMsg:
        return spdlog::level::warn;
    case QtCriticalMsg:
        return spdlog::level::err;
    case QtFatalMsg:
        return spdlog::level::critical;
    }
    return spdlog::level::warn;
}

void logQtMessage(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    QString text = message;
    // The file's lines end in CR LF; a message's own final line end would
    // leave an empty bare-LF line behind it.
    while (text.endsWith(QLatin1Char('\n')) || text.endsWith(QLatin1Char('\r')))
        text.chop(1);
    const char *category = context.category;
    if (category && qstrcmp(category, "default") != 0)
        text = QString::fromUtf8(category) + QStringLiteral(": ") + text;
    // A shared copy: another thread may shut the logger down meanwhile.
    if (const std::shared_ptr<spdlog::logger> logger = spdlog::default_logger()) {
        logger->log(levelOf(type), text.toStdString());
        // The process ends right after a fatal message: it must be on disk.
        if (type == QtFatalMsg)
            logger->flush();
    }
    if (QtMessageHandler previous = g_previousHandler.load())
        previous(type, context, message);
}

void installQtMessageHandler()
{
    if (g_handlerInstalled.exchange(true))
        return; // a second logger set-up keeps the first one's predecessor
    g_previousHandler.store(qInstallMessageHandler(logQtMessage));
}

void removeQtMessageHandler()
{
    if (!g_handlerInstalled.exchange(false))
        return;
    qInstallMessageHandler(g_previousHandler.exchange(nullptr));
}

} // namespace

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
    installQtMessageHandler();
    spdlog::info("[===========================Kelto Lumra 开始运行===========================]");
    return true;
}

void shutdownLogger()
{
    removeQtMessageHandler();
    spdlog::shutdown();
    // shutdown() leaves the default logger null; a later call must not crash.
    spdlog::set_default_logger(std::make_shared<spdlog::logger>(
        kLoggerName, std::make_shared<spdlog::sinks::null_sink_mt>()));
}

} // namespace kelto::app

#include "tests/support/MessageLog.h"

#include <QtGlobal>

#include <atomic>
#include <memory>
#include <mutex>

#include <spdlog/sinks/base_sink.h>
#include <spdlog/spdlog.h>

namespace kelto::test {

namespace {
std::mutex g_lock;
QStringList g_collected; // guarded by g_lock
std::atomic<QtMessageHandler> g_previousHandler{nullptr};
std::shared_ptr<spdlog::logger> g_previousLogger;
std::shared_ptr<spdlog::logger> g_collectingLogger;

// Set while a Qt message is passed on: when the program's own handler sends
// it into spdlog, it was collected already.
thread_local bool t_passingQtMessageOn = false;

void append(const QString &line)
{
    const std::lock_guard<std::mutex> guard(g_lock);
    g_collected.append(line);
}

void collect(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    append(message);
    if (QtMessageHandler previous = g_previousHandler.load()) {
        t_passingQtMessageOn = true;
        previous(type, context, message);
        t_passingQtMessageOn = false;
    }
}

// Takes every spdlog line of the default logger, and hands it on to the
// logger that was the default before, at that logger's own level.
class CollectingSink : public spdlog::sinks::base_sink<std::mutex>
{
public:
    explicit CollectingSink(std::shared_ptr<spdlog::logger> next) : m_next(std::move(next)) {}

protected:
    void sink_it_(const spdlog::details::log_msg &msg) override
    {
        if (!t_passingQtMessageOn)
            append(QString::fromUtf8(msg.payload.data(), int(msg.payload.size())));
        if (m_next && m_next->should_log(msg.level))
            m_next->log(msg.time, msg.source, msg.level, msg.payload);
    }
    void flush_() override
    {
        if (m_next)
            m_next->flush();
    }

private:
    std::shared_ptr<spdlog::logger> m_next;
};
} // namespace

QStringList loggedMessages()
{
    const std::lock_guard<std::mutex> guard(g_lock);
    return g_collected;
}

void clearLoggedMessages()
{
    const std::lock_guard<std::mutex> guard(g_lock);
    g_collected.clear();
}

void startMessageLog()
{
    clearLoggedMessages();
    g_previousHandler.store(qInstallMessageHandler(&collect));
    g_previousLogger = spdlog::default_logger();
    g_collectingLogger = std::make_shared<spdlog::logger>(
        g_previousLogger ? g_previousLogger->name() : std::string(),
        std::make_shared<CollectingSink>(g_previousLogger));
    g_collectingLogger->set_level(spdlog::level::trace);
    spdlog::set_default_logger(g_collectingLogger);
}

void stopMessageLog()
{
    qInstallMessageHandler(g_previousHandler.exchange(nullptr));
    // A test that installed a logger of its own meanwhile keeps it.
    if (spdlog::default_logger() == g_collectingLogger)
        spdlog::set_default_logger(g_previousLogger);
    g_collectingLogger.reset();
    g_previousLogger.reset();
}

} // namespace kelto::test

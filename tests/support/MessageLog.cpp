/*
 * Puts a handler in front of Qt's current message handler, which stores each text in a list
 * guarded by one mutex and then passes the message on.
 */
#include "tests/support/MessageLog.h"

#include <QMutex>
#include <QMutexLocker>
#include <QtGlobal>

namespace kelto::test {

namespace {
QtMessageHandler &previousHandler()
{
    static QtMessageHandler handler = nullptr;
    return handler;
}

// Threads of the code under test log too.
QMutex &collectMutex()
{
    static QMutex mutex;
    return mutex;
}

void collect(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    {
        // The inner block releases the mutex before the message is passed on, so other threads do
        // not wait while the previous handler writes.
        QMutexLocker lock(&collectMutex());
        loggedMessages().append(message);
    }
    if (previousHandler())
        previousHandler()(type, context, message);
}
} // namespace

QStringList &loggedMessages()
{
    static QStringList collected;
    return collected;
}

QStringList loggedMessagesSnapshot()
{
    QMutexLocker lock(&collectMutex());
    return loggedMessages();
}

void startMessageLog()
{
    QMutexLocker lock(&collectMutex());
    loggedMessages().clear();
    // Kept for collect to pass messages on to, and for stopMessageLog to reinstall.
    previousHandler() = qInstallMessageHandler(&collect);
}

void stopMessageLog()
{
    qInstallMessageHandler(previousHandler());
}

} // namespace kelto::test

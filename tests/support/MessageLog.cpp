#include "tests/support/MessageLog.h"

#include <QtGlobal>

namespace kelto::test {

namespace {
QtMessageHandler &previousHandler()
{
    static QtMessageHandler handler = nullptr;
    return handler;
}

void collect(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    loggedMessages().append(message);
    if (previousHandler())
        previousHandler()(type, context, message);
}
} // namespace

QStringList &loggedMessages()
{
    static QStringList collected;
    return collected;
}

void startMessageLog()
{
    loggedMessages().clear();
    previousHandler() = qInstallMessageHandler(&collect);
}

void stopMessageLog()
{
    qInstallMessageHandler(previousHandler());
}

} // namespace kelto::test

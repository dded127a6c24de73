#include "core/ReplyDeadline.h"

#include <QDebug>
#include <QNetworkReply>
#include <QTimer>
#include <QUrl>

namespace kelto::core {

void abortReplyAfter(QNetworkReply *reply, int ms, const QString &logPrefix)
{
    if (!reply || ms <= 0)
        return;
    // The reply is the timer's context: a reply gone first takes its timer along.
    QTimer::singleShot(ms, reply, [reply, ms, logPrefix] {
        if (!reply->isRunning())
            return;
        if (!logPrefix.isEmpty()) {
            qWarning().noquote() << logPrefix << "No reply end within" << ms << "ms, aborted:"
                                 << reply->url().toString(QUrl::RemoveQuery | QUrl::RemoveUserInfo);
        }
        reply->abort();
    });
}

} // namespace kelto::core

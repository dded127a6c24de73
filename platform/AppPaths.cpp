#include "platform/AppPaths.h"

#include <QCoreApplication>
#include <QMutex>
#include <QMutexLocker>

namespace kelto::platform {

namespace {
QMutex &overrideMutex()
{
    static QMutex mutex;
    return mutex;
}
QString &overridePath()
{
    static QString path;
    return path;
}
} // namespace

QString applicationDirPath()
{
    {
        QMutexLocker lock(&overrideMutex());
        if (!overridePath().isEmpty())
            return overridePath();
    }
    return QCoreApplication::applicationDirPath();
}

void setApplicationDirPathForTesting(const QString &path)
{
    QMutexLocker lock(&overrideMutex());
    overridePath() = path;
}

} // namespace kelto::platform

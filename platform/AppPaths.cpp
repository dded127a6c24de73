#include "platform/AppPaths.h"

#include "platform/TestOverride.h"

#include <QCoreApplication>

namespace kelto::platform {

namespace {
TestOverride<QString> &overridePath()
{
    static TestOverride<QString> path;
    return path;
}
} // namespace

QString applicationDirPath()
{
    // Asked only without an override: tests may run before an application exists.
    const QString path = overridePath().valueOr(QString());
    return path.isEmpty() ? QCoreApplication::applicationDirPath() : path;
}

void setApplicationDirPathForTesting(const QString &path)
{
    overridePath().set(path);
}

} // namespace kelto::platform

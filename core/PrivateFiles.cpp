/*
 * Creates folders and narrows permissions to the owner.
 */
#include "core/PrivateFiles.h"

#include <QDir>
#include <QFile>

namespace kelto::core {

bool makeOwnerOnlyDir(const QString &dirPath)
{
    if (!QDir().mkpath(dirPath))
        return false;
    // Also reached for a folder that already existed; parents created by mkpath keep their default
    // permissions.
    QFile::setPermissions(dirPath, QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                       | QFileDevice::ExeOwner);
    return true;
}

void makeOwnerOnlyFile(const QString &filePath)
{
    if (QFile::exists(filePath))
        QFile::setPermissions(filePath, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

} // namespace kelto::core

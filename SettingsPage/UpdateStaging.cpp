/*
 * Turns a package id into a file path under the application directory, writes the download there
 * through the signed install, and uses the same path rule to find and verify it again later.
 * Nothing is held in memory between calls: the folder's contents are the state. The marker needs
 * the folder to exist, so it is written after staging.
 */
#include "SettingsPage/UpdateStaging.h"

#include "DevicePage/devices/PluginFiles.h"
#include "core/AppConstants.h"
#include "core/CommonUtils.h"
#include "core/PluginUid.h"
#include "core/PrivateFiles.h"
#include "platform/AppPaths.h"
#include "platform/SignatureVerifier.h"

#include <QDir>
#include <QFile>

namespace kelto::settingspage {

namespace {
// The program's own package is an installer, not a library.
const QString kInstallerSuffix = QStringLiteral(".run");

void setError(QString *error, const QString &text)
{
    if (error)
        *error = text;
}
} // namespace

QString stagingDirPath()
{
    return kelto::platform::applicationDirPath() + QLatin1Char('/') + AppConstants::kStagingFolder;
}

QString markerPath()
{
    return stagingDirPath() + QLatin1Char('/') + AppConstants::kUpdateMarkerName;
}

QString stagedFilePath(const QString &packageId)
{
    // The id becomes part of a path, so a refused one yields an empty path, which staging and
    // verification both answer with false.
    if (!kelto::utils::isSafePluginUid(packageId))
        return QString();
    const QString name = packageId == AppConstants::kAppUid
                             ? kelto::utils::pluginFileBaseName(packageId) + kInstallerSuffix
                             : kelto::utils::pluginDllFileName(packageId);
    return stagingDirPath() + QLatin1Char('/') + name;
}

bool stagePackage(const SoftwareUpdateInfo &record, const QByteArray &bytes, QString *error)
{
    const QString path = stagedFilePath(record.uid);
    if (path.isEmpty()) {
        setError(error, QStringLiteral("the package id cannot name a file"));
        return false;
    }
    if (bytes.isEmpty()) {
        setError(error, QStringLiteral("the download is empty"));
        return false;
    }
    QString reason;
    // The folder has to exist before the signed install can write into it.
    if (!kelto::platform::makeFolderInside(stagingDirPath(), kelto::platform::applicationDirPath(), &reason)) {
        setError(error, reason);
        return false;
    }
    kelto::core::makeOwnerOnlyDir(stagingDirPath());
    // The version bound to the bytes is the one being updated to, not the installed one.
    const kelto::devicepage::SignedPackage package{record.uid, record.to, bytes, record.signature.toLatin1()};
    if (!kelto::devicepage::installSignedFile(package, path, &reason)) {
        // A file of an earlier download must not pass for this one.
        QFile::remove(path);
        QFile::remove(path + kelto::devicepage::kSignatureSuffix);
        setError(error, reason);
        return false;
    }
    // A plug-in ends up readable and writable by its owner; the program's installer gets the
    // execute bit as well.
    QFile::Permissions permissions = QFile::ReadOwner | QFile::WriteOwner;
    if (record.uid == AppConstants::kAppUid)
        permissions |= QFile::ExeOwner;
    QFile::setPermissions(path, permissions);
    return true;
}

bool verifyStagedPackage(const SoftwareUpdateInfo &record, QString *error)
{
    const QString path = stagedFilePath(record.uid);
    if (path.isEmpty() || !kelto::platform::isRegularFileInside(path, stagingDirPath(), error))
        return false;
    // Id and version come from the record, while the bytes and the signature are both read from
    // disk; record.signature is not used here.
    return kelto::platform::SignatureVerifier::verifyPackage(
        record.uid, record.to, kelto::utils::readFileBytes(path),
        kelto::utils::readFileBytes(path + kelto::devicepage::kSignatureSuffix), error);
}

bool writeMarker()
{
    // The file's existence is the message, so it stays empty. Opening does not create folders and
    // fails if the staging folder is absent.
    QFile marker(markerPath());
    if (!marker.open(QIODevice::WriteOnly))
        return false;
    marker.close();
    return true;
}

void removeStagingDir()
{
    // Takes the marker along with the packages and their signatures.
    QDir(stagingDirPath()).removeRecursively();
}

} // namespace kelto::settingspage

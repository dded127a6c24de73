/*
 * Derives plug-in paths from a uid, installs signed files and decides whether an installed library
 * may be loaded. installSignedFile() verifies the bytes before it touches the disk, and
 * isLoadablePlugin() verifies again what lies there. Both rely on the ".sig" file beside the
 * library, so the two files must change together.
 */
#include "DevicePage/devices/PluginFiles.h"

#include "core/CommonUtils.h"
#include "core/PluginUid.h"
#include "platform/AppPaths.h"
#include "platform/SignatureVerifier.h"

#include <QFile>
#include <QFileInfo>

namespace kelto::devicepage {

namespace {

// Returns false in each case, so a caller can set the reason and leave in one statement; error may
// be null.
bool fail(QString *error, const QString &text)
{
    if (error)
        *error = text;
    return false;
}

} // namespace

QString pluginRootPath()
{
    return kelto::platform::applicationDirPath() + QStringLiteral("/devicePlugins");
}

QString pluginDllPath(const QString &uid)
{
    const QString fileName = kelto::utils::pluginDllFileName(uid);
    // The uid also becomes a folder name, so a refused one must stop here before it enters the
    // path.
    if (fileName.isEmpty())
        return QString();
    return pluginRootPath() + QLatin1Char('/') + uid + QLatin1Char('/') + fileName;
}

QString pluginCoverFileName(const QString &uid)
{
    const QString base = kelto::utils::pluginFileBaseName(uid);
    return base.isEmpty() ? QString() : base + QStringLiteral(".png");
}

bool pluginDllExists(const QString &uid)
{
    const QString path = pluginDllPath(uid);
    return !path.isEmpty() && QFileInfo::exists(path);
}

bool installSignedFile(const SignedPackage &package, const QString &path, QString *error,
                       const FileWriter &writer)
{
    const FileWriter write = writer ? writer : FileWriter(&kelto::utils::writeFileBytes);
    if (package.content.isEmpty())
        return fail(error, QStringLiteral("the file is empty"));
    QString reason;
    if (!kelto::platform::SignatureVerifier::verifyPackage(package.id, package.version, package.content,
                                                           package.signature, &reason))
        return fail(error, reason);
    // The folder is made after the signature check, so a refused package leaves no trace on disk.
    if (!kelto::platform::makeFolderInside(QFileInfo(path).absolutePath(),
                                           kelto::platform::applicationDirPath(), &reason))
        return fail(error, reason);

    // The signature goes first: a file is never left without its ".sig".
    // Whatever fails, the old signature goes back, so an old file keeps its own.
    const QString sigPath = path + QLatin1String(kSignatureSuffix);
    // Read before the first write, which replaces it.
    const QByteArray oldSignature = kelto::utils::readFileBytes(sigPath);
    // If the signature cannot be written, the content is not attempted and the old file stays in
    // place.
    if (write(package.signature, sigPath) && write(package.content, path))
        return true;
    // With no old signature, or one that cannot be restored, the ".sig" is removed rather than
    // left beside content it does not belong to. isLoadablePlugin() then refuses the library.
    if (oldSignature.isEmpty() || !write(oldSignature, sigPath))
        QFile::remove(sigPath);
    return fail(error, QStringLiteral("%1 could not be written").arg(path));
}

bool isLoadablePlugin(const QString &uid, QString *reason)
{
    const QString path = pluginDllPath(uid);
    if (path.isEmpty())
        return fail(reason, QStringLiteral("the plug-in uid is refused"));
    // The library and its signature must each pass the location check before their bytes are read.
    if (!kelto::platform::isRegularFileInside(path, pluginRootPath(), reason))
        return false;
    const QString sigPath = path + QLatin1String(kSignatureSuffix);
    if (!kelto::platform::isRegularFileInside(sigPath, pluginRootPath(), reason))
        return false;
    // The version comes from the local record, not from the file, so the version must be recorded
    // after an install: a signature made for version 2 does not verify while version 1 is
    // recorded.
    return kelto::platform::SignatureVerifier::verifyPackage(
        uid, kelto::utils::packageVersion(uid), kelto::utils::readFileBytes(path),
        kelto::utils::readFileBytes(sigPath), reason);
}

} // namespace kelto::devicepage

/*
 * Gives the application folder and decides whether a path lies inside a root with no symbolic link
 * on the way. Both folder rules run through walkInside, which first compares the cleaned paths as
 * text and then examines each part on disk, from the root downwards. They differ in what the last
 * part must be and in whether missing folders are made.
 */
#include "platform/AppPaths.h"

#include "platform/TestOverride.h"

#include <QCoreApplication>
#include <QDir>

#include <filesystem>

namespace kelto::platform {

namespace {
// Being local to the function, the object is built on first use, so it is ready even for calls
// made during static initialisation.
TestOverride<QString> &overridePath()
{
    static TestOverride<QString> path;
    return path;
}
namespace fs = std::filesystem;

// Always false, so callers can set the reason and return in one expression.
bool refuse(QString *reason, const QString &text)
{
    if (reason)
        *reason = text;
    return false;
}

// Walks from root down to path without following links; the status of the
// last part is left in *last. With create, missing folders are made on the way.
bool walkInside(const QString &path, const QString &root, fs::file_status *last, QString *reason,
                bool create = false)
{
    const QString cleanRoot = QDir::cleanPath(QDir(root).absolutePath());
    // Cleaning resolves ".." before the comparison: with root "/r", "a/../../x" becomes "/x" and
    // is refused. The slash added to the root keeps "/r2" from passing as inside "/r"; the root
    // itself is refused too.
    const QString cleanPath = QDir::cleanPath(QDir(root).absoluteFilePath(path));
    if (root.isEmpty() || path.isEmpty() || !cleanPath.startsWith(cleanRoot + QLatin1Char('/')))
        return refuse(reason, QStringLiteral("%1 lies outside %2").arg(path, root));
    const QStringList parts = cleanPath.mid(cleanRoot.size() + 1).split(QLatin1Char('/'));
    QString current = cleanRoot;
    // Step -1 examines the root itself, which is never created.
    for (int i = -1; i < parts.size(); ++i) {
        if (i >= 0)
            current += QLatin1Char('/') + parts.at(i);
        std::error_code error;
        const fs::path place(current.toStdString());
        fs::file_status status = fs::symlink_status(place, error);
        if (create && i >= 0 && !fs::exists(status) && fs::create_directory(place, error))
            status = fs::symlink_status(place, error);
        if (error || !fs::exists(status))
            return refuse(reason, QStringLiteral("%1 does not exist").arg(current));
        if (fs::is_symlink(status))
            return refuse(reason, QStringLiteral("%1 is a symbolic link").arg(current));
        if (i + 1 < parts.size() && !fs::is_directory(status))
            return refuse(reason, QStringLiteral("%1 is not a folder").arg(current));
        *last = status;
    }
    return true;
}

} // namespace

bool isRegularFileInside(const QString &path, const QString &root, QString *reason)
{
    fs::file_status status;
    if (!walkInside(path, root, &status, reason))
        return false;
    return fs::is_regular_file(status) || refuse(reason, QStringLiteral("%1 is not a regular file").arg(path));
}

bool makeFolderInside(const QString &path, const QString &root, QString *reason)
{
    fs::file_status status;
    if (!walkInside(path, root, &status, reason, true))
        return false;
    return fs::is_directory(status) || refuse(reason, QStringLiteral("%1 is not a folder").arg(path));
}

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

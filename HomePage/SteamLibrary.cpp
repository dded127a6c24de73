/*
 * Finds installed games by reading app manifests as plain text, and finds their covers by looking
 * for known file names. Each library folder is listed, each manifest is searched for the quoted
 * pairs it needs, and entries that cannot be shown are dropped. Cover lookup is a separate step
 * that takes the app id from a scanned entry.
 */
#include "HomePage/SteamLibrary.h"

#include "GamePage/SteamLibrary.h"
#include "platform/SteamPaths.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QRegularExpression>

namespace kelto::homepage {

namespace {

// The key is escaped so that it matches literally. The value needs at least one character and ends
// at the next quote: "name" followed by blanks and "Foo" captures Foo, while an empty value does
// not match and the search moves on.
QRegularExpression quotedPairPattern(const QString &key)
{
    return QRegularExpression(QLatin1Char('"') + QRegularExpression::escape(key)
                              + QStringLiteral("\"\\s+\"([^\"]+)\""));
}

} // namespace

QString quotedValue(const QString &text, const QString &key)
{
    const QRegularExpressionMatch match = quotedPairPattern(key).match(text);
    return match.hasMatch() ? match.captured(1) : QString();
}

// The result follows the order of the libraries and, within each, the unsorted order of the
// directory, so a caller that needs a stable order has to sort it.
QList<SteamGameEntry> scanSteamLibraries(const QString &steamPath)
{
    static const QRegularExpression manifestName(QStringLiteral("^appmanifest_(\\d+)\\.acf$"));
    QList<SteamGameEntry> games;
    QStringList libraries = kelto::games::steamLibraryFolders(steamPath);
    libraries.removeDuplicates(); // Steam's own folder is usually named in the file too
    for (const QString &library : libraries) {
        const QString apps = library + QStringLiteral("/steamapps/");
        const QStringList manifests = QDir(apps).entryList({QStringLiteral("appmanifest_*.acf")},
                                                           QDir::Files, QDir::Unsorted);
        for (const QString &fileName : manifests) {
            const QString text = kelto::platform::readSteamFile(apps + fileName);
            SteamGameEntry entry;
            // The wildcard above also admits names such as appmanifest_old.acf. The stricter
            // pattern captures nothing there, which leaves the id empty and drops the entry below,
            // while appmanifest_440.acf gives 440.
            entry.appId = manifestName.match(fileName).captured(1);
            entry.name = quotedValue(text, QStringLiteral("name"));
            // Without an installdir value this is just the common folder; the entry is still kept.
            entry.installDir = apps + QStringLiteral("common/") + quotedValue(text, QStringLiteral("installdir"));
            // A game is named by its name on the home page: one without a
            // name (or without an id to launch) cannot be shown.
            if (entry.name.isEmpty() || entry.appId.isEmpty())
                continue;
            // Either match is enough, so the entry is left out even if only its id or only its
            // name is the known one.
            if (entry.appId == QLatin1String("228980")
                || entry.name == QLatin1String("Steamworks Common Redistributables"))
                continue;
            games << entry;
        }
    }
    return games;
}

// The two exact names are tried first because they need no directory walk; the recursive search
// runs only when neither is a regular file.
QString steamCoverPath(const QString &steamPath, const QString &appId)
{
    const QString folder = QStringLiteral("%1/appcache/librarycache/%2").arg(steamPath, appId);
    for (const QString &name : {QStringLiteral("library_600x900.jpg"), QStringLiteral("library_capsule.jpg")}) {
        const QString candidate = folder + QLatin1Char('/') + name;
        // The picture is decoded on the GUI thread: a FIFO or a device
        // under that name would stall it.
        if (QFileInfo(candidate).isFile())
            return candidate;
    }
    return findCoverInFolder(folder);
}

// Takes whatever the iterator meets first, so the order of the patterns gives no priority. The
// leading and trailing wildcards also accept names such as library_600x900_2x.jpg. A missing
// folder yields nothing and gives an empty string.
QString findCoverInFolder(const QString &folder)
{
    QDirIterator it(folder,
                    {QStringLiteral("*library_600x900*.jpg"), QStringLiteral("*library_600x900*.png"),
                     QStringLiteral("library_capsule.jpg")},
                    QDir::Files, QDirIterator::Subdirectories);
    return it.hasNext() ? it.next() : QString();
}

} // namespace kelto::homepage

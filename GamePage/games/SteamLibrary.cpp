/*
 * Reads Steam's text files with regular expressions rather than a full parser, to find installed
 * games and their cover pictures. steamLibraryFolders() supplies the folders that both lookups
 * walk: findSteamManifest() probes for one known app id in a list its caller passes in, while
 * scanSteamLibraries() lists all manifests and turns them into entries. Covers are looked up
 * separately, from the Steam folder and an app id. Nothing is kept between calls except the
 * compiled patterns.
 */
#include "GamePage/games/SteamLibrary.h"

#include "platform/SteamPaths.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QRegularExpression>

namespace kelto::games {

// Goes line by line and tracks brace depth, so that the older numbered layout is accepted at depth
// 1 alone. There "1" "/mnt/games" gives a folder, while "570" "1234" inside an apps block at depth
// 3 is ignored. "path" lines count at any depth.
QStringList steamLibraryFolders(const QString &steamPath)
{
    using kelto::platform::kMaxSteamFileNesting;
    const QString file = steamPath + QStringLiteral("/steamapps/libraryfolders.vdf");
    const QString text = kelto::platform::readSteamFile(file);
    // The greedy capture runs to the last quote on the line, so a trailing carriage return stays
    // outside it.
    static const QRegularExpression pathLine(QStringLiteral("\"path\"\\s+\"(.+)\""));
    // The older layout: "1" "<folder>" directly inside the outer block. The
    // current layout has numbered app sizes deeper down, which are no folders.
    static const QRegularExpression numberedLine(QStringLiteral("^\\s*\"\\d+\"\\s+\"(.+)\""));
    QStringList folders{steamPath};
    int depth = 0;
    for (const QStringRef &line : text.splitRef(QLatin1Char('\n'))) {
        const QRegularExpressionMatch path = pathLine.match(line);
        if (path.hasMatch()) {
            folders << path.captured(1);
        } else if (depth == 1) {
            const QRegularExpressionMatch numbered = numberedLine.match(line);
            if (numbered.hasMatch())
                folders << numbered.captured(1);
        }
        // Counted after the line was matched, so a line is judged by the depth before its own
        // braces: the line that opens the outer block is still at depth 0.
        depth += line.count(QLatin1Char('{')) - line.count(QLatin1Char('}'));
        // No Steam file nests this deep: the whole file is not trusted.
        if (depth > kMaxSteamFileNesting) {
            // Folders collected so far are dropped too; the caller gets the Steam folder alone.
            kelto::platform::logSkippedSteamFile(file, QStringLiteral("nested deeper than %1").arg(kMaxSteamFileNesting));
            return {steamPath};
        }
    }
    return folders;
}

namespace {
// Both patterns must match somewhere in the text, so an empty text is refused, and so is a
// manifest whose only name is "".
bool manifestNamesGame(const QString &path)
{
    static const QRegularExpression appIdLine(QStringLiteral("\"appid\"\\s+\"\\d+\""),
                                              QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression nameLine(QStringLiteral("\"name\"\\s+\"[^\"]+\""),
                                             QRegularExpression::CaseInsensitiveOption);
    const QString text = kelto::platform::readSteamFile(path);
    return appIdLine.match(text).hasMatch() && nameLine.match(text).hasMatch();
}
} // namespace

QString findSteamManifest(const QStringList &libraryFolders, uint appId)
{
    for (const QString &folder : libraryFolders) {
        // For app id 570 this is <folder>/steamapps/appmanifest_570.acf.
        const QString manifest = folder + QStringLiteral("/steamapps/appmanifest_%1.acf").arg(appId);
        if (manifestNamesGame(manifest))
            return manifest;
    }
    return {};
}


namespace {

QRegularExpression quotedPairPattern(const QString &key)
{
    // The key is escaped, so its characters match literally. The value needs at least one
    // character, and matching is case-sensitive, unlike in manifestNamesGame().
    return QRegularExpression(QLatin1Char('"') + QRegularExpression::escape(key)
                              + QStringLiteral("\"\\s+\"([^\"]+)\""));
}

} // namespace

QString quotedValue(const QString &text, const QString &key)
{
    const QRegularExpressionMatch match = quotedPairPattern(key).match(text);
    return match.hasMatch() ? match.captured(1) : QString();
}

QList<SteamGameEntry> scanSteamLibraries(const QString &steamPath)
{
    // Stricter than the wildcard used for listing: appmanifest_570_old.acf is listed, but captures
    // nothing here, so its empty id makes the loop skip it.
    static const QRegularExpression manifestName(QStringLiteral("^appmanifest_(\\d+)\\.acf$"));
    QList<SteamGameEntry> games;
    QStringList libraries = steamLibraryFolders(steamPath);
    libraries.removeDuplicates(); // Steam's own folder is usually named in the file too
    for (const QString &library : libraries) {
        const QString apps = library + QStringLiteral("/steamapps/");
        // Unsorted: within a library the games come in the order the directory gives them.
        const QStringList manifests = QDir(apps).entryList({QStringLiteral("appmanifest_*.acf")},
                                                           QDir::Files, QDir::Unsorted);
        for (const QString &fileName : manifests) {
            const QString text = kelto::platform::readSteamFile(apps + fileName);
            SteamGameEntry entry;
            entry.appId = manifestName.match(fileName).captured(1);
            entry.name = quotedValue(text, QStringLiteral("name"));
            entry.installDir = apps + QStringLiteral("common/") + quotedValue(text, QStringLiteral("installdir"));
            // A game is named by its name on the home page: one without a
            // name (or without an id to launch) cannot be shown.
            if (entry.name.isEmpty() || entry.appId.isEmpty())
                continue;
            if (entry.appId == QLatin1String("228980")
                || entry.name == QLatin1String("Steamworks Common Redistributables"))
                continue;
            games << entry;
        }
    }
    return games;
}

QString steamCoverPath(const QString &steamPath, const QString &appId)
{
    const QString folder = QStringLiteral("%1/appcache/librarycache/%2").arg(steamPath, appId);
    // Tried in order of preference, before the slower search through the subfolders.
    for (const QString &name : {QStringLiteral("library_600x900.jpg"), QStringLiteral("library_capsule.jpg")}) {
        const QString candidate = folder + QLatin1Char('/') + name;
        // The picture is decoded on the GUI thread: a FIFO or a device
        // under that name would stall it.
        if (QFileInfo(candidate).isFile())
            return candidate;
    }
    return findCoverInFolder(folder);
}

QString findCoverInFolder(const QString &folder)
{
    // The wildcards also accept names with something around the core, such as
    // en_library_600x900_2x.jpg. The first hit in directory order is returned.
    QDirIterator it(folder,
                    {QStringLiteral("*library_600x900*.jpg"), QStringLiteral("*library_600x900*.png"),
                     QStringLiteral("library_capsule.jpg")},
                    QDir::Files, QDirIterator::Subdirectories);
    return it.hasNext() ? it.next() : QString();
}

} // namespace kelto::games

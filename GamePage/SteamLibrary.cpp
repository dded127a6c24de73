/*
 * Locates a game's manifest in two steps: steamLibraryFolders turns the Steam path into a list of
 * folders, and findSteamManifest probes that list in order. Both match regular expressions on the
 * text instead of parsing the format; only the folder search also tracks brace depth. Files are
 * read again on each call, so nothing found earlier is remembered.
 */
#include "GamePage/SteamLibrary.h"

#include "platform/SteamPaths.h"

#include <QRegularExpression>

namespace kelto::games {

QStringList steamLibraryFolders(const QString &steamPath)
{
    using kelto::platform::kMaxSteamFileNesting;
    const QString file = steamPath + QStringLiteral("/steamapps/libraryfolders.vdf");
    const QString text = kelto::platform::readSteamFile(file);
    static const QRegularExpression pathLine(QStringLiteral("\"path\"\\s+\"(.+)\""));
    // The older layout: "1" "<folder>" directly inside the outer block. The
    // current layout has numbered app sizes deeper down, which are no folders.
    static const QRegularExpression numberedLine(QStringLiteral("^\\s*\"\\d+\"\\s+\"(.+)\""));
    QStringList folders{steamPath};
    // Braces open before the current line. An old-style "1" "/games" sits at depth 1 and is taken;
    // an app size inside "libraryfolders", a numbered block and "apps" sits at depth 3 and is
    // passed over.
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
        depth += line.count(QLatin1Char('{')) - line.count(QLatin1Char('}'));
        // No Steam file nests this deep: the whole file is not trusted.
        if (depth > kMaxSteamFileNesting) {
            kelto::platform::logSkippedSteamFile(file, QStringLiteral("nested deeper than %1").arg(kMaxSteamFileNesting));
            // Folders collected so far are given up too.
            return {steamPath};
        }
    }
    return folders;
}

namespace {
bool manifestNamesGame(const QString &path)
{
    static const QRegularExpression appIdLine(QStringLiteral("\"appid\"\\s+\"\\d+\""),
                                              QRegularExpression::CaseInsensitiveOption);
    // The name needs at least one character, so an empty name does not count, and empty text
    // matches neither pattern. The search then moves on to the next folder.
    static const QRegularExpression nameLine(QStringLiteral("\"name\"\\s+\"[^\"]+\""),
                                             QRegularExpression::CaseInsensitiveOption);
    const QString text = kelto::platform::readSteamFile(path);
    return appIdLine.match(text).hasMatch() && nameLine.match(text).hasMatch();
}
} // namespace

QString findSteamManifest(const QStringList &libraryFolders, uint appId)
{
    for (const QString &folder : libraryFolders) {
        const QString manifest = folder + QStringLiteral("/steamapps/appmanifest_%1.acf").arg(appId);
        if (manifestNamesGame(manifest))
            return manifest;
    }
    return {};
}

} // namespace kelto::games

#include "GamePage/SteamLibrary.h"

#include <QFile>
#include <QRegularExpression>
#include <QTextStream>

namespace kelto::games {

QStringList steamLibraryFolders(const QString &steamPath)
{
    QStringList folders{steamPath};
    QFile file(steamPath + QStringLiteral("/steamapps/libraryfolders.vdf"));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return folders;
    static const QRegularExpression pathLine(QStringLiteral("\"path\"\\s+\"(.+)\""));
    // The older layout: "1" "<folder>" directly inside the outer block. The
    // current layout has numbered app sizes deeper down, which are no folders.
    static const QRegularExpression numberedLine(QStringLiteral("^\\s*\"\\d+\"\\s+\"(.+)\""));
    QTextStream stream(&file);
    int depth = 0;
    while (!stream.atEnd()) {
        const QString line = stream.readLine();
        const QRegularExpressionMatch path = pathLine.match(line);
        if (path.hasMatch()) {
            folders << path.captured(1);
        } else if (depth == 1) {
            const QRegularExpressionMatch numbered = numberedLine.match(line);
            if (numbered.hasMatch())
                folders << numbered.captured(1);
        }
        depth += line.count(QLatin1Char('{')) - line.count(QLatin1Char('}'));
    }
    return folders;
}

namespace {
bool manifestNamesGame(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    static const QRegularExpression appIdLine(QStringLiteral("\"appid\"\\s+\"\\d+\""),
                                              QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression nameLine(QStringLiteral("\"name\"\\s+\"[^\"]+\""),
                                             QRegularExpression::CaseInsensitiveOption);
    const QString text = QString::fromUtf8(file.readAll());
    return appIdLine.match(text).hasMatch() && nameLine.match(text).hasMatch();
}
} // namespace

QString findSteamManifest(const QStringList &libraryFolders, uint appId)
{
    for (const QString &folder : libraryFolders) {
        const QString manifest = folder + QStringLiteral("/steamapps/appmanifest_%1.acf").arg(appId);
        if (QFile::exists(manifest) && manifestNamesGame(manifest))
            return manifest;
    }
    return {};
}

} // namespace kelto::games

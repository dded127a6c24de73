/*
 * Builds the game catalogue's constant tables at program start and answers lookups by searching a
 * path for a game key. The image tables are derived from the key list, so a new key automatically
 * gets its tile and cover paths, while its name, Steam id and process image need their own
 * entries.
 */
#include "GamePage/games/FlightGames.h"

namespace kelto::games {

namespace {
const QString kTileFolder = QStringLiteral(":/resource/image/GamePage/GameListWidget/");
const QString kCoverFolder = QStringLiteral("://resource/image/GamePage/GameContentWidget/");

QStringList tileImages()
{
    QStringList images;
    for (const QString &key : kFlightGameKeys)
        images << kTileFolder + QStringLiteral("gameList_%1_4x.png").arg(key);
    return images;
}

QHash<QString, QString> coverImages()
{
    QHash<QString, QString> covers;
    for (const QString &key : kFlightGameKeys)
        covers.insert(key, kCoverFolder + QStringLiteral("CGameCoverWidget_%1_4x.png").arg(key));
    return covers;
}
} // namespace

// Must stay above the image tables and below the folder constants' definitions only in so far as
// both precede those tables: objects in one source file are initialised from top to bottom.
const QStringList kFlightGameKeys = {QStringLiteral("msfs2020"), QStringLiteral("msfs2024"),
                                     QStringLiteral("xplane11"), QStringLiteral("xplane12"),
                                     QStringLiteral("p3d")};

const QHash<QString, QString> kFlightGameNames = {
    {QStringLiteral("msfs2020"), QStringLiteral("MSFS 2020")},
    {QStringLiteral("msfs2024"), QStringLiteral("MSFS 2024")},
    {QStringLiteral("xplane11"), QStringLiteral("X PLANE 11")},
    {QStringLiteral("xplane12"), QStringLiteral("X PLANE 12")},
    {QStringLiteral("p3d"), QStringLiteral("Prepare 3D v5")},
};

// Both X-Plane ids map to the same image name, so a watch by name cannot tell the two versions
// apart.
const QMap<uint, QString> kSteamGameExeTable = {
    {1250410u, QStringLiteral("FlightSimulator.exe")},
    {2537590u, QStringLiteral("FlightSimulator2024.exe")},
    {269950u, QStringLiteral("X-Plane.exe")},
    {2014780u, QStringLiteral("X-Plane.exe")},
    {244210u, QStringLiteral("acs.exe")},
};

// Both X-Plane versions ship a native Linux executable through Steam.
const QMap<uint, QStringList> kSteamNativeExeTable = {
    {269950u, {QStringLiteral("X-Plane-x86_64")}},
    {2014780u, {QStringLiteral("X-Plane-x86_64")}},
};

// Calls tileImages during static initialisation; placed above kFlightGameKeys it would read a list
// not yet constructed.
const QStringList kGameListImages = tileImages();
const QHash<QString, QString> kGameCoverImages = coverImages();

QString gameKeyOfPath(const QString &path)
{
    // A tile path ending in "gameList_xplane12_4x.png" yields "xplane12". No key is part of
    // another, so list order matters only for a path that holds two keys.
    for (const QString &key : kFlightGameKeys) {
        if (path.contains(key))
            return key;
    }
    return {};
}

uint steamAppIdForGame(const QString &path)
{
    // An id listed here also needs a row in kSteamGameExeTable, or the watch started after the
    // launch has no process name to look for.
    static const QList<QPair<QString, uint>> ids = {
        {QStringLiteral("msfs2020"), 1250410u},
        {QStringLiteral("msfs2024"), 2537590u},
        {QStringLiteral("xplane11"), 269950u},
        {QStringLiteral("xplane12"), 2014780u},
    };
    for (const auto &entry : ids) {
        if (path.contains(entry.first))
            return entry.second;
    }
    return 0;
}

QString steamLaunchUrl(uint appId)
{
    return QStringLiteral("steam://rungameid/%1").arg(appId);
}

QString customGamePathKey(const QString &gameKey)
{
    return gameKey + QStringLiteral("_customGamePath");
}

QString steamGamePathKey(const QString &gameKey)
{
    return gameKey + QStringLiteral("_steamGamePath");
}

} // namespace kelto::games

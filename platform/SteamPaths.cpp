#include "platform/SteamPaths.h"

#include "platform/TestOverride.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

namespace kelto::platform {

namespace {

TestOverride<QString> g_home;

// The tokens of Valve's text key-value format: quoted strings (with "\"
// escapes) and braces; "//" comments run to the end of the line.
QStringList vdfTokens(const QString &text)
{
    QStringList tokens;
    const int n = text.size();
    for (int i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('{') || c == QLatin1Char('}')) {
            tokens << QString(c);
        } else if (c == QLatin1Char('/') && i + 1 < n && text.at(i + 1) == QLatin1Char('/')) {
            while (i < n && text.at(i) != QLatin1Char('\n'))
                ++i;
        } else if (c == QLatin1Char('"')) {
            QString token;
            for (++i; i < n && text.at(i) != QLatin1Char('"'); ++i) {
                if (text.at(i) == QLatin1Char('\\') && i + 1 < n)
                    ++i;
                token += text.at(i);
            }
            tokens << token;
        }
    }
    return tokens;
}

} // namespace

QString steamPathFromRegistryFile(const QString &registryVdfPath)
{
    QFile file(registryVdfPath);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    // Registry > HKCU > Software > Valve > Steam > SteamPath. Steam has
    // written the key names in more than one letter case.
    const QStringList wanted = {QStringLiteral("Registry"), QStringLiteral("HKCU"),
                                QStringLiteral("Software"), QStringLiteral("Valve"),
                                QStringLiteral("Steam"), QStringLiteral("SteamPath")};
    const QStringList tokens = vdfTokens(QString::fromUtf8(file.readAll()));
    QStringList path; // keys of the open blocks
    for (int i = 0; i < tokens.size(); ++i) {
        const QString &token = tokens.at(i);
        if (token == QLatin1String("}")) {
            if (!path.isEmpty())
                path.removeLast();
            continue;
        }
        if (token == QLatin1String("{") || i + 1 >= tokens.size())
            continue;
        const QString &next = tokens.at(i + 1);
        if (next == QLatin1String("{")) {
            path << token;
            ++i;
            continue;
        }
        if (next == QLatin1String("}"))
            continue;
        // A key with its value.
        if (path.size() == wanted.size() - 1 && token.compare(wanted.last(), Qt::CaseInsensitive) == 0) {
            bool match = true;
            for (int k = 0; k < path.size() && match; ++k)
                match = path.at(k).compare(wanted.at(k), Qt::CaseInsensitive) == 0;
            if (match)
                return next;
        }
        ++i;
    }
    return {};
}

QString steamInstallPath()
{
    const QString home = g_home.valueOr(QDir::homePath());
    const QString registered = steamPathFromRegistryFile(home + QStringLiteral("/.steam/registry.vdf"));
    if (!registered.isEmpty() && QFileInfo(registered).isDir())
        return registered;
    const QStringList candidates = {
        home + QStringLiteral("/.steam/steam"),
        home + QStringLiteral("/.local/share/Steam"),
        home + QStringLiteral("/.var/app/com.valvesoftware.Steam/.local/share/Steam"),
    };
    for (const QString &candidate : candidates) {
        if (QFileInfo(candidate).isDir())
            return candidate;
    }
    return {};
}

void setSteamHomeForTesting(const QString &home)
{
    g_home.set(home);
}

} // namespace kelto::platform

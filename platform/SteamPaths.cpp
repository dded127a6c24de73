/*
 * Finds the Steam folder by reading Steam's registry file and, failing that, by probing the usual
 * install places. The file's text goes through VdfTokenizer, and steamPathFromRegistryFile follows
 * the tokens with a stack of open block names until the wanted key turns up under the right
 * parents. The bounds on size and nesting limit the work a strange file can cause, and files
 * skipped for that are logged through a list shared by the whole process.
 */
#include "platform/SteamPaths.h"

#include "platform/RegularFile.h"
#include "platform/TestOverride.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QSet>
#include <QStringList>

namespace kelto::platform {

namespace {

TestOverride<QString> g_home;

// Valve's text key-value format, one token at a time: quoted strings (with
// "\" escapes) and braces; "//" comments run to the end of the line, and
// anything else between tokens is skipped.
class VdfTokenizer
{
public:
    enum class Kind { Open, Close, String, End };
    struct Token
    {
        Kind kind = Kind::End;
        QString text;
    };

    explicit VdfTokenizer(const QString &text)
        : m_text(text)
    {
    }

    // Returns the next token and moves past it. At the end of the text it returns End, and does so
    // again on each further call.
    Token next()
    {
        const int n = m_text.size();
        for (; m_at < n; ++m_at) {
            const QChar c = m_text.at(m_at);
            if (c == QLatin1Char('{') || c == QLatin1Char('}')) {
                ++m_at;
                return {c == QLatin1Char('{') ? Kind::Open : Kind::Close, QString()};
            }
            if (c == QLatin1Char('/') && m_at + 1 < n && m_text.at(m_at + 1) == QLatin1Char('/')) {
                // Stops on the last character before the line break; the outer loop's own step
                // then moves on to the break.
                while (m_at + 1 < n && m_text.at(m_at + 1) != QLatin1Char('\n'))
                    ++m_at;
            } else if (c == QLatin1Char('"')) {
                Token token{Kind::String, QString()};
                for (++m_at; m_at < n && m_text.at(m_at) != QLatin1Char('"'); ++m_at) {
                    if (m_text.at(m_at) == QLatin1Char('\\') && m_at + 1 < n)
                        ++m_at;
                    token.text += m_text.at(m_at);
                }
                // Steps over the closing quote. After an unterminated string this lands one past
                // the end, which the "m_at < n" tests still treat as the end.
                ++m_at;
                return token;
            }
        }
        return {};
    }

private:
    // A reference, not a copy: the text must outlive the tokenizer, so a temporary must not be
    // passed in.
    const QString &m_text;
    int m_at = 0;
};

} // namespace

void logSkippedSteamFile(const QString &path, const QString &reason)
{
    static QMutex mutex;
    static QSet<QString> logged;
    {
        // The lock covers just the set, so no thread waits while another writes its log line. The
        // path alone is the key: a second reason for the same file is not logged.
        QMutexLocker lock(&mutex);
        if (logged.contains(path))
            return;
        logged.insert(path);
    }
    qWarning().noquote() << "[Steam] 跳过文件" << path << ":" << reason;
}

QString readSteamFile(const QString &path)
{
    const RegularFileRead read = readRegularFile(path, kMaxSteamFileBytes);
    if (!read.ok() && read.outcome != RegularFileRead::Outcome::Missing)
        logSkippedSteamFile(path, read.reason);
    return QString::fromUtf8(read.bytes);
}

QString steamPathFromRegistryFile(const QString &registryVdfPath)
{
    using Kind = VdfTokenizer::Kind;
    // Registry > HKCU > Software > Valve > Steam > SteamPath. Steam has
    // written the key names in more than one letter case.
    const QStringList wanted = {QStringLiteral("Registry"), QStringLiteral("HKCU"),
                                QStringLiteral("Software"), QStringLiteral("Valve"),
                                QStringLiteral("Steam"), QStringLiteral("SteamPath")};
    const QString text = readSteamFile(registryVdfPath);
    VdfTokenizer tokens(text);
    QStringList path; // keys of the open blocks
    VdfTokenizer::Token token = tokens.next();
    while (token.kind != Kind::End) {
        // A surplus closing brace is ignored, since removing from an empty list is not allowed.
        if (token.kind == Kind::Close) {
            if (!path.isEmpty())
                path.removeLast();
            token = tokens.next();
            continue;
        }
        if (token.kind == Kind::Open) { // a block without a key
            token = tokens.next();
            continue;
        }
        // What follows a string decides its role: an opening brace makes it a block name, another
        // string makes it a key with a value.
        const VdfTokenizer::Token next = tokens.next();
        if (next.kind == Kind::Open) {
            path << token.text;
            if (path.size() > kMaxSteamFileNesting) {
                logSkippedSteamFile(registryVdfPath, QStringLiteral("nested deeper than %1").arg(kMaxSteamFileNesting));
                return {};
            }
            token = tokens.next();
            continue;
        }
        // The token already read is handed to the next round instead of being dropped; if it is a
        // closing brace, losing it would leave the block open and shift the depth of all that
        // follows.
        if (next.kind != Kind::String) { // a key without a value
            token = next;
            continue;
        }
        // A key with its value.
        if (path.size() == wanted.size() - 1 && token.text.compare(wanted.last(), Qt::CaseInsensitive) == 0) {
            bool match = true;
            for (int k = 0; k < path.size() && match; ++k)
                match = path.at(k).compare(wanted.at(k), Qt::CaseInsensitive) == 0;
            if (match)
                return next.text;
        }
        token = tokens.next();
    }
    return {};
}

QString steamInstallPath()
{
    const QString home = g_home.valueOr(QDir::homePath());
    const QString registered = steamPathFromRegistryFile(home + QStringLiteral("/.steam/registry.vdf"));
    // The registry value can outlive the folder it names, so a stale one falls through to the
    // candidates.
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

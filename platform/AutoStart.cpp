/*
 * Writes, reads and removes a user's autostart entry, a .desktop file in the autostart folder of
 * the user's configuration. The Exec line carries two layers of escaping: execLine quotes each
 * argument, then escapeValue escapes the joined line as a desktop entry value. Reading must undo
 * them in reverse order, unescapeValue first and splitExecLine second. Nothing is cached, so each
 * call works on the file as it is at that moment.
 */
#include "platform/AutoStart.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTextStream>

namespace kelto::platform {

namespace {
// Characters that force an Exec argument into double quotes, and the ones
// that need a backslash inside them (the rules of desktop entry files).
const QString kNeedsQuotes = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
const QString kEscapedInQuotes = QStringLiteral("\"`$\\");

// The string escapes of a desktop entry value: "\\" first, so a backslash
// that an Exec quoting added survives the value's own unescaping.
QString escapeValue(QString value)
{
    value.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    value.replace(QLatin1Char('\n'), QLatin1String("\\n"));
    value.replace(QLatin1Char('\t'), QLatin1String("\\t"));
    value.replace(QLatin1Char('\r'), QLatin1String("\\r"));
    return value;
}

// Works in one pass from the left, so an escaped backslash followed by "n" gives a backslash and
// an "n", not a line break; a chain of replacements could confuse the two. Unknown escapes and a
// lone backslash at the end are kept as they are.
QString unescapeValue(const QString &value)
{
    QString out;
    for (int i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        if (c != QLatin1Char('\\') || i + 1 == value.size()) {
            out += c;
            continue;
        }
        const QChar next = value.at(++i);
        switch (next.unicode()) {
        case 's': out += QLatin1Char(' '); break;
        case 'n': out += QLatin1Char('\n'); break;
        case 't': out += QLatin1Char('\t'); break;
        case 'r': out += QLatin1Char('\r'); break;
        case '\\': out += QLatin1Char('\\'); break;
        default: out += QLatin1Char('\\'); out += next; break;
        }
    }
    return out;
}

QString quoteArgument(const QString &argument)
{
    QString quoted = argument;
    // A single % would start a field code in an Exec line, so it is doubled.
    quoted.replace(QLatin1Char('%'), QLatin1String("%%"));
    // An empty argument is written as a pair of quotes, otherwise it would vanish between the
    // spaces.
    bool needsQuotes = quoted.isEmpty();
    for (const QChar c : quoted)
        needsQuotes = needsQuotes || kNeedsQuotes.contains(c);
    if (!needsQuotes)
        return quoted;
    QString out = QStringLiteral("\"");
    for (const QChar c : quoted) {
        // For example the argument a b$ becomes "a b\$", and escapeValue later doubles that
        // backslash in the file.
        if (kEscapedInQuotes.contains(c))
            out += QLatin1Char('\\');
        out += c;
    }
    return out + QLatin1Char('"');
}

// key=value lines of the [Desktop Entry] group.
QMap<QString, QString> readDesktopGroup(const QString &path)
{
    QMap<QString, QString> entries;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return entries;
    QTextStream in(&file);
    in.setCodec("UTF-8");
    bool inGroup = false;
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            // Any other group header switches reading off, so keys of further groups cannot mix
            // with these.
            inGroup = line == QLatin1String("[Desktop Entry]");
            continue;
        }
        const int eq = line.indexOf(QLatin1Char('='));
        // An eq of 0 is a line with an empty key and -1 a line without "="; both are skipped.
        if (!inGroup || line.startsWith(QLatin1Char('#')) || eq <= 0)
            continue;
        const QString key = line.left(eq).trimmed();
        // The first of several equal keys wins.
        if (!entries.contains(key))
            entries.insert(key, line.mid(eq + 1).trimmed());
    }
    return entries;
}
} // namespace

QString autoStartEntryPath(const QString &name)
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
           + QStringLiteral("/autostart/") + name + QStringLiteral(".desktop");
}

QString execLine(const QString &program, const QStringList &arguments)
{
    QStringList parts{quoteArgument(program)};
    for (const QString &argument : arguments)
        parts << quoteArgument(argument);
    return parts.join(QLatin1Char(' '));
}

// Reverses execLine. inArgument is kept apart from current so that a pair of quotes with nothing
// between them still counts as an empty argument. Quoted and unquoted stretches that touch form
// one argument.
QStringList splitExecLine(const QString &exec)
{
    QStringList parts;
    QString current;
    bool inArgument = false;
    bool inQuotes = false;
    for (int i = 0; i < exec.size(); ++i) {
        const QChar c = exec.at(i);
        if (inQuotes) {
            // Inside quotes a backslash is dropped only before one of the four characters
            // quoteArgument escapes; before others it is kept as text.
            if (c == QLatin1Char('\\') && i + 1 < exec.size() && kEscapedInQuotes.contains(exec.at(i + 1))) {
                current += exec.at(++i);
            } else if (c == QLatin1Char('"')) {
                inQuotes = false;
            } else {
                current += c;
            }
        } else if (c == QLatin1Char('"')) {
            inQuotes = true;
            inArgument = true;
        } else if (c == QLatin1Char(' ') || c == QLatin1Char('\t')) {
            if (inArgument)
                parts << current;
            current.clear();
            inArgument = false;
        } else {
            current += c;
            inArgument = true;
        }
    }
    // An unclosed quote makes the whole line invalid, so no partial argument list is returned.
    if (inQuotes)
        return {};
    if (inArgument)
        parts << current;
    // Done after splitting, on each finished argument.
    for (QString &part : parts)
        part.replace(QLatin1String("%%"), QLatin1String("%"));
    return parts;
}

bool registerAutoStart(const QString &name, const QString &program, const QStringList &arguments,
                       QString *error)
{
    const QString path = autoStartEntryPath(name);
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
        if (error)
            *error = QStringLiteral("cannot create the folder of %1").arg(path);
        return false;
    }
    // QSaveFile writes to a temporary file and replaces the entry only in commit(), so an early
    // failure leaves an existing entry as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    QTextStream out(&file);
    out.setCodec("UTF-8");
    out << "[Desktop Entry]\n"
        << "Type=Application\n"
        << "Name=" << escapeValue(name) << "\n"
        << "Exec=" << escapeValue(execLine(program, arguments)) << "\n"
        << "Terminal=false\n"
        << "X-GNOME-Autostart-enabled=true\n";
    // The stream has its own buffer, which must reach the file before commit().
    out.flush();
    if (!file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

bool removeAutoStart(const QString &name, QString *error)
{
    QFile file(autoStartEntryPath(name));
    // A missing entry counts as a failure with its own text, not as already removed.
    if (!file.exists()) {
        if (error)
            *error = QStringLiteral("no autostart entry");
        return false;
    }
    if (!file.remove()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

AutoStartEntry readAutoStart(const QString &name)
{
    AutoStartEntry entry;
    const QString path = autoStartEntryPath(name);
    if (!QFileInfo(path).isFile())
        return entry;
    const QMap<QString, QString> group = readDesktopGroup(path);
    entry.exists = true;
    // Missing keys mean enabled; only the exact lower-case values "true" for Hidden and "false"
    // for the GNOME key switch it off.
    entry.enabled = group.value(QStringLiteral("Hidden")) != QLatin1String("true")
                    && group.value(QStringLiteral("X-GNOME-Autostart-enabled")) != QLatin1String("false");
    QStringList parts = splitExecLine(unescapeValue(group.value(QStringLiteral("Exec"))));
    // With a missing or malformed Exec line, program stays empty although exists is true.
    if (!parts.isEmpty()) {
        entry.program = parts.takeFirst();
        entry.arguments = parts;
    }
    return entry;
}

} // namespace kelto::platform

#pragma once

#include <QString>
#include <QStringList>

// Starting the program when the user logs in: an XDG autostart entry,
// $XDG_CONFIG_HOME/autostart/<name>.desktop, that runs one program with its
// arguments. Only this user's entry is touched.
namespace kelto::platform {

// What an entry says, as read back.
struct AutoStartEntry
{
    bool exists = false;
    bool enabled = false;   // not switched off by Hidden or the desktop's own switch
    QString program;        // the file it runs
    QStringList arguments;  // what follows it
};

QString autoStartEntryPath(const QString &name);

// Writes the entry whole (replacing one of the same name); false, with the
// reason in *error, when it could not be written.
bool registerAutoStart(const QString &name, const QString &program, const QStringList &arguments,
                       QString *error = nullptr);
// False, with the reason in *error, when there was no entry or it stayed.
bool removeAutoStart(const QString &name, QString *error = nullptr);
AutoStartEntry readAutoStart(const QString &name);

// The Exec value of a desktop entry for a program and its arguments, and
// back; an Exec that cannot be split gives an empty list.
QString execLine(const QString &program, const QStringList &arguments);
QStringList splitExecLine(const QString &exec);

} // namespace kelto::platform

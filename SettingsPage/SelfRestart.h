#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// Leaving the running program for a process that takes over: a restart of
// the program itself, or the installer of a new version. The program quits
// only once the new process has started; when it cannot be started, nothing
// quits and the caller hears so. GUI thread only.
namespace kelto::settingspage {

// Starts program detached with arguments in workingDir (empty: the current
// one) and then quits the application. False, logged, when it did not start.
bool startAndQuit(const QString &program, const QStringList &arguments, const QString &workingDir = QString());
// The program's own file started again with arguments.
bool restartProgram(const QStringList &arguments);
QString programFilePath();

// Test seams: the file restarted in place of the program's own (empty: the
// real one), and what quits (null: QCoreApplication::quit).
void setProgramFilePathForTesting(const QString &path);
void setQuitFunctionForTesting(std::function<void()> quit);

} // namespace kelto::settingspage

/*
 * Hands over to a detached process and then ends this one; the order keeps the program running
 * when the start fails. A restart is the same handover with the program's own path, and two
 * file-level overrides can replace that path and the quit step.
 */
#include "SettingsPage/SelfRestart.h"

#include <QCoreApplication>
#include <QProcess>

#include <spdlog/spdlog.h>

namespace kelto::settingspage {

namespace {
QString g_programOverride;
std::function<void()> g_quitOverride;
} // namespace

QString programFilePath()
{
    return g_programOverride.isEmpty() ? QCoreApplication::applicationFilePath() : g_programOverride;
}

bool startAndQuit(const QString &program, const QStringList &arguments, const QString &workingDir)
{
    qint64 pid = 0;
    if (!QProcess::startDetached(program, arguments, workingDir, &pid) || pid <= 0) {
        spdlog::error("[SettingsPage] 新进程启动失败，程序继续运行:{}", program.toStdString());
        return false;
    }
    spdlog::info("[SettingsPage] 新进程已启动(pid {})，程序退出", pid);
    if (g_quitOverride)
        g_quitOverride();
    else
        QCoreApplication::quit();
    // quit() merely asks the event loop to end, so the caller still gets this result and runs on.
    return true;
}

bool restartProgram(const QStringList &arguments)
{
    return startAndQuit(programFilePath(), arguments);
}

void setProgramFilePathForTesting(const QString &path)
{
    g_programOverride = path;
}

void setQuitFunctionForTesting(std::function<void()> quit)
{
    g_quitOverride = std::move(quit);
}

} // namespace kelto::settingspage

#include "core/TelemetryProcessManager.h"

#include "platform/AppPaths.h"
#include "platform/ProcessControl.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTimer>

#include <spdlog/spdlog.h>

#include <algorithm>
#include <cstring>

namespace {
const QString kExecutable = QStringLiteral("KeltoTelemetryProcess");
constexpr int kStartTimeoutMs = 3000;
constexpr int kStopTimeoutMs = 30000;
constexpr int kStaleForcedWaitMs = 2000;
int g_staleWaitMs = 3000;
const char kRule[] = "======================================";

// The log adds its own line end; the piece's own final one would leave a
// bare LF line in a CR LF file.
std::string logText(const QByteArray &piece)
{
    QString text = QString::fromLocal8Bit(piece);
    while (text.endsWith('\n') || text.endsWith('\r'))
        text.chop(1);
    return text.toStdString();
}
} // namespace

int kelto::core::RestartBackoff::nextDelayMs(qint64 uptimeMs)
{
    if (m_lastDelayMs == 0 || uptimeMs >= kHealthyUptimeMs)
        m_lastDelayMs = kFirstDelayMs;
    else
        m_lastDelayMs = std::min(m_lastDelayMs * 2, kMaxDelayMs);
    return m_lastDelayMs;
}

TelemetryProcessManager &TelemetryProcessManager::instance()
{
    static TelemetryProcessManager manager;
    return manager;
}

TelemetryProcessManager::~TelemetryProcessManager()
{
    stop();
}

QString TelemetryProcessManager::executableName()
{
    return kExecutable;
}

QString TelemetryProcessManager::executablePath()
{
    return kelto::platform::applicationDirPath() + QLatin1Char('/') + kExecutable;
}

qint64 TelemetryProcessManager::childProcessId() const
{
    return m_process ? m_process->processId() : 0;
}

bool TelemetryProcessManager::restartPending() const
{
    return m_restartTimer && m_restartTimer->isActive();
}

void TelemetryProcessManager::setStaleWaitForTesting(int ms)
{
    g_staleWaitMs = ms > 0 ? ms : 3000;
}

void TelemetryProcessManager::killStaleProcess()
{
    // Only this user's copies of this installation's own executable: another
    // user's hub, or another installation of the hub (a second test run
    // too), keeps its telemetry.
    const QString path = executablePath();
    if (kelto::platform::findProcessesByExecutable(path).isEmpty()) {
        spdlog::info("[进程] 未检测到旧的 {}，无需关闭", kExecutable.toStdString());
        return;
    }
    kelto::platform::terminateProcessesByExecutable(path, g_staleWaitMs, kStaleForcedWaitMs);
    spdlog::info("[进程] 检测到旧进程，已自动关闭 {}", kExecutable.toStdString());
}

bool TelemetryProcessManager::start()
{
    killStaleProcess();
    if (m_process) {
        m_process->deleteLater();
        m_process = nullptr;
    }

    const QString appDir = kelto::platform::applicationDirPath();
    const QString path = executablePath();
    spdlog::info(kRule);
    spdlog::info("准备启动子进程: {}", path.toStdString());
    spdlog::info("当前程序目录: {}", appDir.toStdString());
    spdlog::info(kRule);
    if (!QFileInfo::exists(path)) {
        spdlog::error("{} 文件不存在，无法启动", kExecutable.toStdString());
        return false;
    }

    auto *process = new QProcess(QCoreApplication::instance());
    m_process = process;
    QObject::connect(process, &QProcess::readyReadStandardError, process, [process] {
        spdlog::error("子进程错误: {}", logText(process->readAllStandardError()));
    });
    QObject::connect(process, &QProcess::readyReadStandardOutput, process, [process] {
        spdlog::info("子进程输出: {}", logText(process->readAllStandardOutput()));
    });
    // Without this the vibration, the screen panel, the trim wheel and the
    // phone dashboard would stay dead for the rest of the session.
    QObject::connect(process, qOverload<int, QProcess::ExitStatus>(&QProcess::finished), process,
                     [this, process](int exitCode, QProcess::ExitStatus status) {
                         onChildEnded(process, exitCode, status);
                     });
    process->setProgram(path);
    process->start(QIODevice::ReadWrite);
    if (process->waitForStarted(kStartTimeoutMs)) {
        m_uptime.start();
        spdlog::info("启动成功！{} 正在运行", kExecutable.toStdString());
        return true;
    }
    spdlog::error("启动失败！原因: {}", process->errorString().toStdString());
    process->deleteLater();
    m_process = nullptr;
    return false;
}

void TelemetryProcessManager::onChildEnded(QProcess *process, int exitCode, QProcess::ExitStatus status)
{
    if (process != m_process)
        return;
    // Qt reports the signal's number as the exit code of a child that crashed.
    if (status == QProcess::CrashExit)
        spdlog::error("{} 异常结束：信号 {} ({})", kExecutable.toStdString(), exitCode, strsignal(exitCode));
    else
        spdlog::error("{} 意外退出：退出码 {}", kExecutable.toStdString(), exitCode);
    const int delayMs = m_backoff.nextDelayMs(m_uptime.isValid() ? m_uptime.elapsed() : 0);
    spdlog::info("{} 将在 {} ms 后重新启动", kExecutable.toStdString(), delayMs);
    process->deleteLater();
    m_process = nullptr;
    if (!m_restartTimer) {
        m_restartTimer = new QTimer(QCoreApplication::instance());
        m_restartTimer->setSingleShot(true);
        QObject::connect(m_restartTimer, &QTimer::timeout, m_restartTimer, [this] { restart(); });
    }
    m_restartTimer->start(delayMs);
}

void TelemetryProcessManager::restart()
{
    if (start())
        return;
    // A start that failed (the file gone, no resources) is tried again later,
    // with the same growing pause as a child that died at once.
    const int delayMs = m_backoff.nextDelayMs(0);
    spdlog::info("{} 将在 {} ms 后重新启动", kExecutable.toStdString(), delayMs);
    m_restartTimer->start(delayMs);
}

void TelemetryProcessManager::stop()
{
    if (m_restartTimer)
        m_restartTimer->stop();
    if (!m_process)
        return;
    spdlog::info("主程序退出，关闭子进程");
    // The end that follows is the one asked for: it must not start a new child.
    QObject::disconnect(m_process, qOverload<int, QProcess::ExitStatus>(&QProcess::finished), nullptr, nullptr);
    m_process->kill();
    m_process->waitForFinished(kStopTimeoutMs);
    m_process->deleteLater();
    m_process = nullptr;
}

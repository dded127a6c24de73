#include "app/SingleInstanceCheck.h"

#include "MainWidget/WakeUpChannel.h"
#include "core/AppConstants.h"

#include <QLocalSocket>
#include <QSharedMemory>
#include <QStandardPaths>
#include <QThread>

#include <spdlog/spdlog.h>

namespace kelto::app {

namespace {
// Whether a live process holds the restart lock. A process that crashed
// leaves its segment behind on this system (where the system frees a named
// segment with its last handle elsewhere); our detach then removes the
// orphan, since nobody else is attached, so a second attach tells a held
// lock from a leftover one.
bool restartLockHeld(QSharedMemory &lock)
{
    if (!lock.attach(QSharedMemory::ReadWrite))
        return false;
    lock.detach();
    if (!lock.attach(QSharedMemory::ReadWrite))
        return false;
    lock.detach();
    return true;
}

bool tryCreateLock(QSharedMemory &lock)
{
    lock.detach();
    return lock.create(1, QSharedMemory::ReadWrite);
}
} // namespace

void useRestartLockKey(QSharedMemory &lock)
{
    lock.setNativeKey(QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation) + "/"
                      + QString::fromLatin1(kRestartLockKey));
}

bool checkSingleInstance(QSharedMemory &restartLock, const QStringList &arguments,
                         const QString &serverName, const SingleInstanceTiming &timing,
                         const std::function<void()> &showRestartingBox)
{
    useRestartLockKey(restartLock);
    restartLock.detach();
    const bool isRestart = arguments.contains(AppConstants::kRestartFlag);

    const bool lockExists = restartLockHeld(restartLock);

    {
        QLocalSocket socket;
        socket.connectToServer(serverName, QIODevice::WriteOnly);
        const bool connected = socket.waitForConnected(timing.connectTimeoutMs);
        if (connected && !isRestart) {
            socket.write(kelto::mainwidget::kWakeUpMessage);
            socket.waitForBytesWritten(timing.writeTimeoutMs);
            spdlog::warn("[Bootstrap] 检测到正常运行主进程，发送唤醒指令完成");
            return false;
        }
        if (connected) {
            spdlog::info("[Bootstrap] 当前存在主进程，本次为重启拉起，允许继续执行");
        } else {
            spdlog::info("[Bootstrap] 未检测到运行中的主进程，允许启动新实例");
            if (!isRestart) {
                if (!lockExists) {
                    spdlog::info("[Bootstrap] 正常模式启动");
                    return true;
                }
                if (showRestartingBox)
                    showRestartingBox();
                spdlog::warn("[Bootstrap] 当前存在重启进程，不允许正常模式启动");
                return false;
            }
        }
    }

    if (lockExists) {
        spdlog::info("[Bootstrap] 检测到遗留重启锁，等待旧进程释放资源");
        for (int attempt = 1; attempt <= timing.oldLockProbes; ++attempt) {
            if (tryCreateLock(restartLock)) {
                spdlog::info("[Bootstrap] 旧重启共享内存销毁成功");
                break;
            }
            spdlog::warn("[Bootstrap] 销毁旧重启锁失败，重试 {} / {}", attempt, timing.oldLockProbes);
            QThread::msleep(static_cast<unsigned long>(timing.oldLockProbeIntervalMs));
        }
    }
    for (int attempt = 1; attempt <= timing.lockAttempts; ++attempt) {
        if (tryCreateLock(restartLock)) {
            spdlog::info("[Bootstrap] 重启模式：重启实例锁创建成功");
            return true;
        }
        QThread::msleep(static_cast<unsigned long>(timing.lockAttemptIntervalMs));
    }
    spdlog::error("[Bootstrap] 多次重试仍无法创建重启共享内存锁");
    return false;
}

} // namespace kelto::app

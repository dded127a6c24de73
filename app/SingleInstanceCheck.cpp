#include "app/SingleInstanceCheck.h"

#include "MainWidget/WakeUpChannel.h"
#include "core/AppConstants.h"
#include "platform/InstanceLock.h"

#include <QElapsedTimer>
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

void sleepMs(int ms)
{
    QThread::msleep(static_cast<unsigned long>(ms));
}

// Connects to the running instance; without `restart`, wakes it. True when
// it answered.
bool reachRunningInstance(const QString &serverName, const SingleInstanceTiming &timing, bool restart)
{
    QLocalSocket socket;
    socket.connectToServer(serverName, QIODevice::WriteOnly);
    if (!socket.waitForConnected(timing.connectTimeoutMs))
        return false;
    if (!restart) {
        socket.write(kelto::mainwidget::kWakeUpMessage);
        socket.waitForBytesWritten(timing.writeTimeoutMs);
        spdlog::warn("[Bootstrap] 检测到正常运行主进程，发送唤醒指令完成");
    }
    return true;
}

// A normal start that found the instance lock taken: the holder runs, or is
// still starting (its wake-up server is not up yet), or is ending. Wakes the
// holder as soon as it answers; goes on (true) only when the holder ended
// and the lock could be taken after all.
bool waitForHolder(kelto::platform::InstanceLock &instanceLock, const QString &serverName,
                   const SingleInstanceTiming &timing)
{
    spdlog::info("[Bootstrap] 单实例锁已被占用，等待运行中的主进程响应唤醒");
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        if (reachRunningInstance(serverName, timing, false))
            return false;
        if (instanceLock.tryLock() == kelto::platform::InstanceLock::Result::Held) {
            spdlog::info("[Bootstrap] 原主进程已退出，取得单实例锁");
            return true;
        }
        if (waited.elapsed() >= timing.wakeUpRetryMs)
            break;
        sleepMs(timing.wakeUpRetryIntervalMs);
    }
    spdlog::error("[Bootstrap] 持有单实例锁的主进程 {} 毫秒内未响应唤醒，本次启动退出", timing.wakeUpRetryMs);
    return false;
}
} // namespace

void useRestartLockKey(QSharedMemory &lock)
{
    lock.setNativeKey(QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation) + "/"
                      + QString::fromLatin1(kRestartLockKey));
}

QString instanceLockPath()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    return folder.isEmpty() ? QString() : folder + "/" + QString::fromLatin1(kInstanceLockFileName);
}

namespace {
bool check(kelto::platform::InstanceLock &instanceLock, QSharedMemory &restartLock, const QStringList &arguments,
           const QString &serverName, const SingleInstanceTiming &timing,
           const std::function<void()> &showRestartingBox)
{
    using kelto::platform::InstanceLock;
    const bool isRestart = arguments.contains(AppConstants::kRestartFlag);
    switch (instanceLock.tryLock()) {
    case InstanceLock::Result::Held:
        break;
    case InstanceLock::Result::Busy:
        if (isRestart)
            spdlog::info("[Bootstrap] 重启拉起：旧进程仍持有单实例锁，待其退出后接管");
        else if (!waitForHolder(instanceLock, serverName, timing))
            return false;
        break;
    case InstanceLock::Result::Failed:
        // Without the lock the checks below still stand, as they did alone.
        spdlog::warn("[Bootstrap] 单实例锁不可用（{}），仅按唤醒服务与重启锁校验",
                     instanceLock.errorString().toStdString());
        break;
    }

    useRestartLockKey(restartLock);
    restartLock.detach();
    const bool lockExists = restartLockHeld(restartLock);

    {
        const bool connected = reachRunningInstance(serverName, timing, isRestart);
        if (connected && !isRestart)
            return false;
        if (connected) {
            spdlog::info("[Bootstrap] 当前存在主进程，本次为重启拉起，允许继续执行");
        } else {
            spdlog::info("[Bootstrap] 未检测到运行中的主进程，允许启动新实例");
            if (!isRestart) {
                if (!lockExists) {
                    spdlog::info("[Bootstrap] 正常模式启动");
                    return true;
                }
                // Not held while the box waits for the user: the restarted
                // program takes the lock over meanwhile.
                instanceLock.unlock();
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
            sleepMs(timing.oldLockProbeIntervalMs);
        }
    }
    for (int attempt = 1; attempt <= timing.lockAttempts; ++attempt) {
        if (tryCreateLock(restartLock)) {
            spdlog::info("[Bootstrap] 重启模式：重启实例锁创建成功");
            return true;
        }
        sleepMs(timing.lockAttemptIntervalMs);
    }
    spdlog::error("[Bootstrap] 多次重试仍无法创建重启共享内存锁");
    return false;
}
} // namespace

bool checkSingleInstance(kelto::platform::InstanceLock &instanceLock, QSharedMemory &restartLock,
                         const QStringList &arguments, const QString &serverName,
                         const SingleInstanceTiming &timing, const std::function<void()> &showRestartingBox)
{
    const bool goOn = check(instanceLock, restartLock, arguments, serverName, timing, showRestartingBox);
    // A start that ends lets the lock go at once, not when its process is gone.
    if (!goOn)
        instanceLock.unlock();
    return goOn;
}

} // namespace kelto::app

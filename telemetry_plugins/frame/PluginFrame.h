#pragma once

// What the three telemetry plug-ins and their DeviceManagers do alike: the
// one-time SDK start, the answers to tasks that cannot run, and the scene
// reload command of the two vibration plug-ins.

#include "telemetry_plugins/sdk/SdkTypes.h"

#include <QDebug>
#include <QString>

namespace kelto::telemetry {

// Starts the SDK unless it already runs; a failure leaves it stopped for good
// (nothing calls it again).
template <typename Sdk>
void initSdkOnce(Sdk &sdk, bool &initialized)
{
    if (initialized)
        return;
    if (sdk.initialize() != sdk::Ok) {
        qDebug().noquote() << "DeviceManager::init falied.";
        return;
    }
    initialized = true;
}

inline int taskWithoutSdk()
{
    qWarning().noquote() << "DeviceManager not initialized!";
    return kTaskNotRun;
}

inline int unknownTask()
{
    qWarning().noquote() << "Unknown DeviceTaskType!";
    return kTaskNotRun;
}

// "reloadFFBConfig" reloads the vibration scene; anything else is refused.
// `owner` is the plug-in's word in its log lines ("Strovel", "Orvan").
template <typename MotorController>
bool runMotorCommand(const char *owner, MotorController &controller, const QString &command)
{
    const QString who = QString::fromUtf8(owner);
    if (command != QLatin1String("reloadFFBConfig")) {
        qWarning().noquote() << who + QStringLiteral("插件未知命令:") + command;
        return false;
    }
    qInfo().noquote() << who + QStringLiteral("插件收到重载FFB配置指令");
    const bool result = controller.reloadFFBConfig();
    qInfo().noquote() << who + QStringLiteral("插件重载FFB配置结果:") + (result ? QStringLiteral("true") : QStringLiteral("false"));
    return result;
}

} // namespace kelto::telemetry

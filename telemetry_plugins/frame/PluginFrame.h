#pragma once

// What the three telemetry plug-ins and their DeviceManagers do alike: the
// one-time SDK start, the answers to tasks that cannot run, and the scene
// reload command of the two vibration plug-ins.

#include "telemetry_plugins/sdk/SdkTypes.h"

#include <QDebug>
#include <QString>

namespace kelto::telemetry {

// The SDK a library's DeviceManager owns, with its initialised flag.
template <typename Sdk>
class SdkOwner
{
public:
    // Starts the SDK's device search unless it already runs; a failure leaves
    // it stopped for good (nothing calls it again).
    void init()
    {
        if (m_initialized)
            return;
        if (m_sdk.initialize() != sdk::Ok) {
            qDebug().noquote() << "DeviceManager::init falied.";
            return;
        }
        m_initialized = true;
    }

protected:
    SdkOwner() = default;
    ~SdkOwner() { shutdownSdk(); }

    void shutdownSdk()
    {
        if (m_initialized)
            m_sdk.shutdown();
        m_initialized = false;
    }
    // Whether a task may reach the SDK; logs when it may not.
    bool acceptsTasks() const
    {
        if (!m_initialized)
            qWarning().noquote() << "DeviceManager not initialized!";
        return m_initialized;
    }

    Sdk m_sdk;
    bool m_initialized = false;
};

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

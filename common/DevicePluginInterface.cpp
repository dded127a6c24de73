/*
 * Supplies the shared base of device plug-in root objects, including a default interface version.
 */
#include "common/DevicePluginInterface.h"

DevicePluginInterface::DevicePluginInterface(QObject *parent)
    : QObject(parent)
{
}

DevicePluginInterface::~DevicePluginInterface() = default;

QString DevicePluginInterface::getInterfaceVersion() const
{
    return QStringLiteral("1.0.0");
}

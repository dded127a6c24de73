#pragma once

#include "DevicePage/PluginManager.h"

#include <DevicePluginInterface.h>

// The device plug-in behind a loaded root object, by the interface id cast;
// null for anything that is not a device plug-in.
inline DevicePluginInterface *asDevicePlugin(QObject *object)
{
    return object ? static_cast<DevicePluginInterface *>(
                        object->qt_metacast(PluginManager::kInterfaceId))
                  : nullptr;
}

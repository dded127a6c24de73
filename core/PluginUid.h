#pragma once

#include <QString>

// The naming rule of device plug-ins that the update check and the device
// side share: a plug-in is named by a dotted uid; its file name is the uid
// with every "." replaced by "_". A uid that is empty or contains "/", "\"
// or ".." could name a place outside its folder and is refused: every
// function here gives an empty name for it. Where the files lie is the
// device layer's (DevicePage/devices/PluginFiles.h).
namespace kelto::utils {

bool isSafePluginUid(const QString &uid);
QString pluginFileBaseName(const QString &uid); // "." -> "_"
QString pluginDllFileName(const QString &uid);  // base name + ".so"

} // namespace kelto::utils

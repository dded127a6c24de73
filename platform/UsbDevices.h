#pragma once

#include <QString>
#include <QStringList>

namespace kelto::platform {

// Present USB devices, as instance-id strings of the form
// "USB\VID_xxxx&PID_yyyy\<serial or bus path>" (upper-case hex ids), read from
// the kernel's device folder (/sys/bus/usb/devices). Devices whose ids cannot
// be read are left out. An unreadable folder gives an empty list.
QStringList presentUsbInstanceIds();

// The folder walked by presentUsbInstanceIds: /sys/bus/usb/devices unless a
// test set another one.
QString usbDeviceRoot();

// Test seam: walk this folder instead (empty restores the system folder).
// Each sub-folder holding "idVendor" and "idProduct" files counts as a device.
void setUsbDeviceRootForTesting(const QString &root);

} // namespace kelto::platform

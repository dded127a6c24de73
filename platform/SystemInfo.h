#pragma once

#include <QByteArray>
#include <QString>

namespace kelto::platform {

// Machine facts for the analytics client fields, read from the system tree:
// os-release, /sys/class/dmi/id and /sys/class/net. Every read is relative to
// a root folder ("/" normally) so tests can point it at a small fake tree.
struct SystemInfo
{
    QString os;          // PRETTY_NAME of os-release; osType when unknown
    QString osType;      // always "Linux"
    QString brand;       // computer maker, trimmed; empty when unknown
    QString model;       // computer model, trimmed; empty when unknown
    QString networkType; // "wifi", "ethernet" or empty
};

SystemInfo readSystemInfo();

// Test seam: the folder that stands for "/" (empty restores "/").
void setSystemRootForTesting(const QString &root);

// PRETTY_NAME of an os-release text (quotes and escapes removed), or empty.
QString parseOsReleasePrettyName(const QByteArray &content);

// Maker and model as the firmware reports them; the firmware's placeholder
// "To be filled by O.E.M." (any letter case) counts as empty. Not trimmed.
// False when neither could be read.
bool queryComputerProduct(QString &vendor, QString &name);

// Enabled physical adapters in name order: a wireless one gives "wifi" at
// once; otherwise an ethernet one gives "ethernet"; otherwise empty.
QString queryNetworkType();

} // namespace kelto::platform

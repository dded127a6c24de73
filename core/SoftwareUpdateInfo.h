#pragma once

#include <QList>
#include <QMap>
#include <QMetaType>
#include <QString>

// The update of one package (the program or a device plug-in) as the boot
// report announced it.
struct SoftwareUpdateInfo
{
    QString downloadUrl;  // address of the new package
    QString to;           // target version
    QString remark;       // release notes
    QString uid;          // package uid
    QString versionName;  // display name of the new version
    QString signature;    // base64 Ed25519 signature of the file; empty when not announced
};

// One installed package as the boot report tells the IoT service about it.
struct BootReportPackage
{
    QString id;        // package uid
    QString version;   // installed version
    QString type;      // "software" for the program itself, "plugin" otherwise
    QString reserved;  // always empty, but always sent
};

// What the update check sends: who asks and what is installed.
struct BootReportParam
{
    QString clientUuid;
    QList<BootReportPackage> packages;
};

Q_DECLARE_METATYPE(SoftwareUpdateInfo)
Q_DECLARE_METATYPE(BootReportPackage)
Q_DECLARE_METATYPE(BootReportParam)

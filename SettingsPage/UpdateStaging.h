#pragma once

#include "core/SoftwareUpdateInfo.h"

#include <QByteArray>
#include <QString>

// The folder `tmp` of the application directory, where the update dialog
// leaves what it downloaded: per package a file named by the uid rule
// (core/PluginUid.h), a plug-in library for a plug-in and the installer for
// the program, each with its signature beside it ("<file>.sig"), and the
// marker "hasNewVersion" once every download is in. The folder is
// owner-only. GUI thread only.
namespace kelto::settingspage {

QString stagingDirPath();
QString markerPath();
// Empty for an id that cannot serve as a file name.
QString stagedFilePath(const QString &packageId);

// Verifies the downloaded bytes against the record's signature for its id
// and version and stages them through the one signed install; the
// installer is made executable for its owner. False, with the reason in
// *error, when nothing was staged (and no file is left for this package).
bool stagePackage(const SoftwareUpdateInfo &record, const QByteArray &bytes, QString *error = nullptr);
// Whether the staged file of the record still verifies, read back from disk
// right before it is run.
bool verifyStagedPackage(const SoftwareUpdateInfo &record, QString *error = nullptr);
bool writeMarker();
void removeStagingDir();

} // namespace kelto::settingspage

#pragma once

#include "DevicePage/devices/PluginFiles.h"

#include <QString>

// Installs the device plug-ins that the updater staged in `tmp` (marked by
// tmp/hasNewVersion) into devicePlugins/<uid>/, keeping the replaced file as
// "<name>.update.bak". A staged file is installed, with its signature
// "<name>.sig", through the one signed install (DevicePage/devices/PluginFiles.h):
// only when the signature verifies for the uid and the version the updater
// recorded, and never through a link out of the application directory. When
// the copy fails, the backup is put back, so a failed update never leaves no
// plug-in.
class StagedPluginInstaller
{
public:
    using FileWriter = kelto::devicepage::FileWriter;

    explicit StagedPluginInstaller(const QString &appDir);

    // False when at least one staged plug-in could not be installed.
    bool run();

    // Test seam: replaces the writes of the installed file and its signature.
    void setFileWriterForTesting(FileWriter writer) { m_writer = std::move(writer); }

    static QString uidOfStagedFile(const QString &fileName); // base name, "_" -> "."

private:
    bool installOne(const QString &stagedPath);

    QString m_appDir;
    FileWriter m_writer;
};

#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

// Installs the device plug-ins that the updater staged in `tmp` (marked by
// tmp/hasNewVersion) into devicePlugins/<uid>/, keeping the replaced file as
// "<name>.update.bak". A staged file is installed only when its detached
// signature "<name>.sig" verifies against the pinned key; when the copy
// fails, the backup is put back, so a failed update never leaves no plug-in.
class StagedPluginInstaller
{
public:
    using FileWriter = std::function<bool(const QByteArray &content, const QString &path)>;

    explicit StagedPluginInstaller(const QString &appDir);

    // False when at least one staged plug-in could not be installed.
    bool run();

    // Test seam: replaces the write of the installed file.
    void setFileWriterForTesting(FileWriter writer) { m_writer = std::move(writer); }

    static QString uidOfStagedFile(const QString &fileName); // base name, "_" -> "."

private:
    bool installOne(const QString &stagedPath);

    QString m_appDir;
    FileWriter m_writer;
};

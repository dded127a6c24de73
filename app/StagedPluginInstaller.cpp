/*
 * Moves staged plug-in files into their own folders under the application directory at start-up.
 * The run goes ahead only when the staging folder, the marker file and at least one matching file
 * exist; otherwise it counts as a success with nothing to do. Each file then passes through the
 * same sequence: derive the uid from its name, verify, set the old file aside, write the new one,
 * and either delete the staged copy or restore the old file.
 */
#include "app/StagedPluginInstaller.h"

#include "DevicePage/devices/PluginFiles.h"
#include "core/AppConstants.h"
#include "core/CommonUtils.h"
#include "core/PluginUid.h"
#include "platform/AppPaths.h"
#include "platform/SignatureVerifier.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <spdlog/spdlog.h>

namespace {
const QString kPluginFolder = QStringLiteral("devicePlugins");
const QString kPluginPattern = QStringLiteral("*.so");
const QString kBackupSuffix = QStringLiteral(".update.bak");
} // namespace

StagedPluginInstaller::StagedPluginInstaller(const QString &appDir)
    : m_appDir(appDir)
{
}

QString StagedPluginInstaller::uidOfStagedFile(const QString &fileName)
{
    // Only the part before the first dot counts: "kelto_cam.v2.so" gives "kelto.cam".
    return fileName.section('.', 0, 0).replace('_', '.');
}

bool StagedPluginInstaller::run()
{
    spdlog::info("[Bootstrap] copyPluginOnStartup start");
    const QDir staging(m_appDir + "/" + AppConstants::kStagingFolder);
    if (!staging.exists()) {
        spdlog::info("[Bootstrap] tmp目录不存在，跳过插件更新");
        return true;
    }
    const QString marker = staging.filePath(AppConstants::kUpdateMarkerName);
    if (!QFileInfo::exists(marker)) {
        spdlog::info("[Bootstrap] 无插件更新标记，跳过更新");
        return true;
    }
    const QFileInfoList staged = staging.entryInfoList({kPluginPattern}, QDir::Files, QDir::Unsorted);
    if (staged.isEmpty()) {
        spdlog::warn("[Bootstrap] tmp目录下无待更新插件dll");
        QFile::remove(marker);
        return true;
    }
    bool result = true;
    // One failed file does not stop the others; it only turns the overall result false.
    for (const QFileInfo &file : staged) {
        if (!installOne(file.absoluteFilePath()))
            result = false;
    }
    // Removed after the loop, so a start that is cut short tries the remaining files again next
    // time. It goes even when an install failed: that file stays staged but is not retried until a
    // marker is set again.
    QFile::remove(marker);
    spdlog::info("[Bootstrap] copyPluginOnStartup end");
    return result;
}

bool StagedPluginInstaller::installOne(const QString &stagedPath)
{
    const QString fileName = QFileInfo(stagedPath).fileName();
    const QString uid = uidOfStagedFile(fileName);
    const std::string uidText = uid.toStdString();
    // The uid becomes a folder name below, so it is checked before any path is built from it.
    if (!kelto::utils::isSafePluginUid(uid)) {
        spdlog::warn("[Bootstrap] 插件文件名无效，跳过:{}", fileName.toStdString());
        return false;
    }

    // Downloaded code is installed only with a valid signature for this uid
    // and the version the updater recorded for it, and only into a folder of
    // the application directory that no link leads out of.
    kelto::devicepage::SignedPackage package{
        uid, kelto::utils::packageVersion(uid), kelto::utils::readFileBytes(stagedPath),
        kelto::utils::readFileBytes(stagedPath + kelto::devicepage::kSignatureSuffix)};
    const QString targetDir = m_appDir + "/" + kPluginFolder + "/" + uid;
    QString reason;
    // The target folder is created only after the signature verifies, and a non-empty reason from
    // either step stops the install before the old plug-in is touched.
    if (package.content.isEmpty()) {
        reason = QStringLiteral("the staged file is empty or unreadable");
    } else if (kelto::platform::SignatureVerifier::verifyPackage(package.id, package.version, package.content,
                                                                 package.signature, &reason)) {
        kelto::platform::makeFolderInside(targetDir, m_appDir, &reason);
    }
    if (!reason.isEmpty()) {
        spdlog::error("[Bootstrap] 插件校验失败，拒绝安装:{}（{}）", uidText, reason.toStdString());
        return false;
    }

    const QString target = targetDir + "/" + fileName;
    const QString backup = target + kBackupSuffix;
    bool backedUp = false;
    if (QFileInfo::exists(target)) {
        // QFile::rename does not overwrite, so a backup left by an earlier update has to go first.
        if (QFileInfo::exists(backup))
            QFile::remove(backup);
        if (!QFile::rename(target, backup)) {
            spdlog::warn("[Bootstrap] 旧插件文件被强占用，无法重命名备份:{}", uidText);
            return false;
        }
        backedUp = true;
        spdlog::info("[Bootstrap] 旧插件备份完成 {} -> {}", uidText, backup.toStdString());
    }

    // The install receives the bytes already read and verified above, not the staged path.
    if (kelto::devicepage::installSignedFile(package, target, &reason, m_writer)) {
        spdlog::info("[Bootstrap] 插件替换成功：{}", uidText);
        QFile::remove(stagedPath);
        QFile::remove(stagedPath + kelto::devicepage::kSignatureSuffix);
        return true;
    }
    spdlog::error("[Bootstrap] 插件替换失败：{}（{}）", uidText, reason.toStdString());
    // A partly written target would block the rename that brings the backup back.
    QFile::remove(target);
    if (backedUp) {
        if (QFile::rename(backup, target))
            spdlog::info("[Bootstrap] 已恢复旧插件：{}", uidText);
        else
            spdlog::error("[Bootstrap] 旧插件恢复失败：{}", uidText);
    }
    return false;
}

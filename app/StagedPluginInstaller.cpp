#include "app/StagedPluginInstaller.h"

#include "core/CommonUtils.h"
#include "platform/SignatureVerifier.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <spdlog/spdlog.h>

namespace {
const QString kStagingFolder = QStringLiteral("tmp");
const QString kMarkerName = QStringLiteral("hasNewVersion");
const QString kPluginFolder = QStringLiteral("devicePlugins");
const QString kPluginPattern = QStringLiteral("*.so");
const QString kBackupSuffix = QStringLiteral(".update.bak");
const QString kSignatureSuffix = QStringLiteral(".sig");

bool writeWhole(const QByteArray &content, const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const bool ok = file.write(content) == content.size();
    file.close();
    return ok && file.error() == QFileDevice::NoError;
}
} // namespace

StagedPluginInstaller::StagedPluginInstaller(const QString &appDir)
    : m_appDir(appDir)
    , m_writer(&writeWhole)
{
}

QString StagedPluginInstaller::uidOfStagedFile(const QString &fileName)
{
    return fileName.section('.', 0, 0).replace('_', '.');
}

bool StagedPluginInstaller::run()
{
    spdlog::info("[Bootstrap] copyPluginOnStartup start");
    const QDir staging(m_appDir + "/" + kStagingFolder);
    if (!staging.exists()) {
        spdlog::info("[Bootstrap] tmp目录不存在，跳过插件更新");
        return true;
    }
    const QString marker = staging.filePath(kMarkerName);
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
    for (const QFileInfo &file : staged) {
        if (!installOne(file.absoluteFilePath()))
            result = false;
    }
    QFile::remove(marker);
    spdlog::info("[Bootstrap] copyPluginOnStartup end");
    return result;
}

bool StagedPluginInstaller::installOne(const QString &stagedPath)
{
    const QString fileName = QFileInfo(stagedPath).fileName();
    const QString uid = uidOfStagedFile(fileName);
    const std::string uidText = uid.toStdString();
    if (!kelto::utils::isSafePluginUid(uid)) {
        spdlog::warn("[Bootstrap] 插件文件名无效，跳过:{}", fileName.toStdString());
        return false;
    }

    // Downloaded code is installed only with a valid signature of exactly
    // the bytes that get installed.
    const QByteArray content = kelto::utils::readFileBytes(stagedPath);
    const QByteArray signature = kelto::utils::readFileBytes(stagedPath + kSignatureSuffix);
    QString reason;
    if (content.isEmpty() || signature.isEmpty()
        || !kelto::platform::SignatureVerifier::verify(content, signature, &reason)) {
        if (reason.isEmpty())
            reason = content.isEmpty() ? QStringLiteral("the staged file is empty or unreadable")
                                       : QStringLiteral("no signature file beside it");
        spdlog::error("[Bootstrap] 插件签名校验失败，拒绝安装:{}（{}）", uidText, reason.toStdString());
        return false;
    }

    const QString targetDir = m_appDir + "/" + kPluginFolder + "/" + uid;
    QDir().mkpath(targetDir);
    const QString target = targetDir + "/" + fileName;
    const QString backup = target + kBackupSuffix;
    bool backedUp = false;
    if (QFileInfo::exists(target)) {
        if (QFileInfo::exists(backup))
            QFile::remove(backup);
        if (!QFile::rename(target, backup)) {
            spdlog::warn("[Bootstrap] 旧插件文件被强占用，无法重命名备份:{}", uidText);
            return false;
        }
        backedUp = true;
        spdlog::info("[Bootstrap] 旧插件备份完成 {} -> {}", uidText, backup.toStdString());
    }

    if (m_writer(content, target)) {
        spdlog::info("[Bootstrap] 插件替换成功：{}", uidText);
        QFile::remove(stagedPath);
        QFile::remove(stagedPath + kSignatureSuffix);
        return true;
    }
    spdlog::error("[Bootstrap] 插件替换失败：{}", uidText);
    QFile::remove(target);
    if (backedUp) {
        if (QFile::rename(backup, target))
            spdlog::info("[Bootstrap] 已恢复旧插件：{}", uidText);
        else
            spdlog::error("[Bootstrap] 旧插件恢复失败：{}", uidText);
    }
    return false;
}

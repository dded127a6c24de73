#include "core/CommonUtils.h"

#include "core/ConfigManager.h"
#include "core/SettingsNames.h"
#include "platform/AppPaths.h"
#include "platform/NativeSettings.h"
#include "platform/ProcessControl.h"
#include "platform/RegularFile.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QPixmap>
#include <QSaveFile>
#include <QLocale>
#include <QSaveFile>
#include <QUuid>

namespace kelto::utils {

namespace {

const QString kClientUuidStore = QStringLiteral("Kelto Lumra");
const QString kClientUuidKey = QStringLiteral("clientUUID");

QString newUuidText()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toLower();
}

} // namespace

QString readClientUUID()
{
    kelto::platform::NativeSettings store(kClientUuidStore);
    return store.value(kClientUuidKey, QString()).toString().trimmed();
}

bool writeClientUUID(const QString &uuid)
{
    kelto::platform::NativeSettings store(kClientUuidStore);
    return store.setValue(kClientUuidKey, uuid);
}

QString generateClientUUID()
{
    const QString stored = readClientUUID();
    if (!stored.isEmpty())
        return stored;
    const QString uuid = newUuidText();
    if (writeClientUUID(uuid))
        qDebug() << "generateClientUUID success:" << uuid;
    else
        qWarning() << "generateClientUUID failed to write registry";
    return uuid;
}

QByteArray readFileBytes(const QString &path, qint64 maxBytes)
{
    return kelto::platform::readRegularFile(path, maxBytes).bytes;
}

bool writeFileBytes(const QByteArray &content, const QString &path)
{
    if (content.isEmpty() || path.isEmpty())
        return false;
    // Only a regular file is replaced: a link would send the bytes elsewhere,
    // and a device or FIFO is no file of ours.
    const QFileInfo existing(path);
    if (existing.isSymLink() || (existing.exists() && !existing.isFile()))
        return false;
    if (!QDir().mkpath(existing.absolutePath()))
        return false;
    // Written beside the target and renamed over it: a failed or short write
    // leaves the old file whole, and a library that is loaded is replaced,
    // never truncated in place.
    QSaveFile file(path);
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (file.write(content) != content.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

QString makeUniqueFileName(const QString &path)
{
    const QString name = QFileInfo(path).fileName();
    const QString uuid = QUuid::createUuid().toString(QUuid::WithoutBraces);
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return name + QLatin1Char('_') + uuid;
    return name.left(dot) + QLatin1Char('_') + uuid + name.mid(dot);
}

bool saveResourceImage(const QString &resourcePath, const QString &targetPath)
{
    if (QFileInfo::exists(targetPath)) {
        qDebug() << "文件已存在，跳过保存:" << targetPath;
        return true;
    }
    const QString source = resourcePath.startsWith(QStringLiteral(":/"))
                               ? resourcePath
                               : QStringLiteral(":") + resourcePath;
    bool saved = false;
    QPixmap pixmap;
    QImage image;
    QImageReader reader(source);
    QByteArray targetFormat = QFileInfo(targetPath).suffix().toLower().toLatin1();
    if (targetFormat == "jpg")
        targetFormat = "jpeg";
    if (reader.canRead() && reader.format() == targetFormat) {
        // Already in the target's format: its bytes are the file, no decode
        // and encode again (this runs on every first start).
        QFile resource(source);
        const QByteArray bytes = resource.open(QIODevice::ReadOnly) ? resource.readAll() : QByteArray();
        QDir().mkpath(QFileInfo(targetPath).absolutePath());
        QFile target(targetPath);
        saved = !bytes.isEmpty() && target.open(QIODevice::WriteOnly) && target.write(bytes) == bytes.size();
    } else if (pixmap.load(source)) {
        QDir().mkpath(QFileInfo(targetPath).absolutePath());
        saved = pixmap.save(targetPath);
    } else if (image.load(source)) {
        QDir().mkpath(QFileInfo(targetPath).absolutePath());
        saved = image.save(targetPath);
    } else {
        qDebug() << "无法加载资源图片:" << source;
        return false;
    }
    if (saved)
        qDebug() << "图片已成功保存到:" << targetPath;
    else
        qDebug() << "图片保存失败:" << targetPath;
    return saved;
}

QString packageVersion(const QString &uid)
{
    return ConfigManager::instance()
        ->value(kelto::settings::kAppVersionInfo, kelto::settings::versionNumberKey(uid), QString())
        .toString();
}

QString formatDateTime(const QDateTime &dateTime, const QString &format)
{
    // Month and day names in English whatever the system locale.
    static const QLocale locale(QLocale::English, QLocale::UnitedStates);
    return locale.toString(dateTime, format);
}

bool killProcessByName(const QString &executableName, int waitMs)
{
    if (executableName.isEmpty() || executableName.contains(QLatin1Char('/')))
        return true; // names no file of the application directory: nothing of ours runs it
    return kelto::platform::terminateProcessesByExecutable(
        kelto::platform::applicationDirPath() + QLatin1Char('/') + executableName, waitMs);
}

} // namespace kelto::utils

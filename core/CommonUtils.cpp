#include "core/CommonUtils.h"

#include "core/ConfigManager.h"
#include "core/SettingsNames.h"
#include "platform/AppPaths.h"
#include "platform/NativeSettings.h"
#include "platform/ProcessControl.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QImage>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>
#include <QSaveFile>
#include <QUuid>

namespace kelto::utils {

namespace {

const QString kClientUuidStore = QStringLiteral("Kelto Lumra");
const QString kClientUuidKey = QStringLiteral("clientUUID");
const QString kPluginLibrarySuffix = QStringLiteral(".so");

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

void drawRoundedPixmap(QPainter *painter, const QRect &rect, const QPixmap &pixmap, int radius,
                       bool topLeft, bool topRight, bool bottomLeft, bool bottomRight)
{
    if (!painter)
        return;
    QPainterPath path;
    if (topLeft && topRight && bottomLeft && bottomRight) {
        path.addRoundedRect(rect, radius, radius, Qt::AbsoluteSize);
    } else {
        path.setFillRule(Qt::WindingFill);
        path.addRoundedRect(rect, radius, radius, Qt::AbsoluteSize);
        const int halfW = rect.width() / 2;
        const int halfH = rect.height() / 2;
        // A square quarter over every corner that stays sharp.
        if (!topLeft)
            path.addRect(rect.left(), rect.top(), halfW, halfH);
        if (!topRight)
            path.addRect(rect.left() + halfW, rect.top(), halfW, halfH);
        if (!bottomLeft)
            path.addRect(rect.left(), rect.top() + halfH, halfW, halfH + 1);
        if (!bottomRight)
            path.addRect(rect.left() + halfW, rect.top() + halfH, halfW, halfH + 1);
        path = path.simplified();
    }
    painter->setClipPath(path, Qt::ReplaceClip);
    painter->drawPixmap(rect, pixmap);
    painter->setClipping(false);
}

QString elideText(const QFont &font, int maxWidth, const QString &text)
{
    const QFontMetrics metrics(font);
    const QString ellipsis = QStringLiteral("...");
    const int ellipsisWidth = metrics.horizontalAdvance(ellipsis);
    const int textWidth = metrics.horizontalAdvance(text);
    const int available = qMax(maxWidth - 16, ellipsisWidth);
    if (available >= textWidth)
        return text;
    const int limit = available - ellipsisWidth;
    if (limit <= 0)
        return ellipsis;
    int low = 0;
    int high = text.size();
    int best = 0;
    while (high >= low) {
        const int middle = (low + high) / 2;
        if (metrics.horizontalAdvance(text.left(middle)) > limit) {
            high = middle - 1;
        } else {
            low = middle + 1;
            best = middle;
        }
    }
    return text.left(best) + ellipsis;
}

QByteArray readFileBytes(const QString &path, qint64 maxBytes)
{
    const QFileInfo info(path);
    if (!info.isFile() || (maxBytes >= 0 && info.size() > maxBytes))
        return QByteArray();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    if (maxBytes < 0)
        return file.readAll();
    // A file that grew since it was looked at is still read no further.
    const QByteArray bytes = file.read(maxBytes + 1);
    return bytes.size() > maxBytes ? QByteArray() : bytes;
}

bool writeFileBytes(const QByteArray &content, const QString &path)
{
    if (content.isEmpty() || path.isEmpty())
        return false;
    const QFileInfo info(path);
    // The file is replaced whole or not at all, through a temporary file
    // renamed over it: a failed write (a full disk) leaves the old content.
    // A device or pipe is no file to replace.
    if (info.exists() && !info.isFile())
        return false;
    if (!QDir().mkpath(info.absolutePath()))
        return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (file.write(content) != content.size())
        return false; // not committed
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
    if (pixmap.load(source)) {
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

bool isSafePluginUid(const QString &uid)
{
    return !uid.isEmpty() && !uid.contains(QLatin1Char('/')) && !uid.contains(QLatin1Char('\\'))
           && !uid.contains(QStringLiteral(".."));
}

QString pluginFileBaseName(const QString &uid)
{
    if (!isSafePluginUid(uid))
        return QString();
    QString name = uid;
    return name.replace(QLatin1Char('.'), QLatin1Char('_'));
}

QString pluginDllFileName(const QString &uid)
{
    const QString base = pluginFileBaseName(uid);
    return base.isEmpty() ? QString() : base + kPluginLibrarySuffix;
}

QString pluginDllPath(const QString &uid)
{
    const QString fileName = pluginDllFileName(uid);
    if (fileName.isEmpty())
        return QString();
    return kelto::platform::applicationDirPath() + QStringLiteral("/devicePlugins/") + uid
           + QLatin1Char('/') + fileName;
}

QString pluginCoverFileName(const QString &uid)
{
    const QString base = pluginFileBaseName(uid);
    return base.isEmpty() ? QString() : base + QStringLiteral(".png");
}

bool pluginDllExists(const QString &uid)
{
    const QString path = pluginDllPath(uid);
    return !path.isEmpty() && QFileInfo::exists(path);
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

#include "DevicePage/DevicePage.h"

#include "DevicePage/CDeviceRefreshWidget.h"
#include "DevicePage/CDeviceWidget.h"
#include "DevicePage/DevicePageText.h"
#include "DevicePage/devices/PluginCatalogue.h"
#include "DevicePage/devices/PluginFiles.h"
#include "DevicePage/devices/PluginManager.h"
#include "common/DevicePluginInterface.h"
#include "core/CommonUtils.h"
#include "core/ConfigManager.h"
#include "core/HttpApiHelper.h"
#include "core/Language.h"
#include "core/SettingsNames.h"
#include "platform/AppPaths.h"

#include <QDebug>
#include <QDir>
#include <QSaveFile>

using kelto::var::PluginCache;
using kelto::var::PluginInfo;

namespace {

// Writes a picture whole or not at all: through a temporary file renamed
// over the target, so a short write (a full disk, a size limit) leaves the
// old file, or none, and never a truncated picture.
bool savePicture(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (file.write(bytes) != bytes.size())
        return false; // not committed: nothing replaces the target
    return file.commit();
}

} // namespace

DevicePage::DevicePage(QWidget *parent)
    : QWidget(parent)
{
    qRegisterMetaType<kelto::var::PluginInfo>("kelto::var::PluginInfo");
    qRegisterMetaType<kelto::var::PluginCache>("kelto::var::PluginCache");
    setObjectName("DevicePage");
    resize(1210, 752);
    setFixedSize(1210, 752);
    deviceWidget = new CDeviceWidget(this);
    deviceWidget->setGeometry(0, 0, 1210, 752);
    deviceWidget->show();

    connect(this, &DevicePage::signalShowUI, deviceWidget, &CDeviceWidget::slotOnShowUI);
    connect(deviceWidget, &CDeviceWidget::signalRefresh, this, &DevicePage::slotOnRefresh);
    connect(deviceWidget, &CDeviceWidget::signalGetOriginalImageReplySuccess, this,
            &DevicePage::slotOnGetOriginalImageReplySuccess);
    connect(deviceWidget, &CDeviceWidget::signalShowConnectionGuideWidget, this,
            &DevicePage::slotOnShowConnectionGuideWidget);
    connect(HttpApiHelper::instance(), &HttpApiHelper::signalGetIotUpperTypeListReply, this,
            &DevicePage::slotOnGetIotUpperTypeListReply);

    langCode = kelto::i18n::currentApiCode();
    const QString base = kelto::platform::applicationDirPath() + "/cache/" + langCode;
    thumbnailDir = base + "/thumbnails/";
    originalDir = base + "/originalImages/";
    cacheFile = kelto::settings::catalogueCacheFile(langCode);

    HttpApiHelper::instance()->getIotUpperTypeList(langCode);
}

QList<PluginInfo> DevicePage::pluginListFromJson(const QJsonArray &list)
{
    return kelto::catalogue::pluginListFromJson(list);
}

QJsonArray DevicePage::pluginListToJson(const QList<PluginInfo> &list)
{
    return kelto::catalogue::pluginListToJson(list);
}

void DevicePage::clearImageCaches()
{
    for (const QString &folder : {thumbnailDir, originalDir}) {
        QDir dir(folder);
        if (!dir.exists())
            continue;
        for (const QString &name : dir.entryList({"*.png"}, QDir::Files))
            dir.remove(name);
    }
}

bool DevicePage::loadCache()
{
    const QJsonObject cache = ConfigManager::instance()->readJson(cacheFile);
    if (cache.isEmpty())
        return false;
    version = cache.value("version").toVariant().toLongLong();
    rows = pluginListFromJson(cache.value("list").toArray());
    // The cache names its pictures by path: only regular files of a
    // picture's size are read from it.
    const qint64 maxBytes = HttpApiHelper::kPictureLimits.maxBytes;
    for (PluginInfo &info : rows) {
        if (!info.thumbnailFile.isEmpty())
            info.thumbnailData = kelto::utils::readFileBytes(info.thumbnailFile, maxBytes);
        if (!info.originalFile.isEmpty())
            info.originalData = kelto::utils::readFileBytes(info.originalFile, maxBytes);
    }
    return true;
}

void DevicePage::showFromCache()
{
    if (loadCache()) {
        emit signalShowUI(ShowCachedCatalogue, PluginCache{version, rows});
    } else {
        version = 0;
        rows.clear();
        emit signalShowUI(ShowNothing, PluginCache{});
    }
}

void DevicePage::writeCache()
{
    ConfigManager::instance()->writeJson(
        cacheFile, QJsonObject{{"version", double(version)}, {"list", pluginListToJson(rows)}});
}

void DevicePage::slotOnGetIotUpperTypeListReply(QJsonObject reply)
{
    const kelto::catalogue::CatalogueReply parsed = kelto::catalogue::parseReply(reply);
    if (!parsed.ok) {
        showFromCache();
        return;
    }
    const QJsonObject cache = ConfigManager::instance()->readJson(cacheFile);
    const qint64 cachedVersion = cache.isEmpty() ? 0 : cache.value("version").toVariant().toLongLong();
    if (parsed.latestVersion == cachedVersion) {
        if (!loadCache()) {
            version = 0;
            rows.clear();
        }
        emit signalShowUI(ShowOnlineCatalogue, PluginCache{version, rows});
        return;
    }
    // The old images stay until the new batch has arrived whole, so a
    // failed fetch still shows the cached catalogue with its pictures.
    qDebug() << "检测到插件列表新版本，清空全部图片缓存，重新拉取";
    rows.clear();
    version = parsed.latestVersion;
    QDir().mkpath(thumbnailDir);
    QDir().mkpath(originalDir);
    rows = kelto::catalogue::rowsFromReply(parsed.rows, thumbnailDir, originalDir);
    receivedThumbnails.clear();
    QStringList urls;
    for (const PluginInfo &info : qAsConst(rows))
        urls << info.thumbnailImgUrl;
    connect(HttpApiHelper::instance(), &HttpApiHelper::signalGetThumbnailImageBatchReply, this,
            &DevicePage::slotOnGetThumbnailImageBatchReply, Qt::UniqueConnection);
    HttpApiHelper::instance()->getThumbnailImageBatch(urls);
}

void DevicePage::slotOnGetThumbnailImageBatchReply(bool finished, bool success, int, QByteArray image)
{
    if (!finished) {
        if (success)
            receivedThumbnails << image;
        return;
    }
    if (!success) {
        receivedThumbnails.clear();
        rows.clear();
        showFromCache();
        return;
    }
    clearImageCaches();
    QDir().mkpath(thumbnailDir);
    for (int i = 0; i < rows.size() && i < receivedThumbnails.size(); ++i) {
        PluginInfo &row = rows[i];
        row.thumbnailData = receivedThumbnails.at(i);
        // The cache records only a picture that is on disk whole; the row
        // keeps its bytes for this run.
        if (!savePicture(row.thumbnailFile, row.thumbnailData)) {
            qWarning() << "Failed to save thumbnail for" << row.pluginUID << "to" << row.thumbnailFile;
            row.thumbnailFile.clear();
        }
    }
    writeCache();
    receivedThumbnails.clear();
    emit signalShowUI(ShowOnlineCatalogue, PluginCache{version, rows});
}

void DevicePage::slotOnGetOriginalImageReplySuccess(QString uid, QByteArray image)
{
    const QString name = kelto::devicepage::pluginCoverFileName(uid);
    if (uid.isEmpty() || image.isEmpty() || name.isEmpty())
        return;
    QDir().mkpath(originalDir);
    const QString path = originalDir + name;
    if (!savePicture(path, image)) {
        qWarning() << "Failed to save original image for" << uid << "to" << path;
        return;
    }
    for (PluginInfo &info : rows) {
        if (info.pluginUID == uid) {
            info.originalData = image;
            info.originalFile = path;
            break;
        }
    }
    writeCache();
}

void DevicePage::slotOnRefresh(int type)
{
    if (type != CDeviceRefreshWidget::Panel && type != CDeviceRefreshWidget::Badge)
        return;
    emit signalShowUI(ShowLoading, PluginCache{});
    HttpApiHelper::instance()->getIotUpperTypeList(langCode);
}

void DevicePage::slotOnShowConnectionGuideWidget(QString uid)
{
    guideUidValue = uid;
    deviceWidget->connectPlugin(uid); // a plug-in loaded earlier is used as it is
    auto *plugin = qobject_cast<DevicePluginInterface *>(PluginManager::instance()->pluginInstance(uid));
    if (!plugin)
        return;
    QWidget *guide = plugin->getConnectionGuideWidget();
    if (!guide)
        return; // a plug-in that breaks its contract shows nothing; the list stays
    guideWidget = guide;
    guide->setParent(this);
    guide->setGeometry(0, 0, 1210, 752);
    connect(guide, SIGNAL(signalClose()), this, SLOT(slotOnConnectionGuideWidgetClose()),
            Qt::UniqueConnection);
    guide->show();
    deviceWidget->hide();
}

void DevicePage::slotOnConnectionGuideWidgetClose()
{
    qDebug() << "DevicePage::slotOnConnectionGuideWidgetClose";
    if (guideWidget) {
        guideWidget->hide();
        guideWidget = nullptr;
    }
    guideUidValue.clear();
    deviceWidget->show();
}

QString DevicePage::guideUid() const
{
    return isGuideVisible() ? guideUidValue : QString();
}

bool DevicePage::isGuideVisible() const
{
    // Visible on screen: a guide left open behind another page, or in a
    // window sent to the tray, does not count.
    return guideWidget && guideWidget->isVisible();
}

QList<PluginInfo> DevicePage::connectedPluginInfoList() const
{
    return deviceWidget->connectedPluginInfoList();
}

QString DevicePage::usingUid() const
{
    return deviceWidget->usingUid();
}

void DevicePage::setUsing(const QString &uid)
{
    deviceWidget->setUsing(uid);
}

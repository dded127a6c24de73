#include "DevicePage/DevicePage.h"

#include "DevicePage/CDeviceWidget.h"
#include "DevicePage/DevicePageText.h"
#include "DevicePage/PluginCast.h"
#include "DevicePage/PluginCatalogue.h"
#include "DevicePage/PluginFiles.h"
#include "DevicePage/PluginManager.h"
#include "core/CommonUtils.h"
#include "core/ConfigManager.h"
#include "core/HttpApiHelper.h"
#include "platform/AppPaths.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>

using kelto::var::PluginCache;
using kelto::var::PluginInfo;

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

    langCode = kelto::devicepage::apiLanguageCode();
    const QString base = kelto::platform::applicationDirPath() + "/cache/" + langCode;
    thumbnailDir = base + "/thumbnails/";
    originalDir = base + "/originalImages/";
    cacheFile = "cache/" + langCode + "/pluginCache.json";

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
    for (PluginInfo &info : rows) {
        if (!info.thumbnailFile.isEmpty())
            info.thumbnailData = kelto::utils::readFileBytes(info.thumbnailFile);
        if (!info.originalFile.isEmpty())
            info.originalData = kelto::utils::readFileBytes(info.originalFile);
    }
    return true;
}

void DevicePage::showFromCache()
{
    if (loadCache()) {
        emit signalShowUI(3, PluginCache{version, rows});
    } else {
        version = 0;
        rows.clear();
        emit signalShowUI(2, PluginCache{});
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
        emit signalShowUI(1, PluginCache{version, rows});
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
        rows[i].thumbnailData = receivedThumbnails.at(i);
        QFile file(rows.at(i).thumbnailFile);
        if (file.open(QIODevice::WriteOnly))
            file.write(receivedThumbnails.at(i));
    }
    writeCache();
    receivedThumbnails.clear();
    emit signalShowUI(1, PluginCache{version, rows});
}

void DevicePage::slotOnGetOriginalImageReplySuccess(QString uid, QByteArray image)
{
    const QString name = kelto::devicepage::pluginCoverFileName(uid);
    if (uid.isEmpty() || image.isEmpty() || name.isEmpty())
        return;
    QDir().mkpath(originalDir);
    const QString path = originalDir + name;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        qWarning() << "Failed to save original image for" << uid << "to" << path;
        return;
    }
    file.write(image);
    file.close();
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
    if (type != 2 && type != 3)
        return;
    emit signalShowUI(0, PluginCache{});
    HttpApiHelper::instance()->getIotUpperTypeList(langCode);
}

void DevicePage::slotOnShowConnectionGuideWidget(QString uid)
{
    guideUidValue = uid;
    deviceWidget->connectPlugin(uid); // a plug-in loaded earlier is used as it is
    DevicePluginInterface *plugin = asDevicePlugin(PluginManager::instance()->pluginInstance(uid));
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

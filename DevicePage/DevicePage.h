#pragma once

#include "DevicePage/devices/PluginInfo.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QPointer>
#include <QWidget>

class CDeviceWidget;

// The device page: owns the supported-device catalogue (fetched, filtered,
// cached per language with its images), hosts a plug-in's connection guide
// and answers the main window's questions about connected and in-use devices.
class DevicePage : public QWidget
{
    Q_OBJECT
public:
    // What the device area shows; signalShowUI carries it as an int.
    enum ShowState {
        ShowLoading = 0,
        ShowOnlineCatalogue = 1,
        ShowNothing = 2,          // no catalogue and no cache
        ShowCachedCatalogue = 3,  // no catalogue, but a cache
    };

    explicit DevicePage(QWidget *parent = nullptr);

    QString guideUid() const;
    bool isGuideVisible() const;
    QList<kelto::var::PluginInfo> connectedPluginInfoList() const;
    QString usingUid() const;
    void setUsing(const QString &uid);

    static QList<kelto::var::PluginInfo> pluginListFromJson(const QJsonArray &list);
    static QJsonArray pluginListToJson(const QList<kelto::var::PluginInfo> &list);
    void clearImageCaches();

    CDeviceWidget *body() const { return deviceWidget; }
    QString languageCode() const { return langCode; }
    QString cacheFilePath() const { return cacheFile; } // relative to the application directory
    qint64 catalogueVersion() const { return version; }

signals:
    void signalShowUI(int state, kelto::var::PluginCache cache);

public slots:
    void slotOnGetIotUpperTypeListReply(QJsonObject reply);
    void slotOnGetThumbnailImageBatchReply(bool finished, bool success, int index, QByteArray image);
    void slotOnGetOriginalImageReplySuccess(QString uid, QByteArray image);
    void slotOnRefresh(int type);
    void slotOnShowConnectionGuideWidget(QString uid);
    void slotOnConnectionGuideWidgetClose();

private:
    bool loadCache(); // false when there is no cache
    void showFromCache();
    void writeCache();

    qint64 version = 0;
    QList<kelto::var::PluginInfo> rows;
    QList<QByteArray> receivedThumbnails;
    CDeviceWidget *deviceWidget = nullptr;
    QPointer<QWidget> guideWidget;
    QString guideUidValue;
    QString langCode;
    QString thumbnailDir;
    QString originalDir;
    QString cacheFile;
};

#pragma once

#include "DevicePage/devices/PluginInfo.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>

// The supported-device catalogue of one language: fetched from the maker's
// service, filtered, and cached on disk with its pictures, so a failed fetch
// still shows the last catalogue. Answers through catalogueChanged; the
// device page shows what it tells. GUI thread only.
class DeviceCatalogue : public QObject
{
    Q_OBJECT
public:
    // What the device area shows; catalogueChanged carries it as an int.
    enum ShowState {
        ShowLoading = 0,
        ShowOnlineCatalogue = 1,
        ShowNothing = 2,          // no catalogue and no cache
        ShowCachedCatalogue = 3,  // no catalogue, but a cache
    };

    // The catalogue of the current language.
    explicit DeviceCatalogue(QObject *parent = nullptr);

    // Asks the service for the catalogue; the answer comes as catalogueChanged.
    void fetch();
    // Shows the loading state and asks the service again.
    void refresh();
    void clearImageCaches();

    QString languageCode() const { return m_langCode; }
    QString cacheFilePath() const { return m_cacheFile; } // relative to the application directory
    qint64 version() const { return m_version; }

signals:
    void catalogueChanged(int state, kelto::var::PluginCache cache);

public slots:
    void slotOnGetIotUpperTypeListReply(QJsonObject reply);
    void slotOnGetThumbnailImageBatchReply(bool finished, bool success, int index, QByteArray image);
    void slotOnGetOriginalImageReplySuccess(QString uid, QByteArray image);

private:
    bool loadCache(); // false when there is no cache
    void showFromCache();
    void writeCache();

    qint64 m_version = 0;
    QList<kelto::var::PluginInfo> m_rows;
    QList<QByteArray> m_receivedThumbnails;
    QString m_langCode;
    QString m_thumbnailDir;
    QString m_originalDir;
    QString m_cacheFile;
};

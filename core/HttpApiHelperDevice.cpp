// Device catalogue, plug-in list and file, and the device images.
#include "core/HttpApiHelper.h"

#include <QDebug>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

void HttpApiHelper::getIotUpperTypeList(QString lang)
{
    const QUrl url = buildUrl(resolvedBase(iotBaseUrl()), QStringLiteral("/iot/uppertype/list"), QString(),
                              {{QStringLiteral("lang"), lang}});
    qDebug().noquote() << QStringLiteral("HttpApiHelper::getIotUpperTypeList=") + url.toString(QUrl::RemoveQuery);
    sendParsed(newRequest(url, Headers::Anonymous, false),
               [this](QJsonObject reply) { emit signalGetIotUpperTypeListReply(reply); });
}

void HttpApiHelper::getIotUpperPluginInfo(QString pluginUid, QString lang)
{
    const QUrl url = buildUrl(resolvedBase(iotBaseUrl()), QStringLiteral("/iot/upperplugin/list"), QString(),
                              {{QStringLiteral("pluginuid"), pluginUid}, {QStringLiteral("lang"), lang}});
    sendParsed(newRequest(url, Headers::Anonymous, false),
               [this](QJsonObject reply) { emit signalGetIotUpperPluginInfoReply(reply); });
}

void HttpApiHelper::getIotUpperPluginFile(QString url)
{
    // No address means nothing to download: no request and no signal.
    if (url.isEmpty() || m_closing)
        return;
    QNetworkAccessManager *manager = newManager(kPluginFileLimits);
    connect(manager, &QNetworkAccessManager::finished, manager, &QObject::deleteLater);
    QNetworkReply *reply = manager->get(newRequest(QUrl(url, QUrl::TolerantMode), Headers::None, false));
    connect(reply, &QNetworkReply::downloadProgress, this, [this](qint64 received, qint64 total) {
        emit signalGetIotUpperPluginFileDownloadProgress(received, total);
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply, manager] {
        const QByteArray file = reply->error() == QNetworkReply::NoError ? reply->readAll() : QByteArray();
        emit signalGetIotUpperPluginFileReply(file);
        reply->deleteLater();
        manager->deleteLater();
    });
}

void HttpApiHelper::getThumbnailImageBatch(QStringList urls)
{
    getThumbnailImageBatchAt(urls, 0);
}

void HttpApiHelper::getThumbnailImageBatchAt(QStringList urls, int index)
{
    imageBatchStep(
        urls, index,
        [this](bool finished, bool success, int i, const QByteArray &bytes) {
            emit signalGetThumbnailImageBatchReply(finished, success, i, bytes);
        },
        [this, urls](int nextIndex) { getThumbnailImageBatchAt(urls, nextIndex); });
}

void HttpApiHelper::getOriginalImage(QString id, QString url)
{
    fetchBytes(url, [this, id](bool, const QByteArray &bytes) { emit signalGetOriginalImageReply(id, bytes); });
}

// Device catalogue, plug-in list and file, and the device images.
#include "core/HttpApiHelper.h"

#include <QDebug>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

// Fetches the device catalogue, the plug-in list, plug-in files and device images. The two plug-in
// requests come in a broadcast form, answered by signals alone, and a form for one caller, which
// adds callbacks tied to a context object; the first simply calls the second with nulls. Callbacks
// run before the matching signal, and a failure arrives as an empty object or array.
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
    getIotUpperPluginInfo(pluginUid, lang, nullptr, nullptr);
}

void HttpApiHelper::getIotUpperPluginInfo(QString pluginUid, QString lang, QObject *context,
                                          std::function<void(QJsonObject)> onReply)
{
    const QUrl url = buildUrl(resolvedBase(iotBaseUrl()), QStringLiteral("/iot/upperplugin/list"), QString(),
                              {{QStringLiteral("pluginuid"), pluginUid}, {QStringLiteral("lang"), lang}});
    sendParsed(
        newRequest(url, Headers::Anonymous, false),
        [this, onReply](QJsonObject reply) {
            // The short overload passes null here, and calling an empty std::function would throw.
            if (onReply)
                onReply(reply);
            // The signal doesn't name the plug-in, so a caller with several requests open needs
            // the callback to match answers.
            emit signalGetIotUpperPluginInfoReply(reply);
        },
        context);
}

void HttpApiHelper::getIotUpperPluginFile(QString url)
{
    getIotUpperPluginFile(url, nullptr, nullptr, nullptr);
}

QNetworkReply *HttpApiHelper::getIotUpperPluginFile(QString url, QObject *context,
                                                    std::function<void(qint64, qint64)> onProgress,
                                                    std::function<void(QByteArray)> onReply)
{
    // No address means nothing to download: no request and no signal.
    if (url.isEmpty() || m_closing)
        return nullptr;
    // The receiver decides how long the handlers live: once it is destroyed, neither the callbacks
    // nor the signals below run.
    QObject *receiver = context ? context : this;
    QNetworkAccessManager *manager = newManager(kPluginFileLimits);
    // Covers the case where the receiver is gone and the handler below never runs: the manager
    // still goes, and takes its child reply along.
    connect(manager, &QNetworkAccessManager::finished, manager, &QObject::deleteLater);
    // The address is used whole, without a base, and tolerant parsing accepts small faults such as
    // unescaped spaces.
    QNetworkReply *reply = manager->get(newRequest(QUrl(url, QUrl::TolerantMode), Headers::None, false));
    // The total is -1 while the size is unknown, so a percentage needs a check first.
    connect(reply, &QNetworkReply::downloadProgress, receiver, [this, onProgress](qint64 received, qint64 total) {
        if (onProgress)
            onProgress(received, total);
        emit signalGetIotUpperPluginFileDownloadProgress(received, total);
    });
    connect(reply, &QNetworkReply::finished, receiver, [this, reply, manager, onReply] {
        // An aborted or failed download drops what had arrived, so a partial file is never handed
        // on.
        const QByteArray file = reply->error() == QNetworkReply::NoError ? reply->readAll() : QByteArray();
        if (onReply)
            onReply(file);
        emit signalGetIotUpperPluginFileReply(file);
        reply->deleteLater();
        manager->deleteLater();
    });
    // The reply is deleted after it finishes, so a caller keeping it for an abort should hold it
    // in a QPointer.
    return reply;
}

void HttpApiHelper::getThumbnailImageBatch(QStringList urls)
{
    getThumbnailImageBatchAt(urls, 0);
}

void HttpApiHelper::getThumbnailImageBatchAt(QStringList urls, int index)
{
    imageBatch(urls, index, &HttpApiHelper::signalGetThumbnailImageBatchReply);
}

void HttpApiHelper::getOriginalImage(QString id, QString url)
{
    // The id is captured so that answers arriving in another order can still be matched to their
    // request.
    fetchBytes(url, [this, id](bool, const QByteArray &bytes) { emit signalGetOriginalImageReply(id, bytes); });
}

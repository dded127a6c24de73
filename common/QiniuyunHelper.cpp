#include "QiniuyunHelper.h"

#include "QiniuEndpoints.h"
#include "QiniuUploadClient.h"

#include <QDebug>
#include <QFile>
#include <QMutexLocker>

#include <curl/curl.h>

namespace kelto::utils {

QAtomicInt QiniuyunHelper::s_refCount;
QMutex QiniuyunHelper::s_sdkMutex;

QiniuyunHelper::QiniuyunHelper(QObject *parent)
    : QObject(parent)
{
    initQiniuSdkIfNeeded();
}

QiniuyunHelper::~QiniuyunHelper()
{
    cleanupQiniuSdkIfNeeded();
}

void QiniuyunHelper::initQiniuSdkIfNeeded()
{
    QMutexLocker lock(&s_sdkMutex);
    if (s_refCount.fetchAndAddOrdered(1) == 0) {
        curl_global_init(CURL_GLOBAL_ALL);
        qDebug() << "[Qiniu] Global SDK initialized";
    }
}

void QiniuyunHelper::cleanupQiniuSdkIfNeeded()
{
    QMutexLocker lock(&s_sdkMutex);
    if (s_refCount.fetchAndSubOrdered(1) == 1) {
        curl_global_cleanup();
        qDebug() << "[Qiniu] Global SDK cleaned up";
    }
}

QString QiniuyunHelper::uploadImageToQiniuCloud(const QString &localFile, const QString &key,
                                                const QString &uploadToken)
{
    QMutexLocker lock(&uploadMutex);
    if (!QFile::exists(localFile)) {
        qWarning().noquote() << "[Qiniu] File not found:" << localFile;
        return QString();
    }
    {
        QFile probe(localFile);
        if (!probe.open(QIODevice::ReadOnly)) {
            qWarning().noquote() << "[Qiniu] Cannot open file:" << localFile;
            return QString();
        }
    }

    const qiniu::UploadClient client(currentQiniuEndpoints());
    const qiniu::UploadOutcome outcome = client.upload(localFile, key, uploadToken);
    if (outcome.ok)
        return outcome.key;
    qWarning().noquote() << "[Qiniu] Upload failed" << "Code:" << outcome.code << "Message:" << outcome.message;
    return QString();
}

} // namespace kelto::utils

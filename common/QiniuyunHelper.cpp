/*
 * Ties the storage layer's process-wide setup to the number of live helpers and runs blocking
 * uploads through it. Constructor and destructor count under one static mutex, while an upload
 * takes only its object's own mutex, so two helpers can transfer at the same time. A helper must
 * outlive its running upload.
 */
#include "common/QiniuyunHelper.h"

#include "platform/cloudstorage/CloudStorage.h"
#include "platform/cloudstorage/StorageEndpoints.h"
#include "platform/cloudstorage/UploadClient.h"

#include <QDebug>
#include <QFile>
#include <QMutexLocker>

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
    // The call returns the count before the addition, so 0 marks the first helper. Holding the
    // lock through the setup makes a second constructor wait until it is complete.
    if (s_refCount.fetchAndAddOrdered(1) == 0) {
        platform::cloudstorage::initialise();
        qDebug() << "[Qiniu] Global SDK initialized";
    }
}

void QiniuyunHelper::cleanupQiniuSdkIfNeeded()
{
    QMutexLocker lock(&s_sdkMutex);
    if (s_refCount.fetchAndSubOrdered(1) == 1) {
        platform::cloudstorage::cleanup();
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
        // The inner scope closes this handle before the upload starts.
        QFile probe(localFile);
        if (!probe.open(QIODevice::ReadOnly)) {
            qWarning().noquote() << "[Qiniu] Cannot open file:" << localFile;
            return QString();
        }
    }

    namespace storage = platform::cloudstorage;
    // Endpoints are read per upload, so a changed setting applies from the next call.
    const storage::UploadClient client(storage::currentEndpoints());
    const storage::UploadOutcome outcome = client.upload(localFile, key, uploadToken);
    if (outcome.ok)
        return outcome.key;
    qWarning().noquote() << "[Qiniu] Upload failed" << "Code:" << outcome.code << "Message:" << outcome.message;
    return QString();
}

} // namespace kelto::utils

#pragma once

#include "common/KeltoCommonExport.h"

#include <QAtomicInt>
#include <QMutex>
#include <QObject>
#include <QString>

namespace kelto::utils {

// Uploads one local image file to the cloud object storage under a key, with
// the upload token that the maker's app service issued. Blocks the calling
// thread until the transfer ended or timed out. The storage kit's global state
// is set up by the first live object of the process and torn down by the last.
class KELTOCOMMON_EXPORT QiniuyunHelper : public QObject
{
    Q_OBJECT
public:
    explicit QiniuyunHelper(QObject *parent = nullptr);
    ~QiniuyunHelper() override;

    // The key the storage service reports it stored the file under, or an
    // empty string on any failure (missing or unreadable file, transport
    // error or time-out, any answer but 200 with a key).
    QString uploadImageToQiniuCloud(const QString &localFile, const QString &key,
                                    const QString &uploadToken);

    static QAtomicInt s_refCount;
    static QMutex s_sdkMutex;

private:
    static void initQiniuSdkIfNeeded();
    static void cleanupQiniuSdkIfNeeded();

    QMutex uploadMutex; // one upload at a time per object
};

} // namespace kelto::utils

#pragma once

#include "platform/cloudstorage/StorageEndpoints.h"

#include <QString>

namespace kelto::platform::cloudstorage {

// Outcome of one upload: ok with the stored key on success. code is the HTTP
// status, or a negative libcurl code when no answer came.
struct UploadOutcome
{
    bool ok = false;
    long code = 0;
    QString message;
    QString key;
};

// Form upload of one local file to the cloud storage over libcurl: finds the
// upload host of the token's bucket by region lookup (the build's default
// host when the token shows no bucket or the lookup names no host; failure
// when the lookup gets no answer), posts token, key and file as multipart form
// data, and reads the stored key from the JSON reply. TLS peer and host are
// verified, redirects are not followed, and every transfer has connect,
// low-speed and total time-outs. Blocks the caller. The token is never
// logged. Expects initialise() (CloudStorage.h) to have run.
class UploadClient
{
public:
    explicit UploadClient(Endpoints endpoints);

    UploadOutcome upload(const QString &localFile, const QString &key, const QString &token) const;

private:
    // Empty, with failure filled in, when the lookup got no answer.
    QString uploadHostFor(const QString &token, UploadOutcome &failure) const;

    Endpoints m_endpoints;
};

} // namespace kelto::platform::cloudstorage

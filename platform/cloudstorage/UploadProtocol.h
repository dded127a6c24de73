#pragma once

#include <QByteArray>
#include <QString>

// The three texts of the cloud-storage service that the upload client reads,
// each parsed here and nowhere else. The parsers keep no state.
namespace kelto::platform::cloudstorage {

// What an upload token reveals about where it may be used. The token is
// "<access key>:<signature>:<url-safe base64 of the put policy JSON>", whose
// "scope" is "<bucket>" or "<bucket>:<key>". Nothing here checks the
// signature; only the service can.
struct TokenScope
{
    bool valid = false;
    QString accessKey;
    QString bucket;
};
TokenScope parseUploadToken(const QString &token);

// The first upload host of a region lookup reply
// ({"hosts":[{"up":{"domains":["host[:port]", ...]}}]}); empty when the reply
// holds no usable host name.
QString parseRegionQueryReply(const QByteArray &body);

// The service's answer to a form upload.
struct UploadReply
{
    bool ok = false;  // HTTP 200 with a stored key
    QString key;      // the key the service stored the file under
    QString message;  // the service's error text, when it gave one
};
UploadReply parseUploadReply(long httpStatus, const QByteArray &body);

// host[:port] made of name characters only, so it cannot change the shape of
// the address it is put into.
bool isPlainHost(const QString &host);

} // namespace kelto::platform::cloudstorage

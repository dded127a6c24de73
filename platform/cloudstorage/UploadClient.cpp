/*
 * Sends a file in two blocking requests: a GET that asks for the upload host of the token's
 * bucket, then a multipart POST to that host. Both go through one helper that sets the shared
 * libcurl options and returns result, status and body. The lookup writes its failure into the
 * outcome that the upload returns, so an empty host with a non-zero code ends the upload early.
 * Each libcurl handle serves one request and is released on return.
 */
#include "platform/cloudstorage/UploadClient.h"

#include "platform/cloudstorage/UploadProtocol.h"

#include <QByteArray>
#include <QDebug>
#include <QFileInfo>
#include <QUrl>

#include <curl/curl.h>

#include <memory>

namespace kelto::platform::cloudstorage {

namespace {

// Replies of the storage service are small JSON objects; anything larger is
// not one of them.
constexpr qsizetype kMaxReplyBytes = 64 * 1024;

// The libcurl write callback; userData is the body of the running Transfer. Returning less than it
// was given makes libcurl stop with CURLE_WRITE_ERROR (23), which the outcome shows as -23. With
// 60000 bytes held, a chunk of 6000 would make 66000, over the limit of 65536, so it is refused.
size_t appendReply(char *data, size_t size, size_t count, void *userData)
{
    auto *body = static_cast<QByteArray *>(userData);
    const size_t bytes = size * count;
    if (body->size() + qsizetype(bytes) > kMaxReplyBytes)
        return 0; // aborts the transfer
    body->append(data, int(bytes));
    return bytes;
}

struct CurlDeleter
{
    void operator()(CURL *handle) const { curl_easy_cleanup(handle); }
};
struct MimeDeleter
{
    void operator()(curl_mime *mime) const { curl_mime_free(mime); }
};
struct SlistDeleter
{
    void operator()(curl_slist *list) const { curl_slist_free_all(list); }
};

// status stays 0 when no response came; body is meaningful only when result is CURLE_OK.
struct Transfer
{
    CURLcode result = CURLE_OK;
    long status = 0;
    QByteArray body;
};

// In loopback mode the host decides and plain http passes; otherwise the scheme decides and the
// host is free.
bool urlAllowed(const QString &url, bool loopbackOnly)
{
    const QUrl parsed(url);
    if (!parsed.isValid())
        return false;
    if (loopbackOnly)
        return parsed.host() == QLatin1String("127.0.0.1");
    return parsed.scheme() == QLatin1String("https");
}

// One request on h with the options every transfer shares; mime null means GET.
Transfer perform(CURL *h, const Endpoints &endpoints, bool loopbackOnly,
                 const QByteArray &url, curl_mime *mime)
{
    // The handle keeps pointers to this body and to the header list below, both local to the call,
    // so it must not transfer again after the return without new ones.
    Transfer transfer;
    // Suppress "Expect: 100-continue", which costs a round trip for nothing.
    std::unique_ptr<curl_slist, SlistDeleter> headers(curl_slist_append(nullptr, "Expect:"));

    curl_easy_setopt(h, CURLOPT_URL, url.constData());
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, loopbackOnly ? "http,https" : "https");
    // A redirect comes back as its own status: a 302 makes the lookup fall back to the default
    // host and the upload fail.
    curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
    // curl_easy_setopt is variadic and reads a long for these options, so the Endpoints fields
    // must stay long.
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, endpoints.connectTimeoutMs);
    curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, endpoints.totalTimeoutMs);
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME, endpoints.lowSpeedTimeS);
    curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers.get());
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, appendReply);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &transfer.body);
    if (loopbackOnly)
        curl_easy_setopt(h, CURLOPT_PROXY, ""); // the stand-in is never behind a proxy
    if (mime)
        curl_easy_setopt(h, CURLOPT_MIMEPOST, mime);

    transfer.result = curl_easy_perform(h);
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &transfer.status);
    return transfer;
}

} // namespace

UploadClient::UploadClient(Endpoints endpoints)
    : m_endpoints(std::move(endpoints))
{
}

QString UploadClient::uploadHostFor(const QString &token, UploadOutcome &failure) const
{
    const TokenScope scope = parseUploadToken(token);
    if (!scope.valid)
        return m_endpoints.fallbackUploadHost; // the service will refuse the token
    const bool loopbackOnly = m_endpoints.loopbackOnly;
    if (!urlAllowed(m_endpoints.regionQueryUrl, loopbackOnly)) {
        failure.code = -CURLE_UNSUPPORTED_PROTOCOL;
        failure.message = QStringLiteral("region lookup address refused");
        return QString();
    }
    std::unique_ptr<CURL, CurlDeleter> curl(curl_easy_init());
    if (!curl) {
        failure.code = -CURLE_FAILED_INIT;
        failure.message = QString::fromUtf8(curl_easy_strerror(CURLE_FAILED_INIT));
        return QString();
    }
    // Both values come out of the token, so they are percent-encoded: a bucket "a&b" is sent as
    // "a%26b" and cannot start a parameter of its own.
    const QByteArray url = m_endpoints.regionQueryUrl.toUtf8() + "?ak="
                           + QUrl::toPercentEncoding(scope.accessKey) + "&bucket="
                           + QUrl::toPercentEncoding(scope.bucket);
    const Transfer lookup = perform(curl.get(), m_endpoints, loopbackOnly, url, nullptr);
    // A lookup that got no answer at all (time-out, no route) would fare no
    // better against the default host: give up rather than wait twice.
    if (lookup.result != CURLE_OK) {
        failure.code = -lookup.result;
        failure.message = QString::fromUtf8(curl_easy_strerror(lookup.result));
        return QString();
    }
    const QString host = lookup.status == 200 ? parseRegionQueryReply(lookup.body) : QString();
    if (!host.isEmpty())
        return host;
    qDebug() << "[Qiniu] Region lookup gave no upload host, using the default one";
    return m_endpoints.fallbackUploadHost;
}

UploadOutcome UploadClient::upload(const QString &localFile, const QString &key,
                                   const QString &token) const
{
    UploadOutcome outcome;
    const bool loopbackOnly = m_endpoints.loopbackOnly;
    const QString host = uploadHostFor(token, outcome);
    // An empty host with code 0 means the default host itself is empty; the next check refuses
    // that.
    if (host.isEmpty() && outcome.code != 0)
        return outcome;
    const QString uploadUrl = m_endpoints.uploadScheme + QStringLiteral("://") + host + QLatin1Char('/');
    if (host.isEmpty() || !urlAllowed(uploadUrl, loopbackOnly)) {
        outcome.code = -CURLE_UNSUPPORTED_PROTOCOL;
        outcome.message = QStringLiteral("upload address refused");
        return outcome;
    }

    std::unique_ptr<CURL, CurlDeleter> curl(curl_easy_init());
    if (!curl) {
        outcome.code = -CURLE_FAILED_INIT;
        outcome.message = QString::fromUtf8(curl_easy_strerror(CURLE_FAILED_INIT));
        return outcome;
    }
    // Declared after the easy handle, so it is freed before it.
    std::unique_ptr<curl_mime, MimeDeleter> mime(curl_mime_init(curl.get()));
    const QByteArray tokenUtf8 = token.toUtf8();
    const QByteArray keyUtf8 = key.toUtf8();
    const QByteArray pathUtf8 = localFile.toUtf8();
    const QByteArray fileName = QFileInfo(localFile).fileName().toUtf8();

    curl_mimepart *part = curl_mime_addpart(mime.get());
    curl_mime_name(part, "token");
    curl_mime_data(part, tokenUtf8.constData(), size_t(tokenUtf8.size()));
    part = curl_mime_addpart(mime.get());
    curl_mime_name(part, "key");
    curl_mime_data(part, keyUtf8.constData(), size_t(keyUtf8.size()));
    part = curl_mime_addpart(mime.get());
    curl_mime_name(part, "file");
    // Records the path and fails at once if the file cannot be read. The content is read during
    // the transfer, so the file has to stay in place until perform() returns. The call also sets a
    // file name, which the next one replaces.
    const CURLcode fileResult = curl_mime_filedata(part, pathUtf8.constData());
    curl_mime_filename(part, fileName.constData());
    if (fileResult != CURLE_OK) {
        outcome.code = -fileResult;
        outcome.message = QString::fromUtf8(curl_easy_strerror(fileResult));
        return outcome;
    }

    const Transfer transfer = perform(curl.get(), m_endpoints, loopbackOnly, uploadUrl.toUtf8(), mime.get());
    if (transfer.result != CURLE_OK) {
        outcome.code = -transfer.result;
        outcome.message = QString::fromUtf8(curl_easy_strerror(transfer.result));
        return outcome;
    }
    const UploadReply reply = parseUploadReply(transfer.status, transfer.body);
    outcome.ok = reply.ok;
    // An answer without a stored key keeps its HTTP status, so code can be 200 while ok is false;
    // callers have to test ok.
    outcome.code = transfer.status;
    outcome.message = reply.message;
    outcome.key = reply.key;
    return outcome;
}

} // namespace kelto::platform::cloudstorage

/*
 * Parses the texts the upload client gets from outside: the token, the lookup reply and the upload
 * reply. Qt reads missing or mistyped JSON members as empty values, so a malformed text ends in
 * the same tests as an empty one. Failure shows in the returned value: valid or ok stays false, or
 * the host is empty.
 */
#include "platform/cloudstorage/UploadProtocol.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

namespace kelto::platform::cloudstorage {

TokenScope parseUploadToken(const QString &token)
{
    TokenScope scope;
    const QStringList parts = token.split(QLatin1Char(':'));
    // The signature, parts.at(1), may be empty here, as it is not looked at.
    if (parts.size() != 3 || parts.at(0).isEmpty() || parts.at(2).isEmpty())
        return scope;
    const QByteArray policyJson = QByteArray::fromBase64(
        parts.at(2).toLatin1(), QByteArray::Base64UrlEncoding);
    const QJsonDocument policy = QJsonDocument::fromJson(policyJson);
    if (!policy.isObject())
        return scope;
    const QString scopeText = policy.object().value(QStringLiteral("scope")).toString();
    // A scope of "photos:a.png" gives the bucket "photos", and plain "photos" gives the same.
    const QString bucket = scopeText.section(QLatin1Char(':'), 0, 0);
    if (bucket.isEmpty())
        return scope;
    scope.valid = true;
    scope.accessKey = parts.at(0);
    scope.bucket = bucket;
    return scope;
}

QString parseRegionQueryReply(const QByteArray &body)
{
    const QJsonDocument doc = QJsonDocument::fromJson(body);
    const QJsonArray hosts = doc.object().value(QStringLiteral("hosts")).toArray();
    if (hosts.isEmpty())
        return QString();
    const QJsonArray domains = hosts.at(0).toObject()
                                   .value(QStringLiteral("up")).toObject()
                                   .value(QStringLiteral("domains")).toArray();
    // Only the first domain is tried; a malformed one gives an empty result and leaves the choice
    // of host to the caller.
    const QString host = domains.isEmpty() ? QString() : domains.at(0).toString();
    return isPlainHost(host) ? host : QString();
}

UploadReply parseUploadReply(long httpStatus, const QByteArray &body)
{
    UploadReply reply;
    const QJsonObject object = QJsonDocument::fromJson(body).object();
    // Read before the status check, so a refused upload carries the service's error text too.
    reply.message = object.value(QStringLiteral("error")).toString();
    if (httpStatus != 200)
        return reply;
    const QJsonValue key = object.value(QStringLiteral("key"));
    if (!key.isString() || key.toString().isEmpty()) {
        if (reply.message.isEmpty())
            reply.message = QStringLiteral("reply without key");
        return reply;
    }
    reply.ok = true;
    reply.key = key.toString();
    return reply;
}

bool isPlainHost(const QString &host)
{
    // Accepts "up-1:8080"; refuses "up/x", "user@up" and an empty text. Being a local static, it
    // is built once.
    static const QRegularExpression pattern(
        QStringLiteral("^[A-Za-z0-9]([A-Za-z0-9.-]*[A-Za-z0-9])?(:[0-9]{1,5})?$"));
    return pattern.match(host).hasMatch();
}

} // namespace kelto::platform::cloudstorage

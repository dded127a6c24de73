// Upload tokens, profile changes, feedback, the installer download and the
// boot report.
#include "core/HttpApiHelper.h"

#include <kelto/BuildSettings.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

namespace {

// The two token requests share this path and differ only in the slot that gets the reply.
const QString kQiniuTokenPath = QStringLiteral("/console/v1/utils/getQiNiuToken");
// Both profile edits post here; the single field in the body tells which of them is changed.
const QString kUserEditPath = QStringLiteral("/mobile/v1/users/edite");

QByteArray indented(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Indented);
}

} // namespace

void HttpApiHelper::getQiniuyunImageToken(QString token)
{
    // A named local because newRequest takes a pointer to the header value; it lives until the
    // function returns, past the sendToSlot call.
    const QByteArray authorization = token.toUtf8();
    sendToSlot(newRequest(buildUrl(resolvedBase(apiBaseUrl()), kQiniuTokenPath, QString(), {}), Headers::Json, false,
                          &authorization),
               false, QByteArray(), &HttpApiHelper::slotOnGetQiniuyunImageToken);
}

// Sends the same request as getQiniuyunImageToken but answers through its own slot, so two callers
// can tell their tokens apart.
void HttpApiHelper::getQiniuyunImageToken2(QString token)
{
    const QByteArray authorization = token.toUtf8();
    sendToSlot(newRequest(buildUrl(resolvedBase(apiBaseUrl()), kQiniuTokenPath, QString(), {}), Headers::Json, false,
                          &authorization),
               false, QByteArray(), &HttpApiHelper::slotOnGetQiniuyunImageToken2);
}

void HttpApiHelper::postUserAvatarImage(QString key, QString token)
{
    const QByteArray authorization = token.toUtf8();
    QJsonObject body;
    // The key is joined to the base as it stands, with no separator added: base "B/" and key
    // "a.png" give "B/a.png".
    body.insert(QStringLiteral("imageUrl"), QString::fromUtf8(kelto::build::kImageCdnBaseUrl) + key);
    sendToSlot(newRequest(buildUrl(resolvedBase(apiBaseUrl()), kUserEditPath, QString(), {}), Headers::Json, true,
                          &authorization),
               true, indented(body), &HttpApiHelper::slotOnPostUserAvatarImage);
}

void HttpApiHelper::postUserNickName(QString nickname, QString token)
{
    const QByteArray authorization = token.toUtf8();
    QJsonObject body;
    body.insert(QStringLiteral("nickname"), nickname);
    sendToSlot(newRequest(buildUrl(resolvedBase(apiBaseUrl()), kUserEditPath, QString(), {}), Headers::Json, true,
                          &authorization),
               true, indented(body), &HttpApiHelper::slotOnPostUserNickName);
}

void HttpApiHelper::postUserFeedbackInfo(QJsonObject body)
{
    const QUrl url = buildUrl(resolvedBase(apiBaseUrl()), QStringLiteral("/mobile/v1/guestbook/saveGuestbookByApp"),
                              QString(), {});
    sendToSlot(newRequest(url, Headers::Json, true), true, indented(body), &HttpApiHelper::slotOnPostUserFeedbackInfo);
}

void HttpApiHelper::getKeltoLumraFile(QString url)
{
    if (m_closing)
        return;
    // The download gets a manager of its own, which carries the installer's limits and can be
    // thrown away with it.
    QNetworkAccessManager *manager = newManager(kInstallerLimits);
    // The reply is a child of its manager and goes with it. Deletion waits for the event loop, so
    // the finished handler below can still read the reply, but must not keep the pointer.
    connect(manager, &QNetworkAccessManager::finished, manager, &QObject::deleteLater);
    // Tolerant parsing repairs small slips in the address, such as a bare space, which becomes
    // "%20".
    QNetworkReply *reply = manager->get(newRequest(QUrl(url, QUrl::TolerantMode), Headers::None, false));
    connect(reply, &QNetworkReply::downloadProgress, this, &HttpApiHelper::signalGetKeltoLumraFileDownloadProgress);
    // The finished signal carries no argument, so the lambda captures the reply. With this as
    // context, the handler is not called once the helper is destroyed.
    connect(reply, &QNetworkReply::finished, this, [this, reply] { slotOnGetKeltoLumraFile(reply); });
}

// One plug-in "a" at version "1" gives
// {"clientUuid":"u","lang":"en-US","packages":[{"id":"a","reserved":"","type":"plugin","version":"1"}]}.
// With no packages the array is still sent, as [].
QByteArray HttpApiHelper::bootReportBody(const QString &lang, const BootReportParam &param)
{
    QJsonArray packages;
    for (const BootReportPackage &package : param.packages) {
        QJsonObject entry;
        entry.insert(QStringLiteral("id"), package.id);
        entry.insert(QStringLiteral("version"), package.version);
        entry.insert(QStringLiteral("type"), package.type);
        entry.insert(QStringLiteral("reserved"), package.reserved);
        packages.append(entry);
    }
    QJsonObject body;
    body.insert(QStringLiteral("clientUuid"), param.clientUuid);
    body.insert(QStringLiteral("lang"), lang);
    body.insert(QStringLiteral("packages"), packages);
    return QJsonDocument(body).toJson(QJsonDocument::Compact);
}

void HttpApiHelper::postIotBootReport(QString lang, BootReportParam param)
{
    // Goes to the IoT base address, not to the API base that the other posts here use.
    const QUrl url = buildUrl(resolvedBase(iotBaseUrl()), QStringLiteral("/iot/device/boot-report"), QString(), {});
    sendToSlot(newRequest(url, Headers::Json, true), true, bootReportBody(lang, param),
               &HttpApiHelper::slotOnPostIotBootReport);
}

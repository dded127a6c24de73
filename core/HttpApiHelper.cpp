// The request frame shared by every endpoint: base addresses, request
// building, header sets, reply parsing, byte fetches and the image batch.
#include "core/HttpApiHelper.h"

#include "core/ConfigManager.h"
#include "core/ReplyDeadline.h"
#include "core/SettingsNames.h"

#include <kelto/BuildSettings.h>

#include <QCoreApplication>
#include <QDebug>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QUrl>

#include <spdlog/spdlog.h>

namespace {

using kelto::settings::kLocalEnv;
using kelto::settings::kTestEnv;

// Maps a whole base address to its replacement. Empty unless a test fills it, and then
// resolvedBase() returns each base unchanged.
QHash<QString, QString> &baseUrlRedirects()
{
    static QHash<QString, QString> redirects;
    return redirects;
}

// Read anew on each call, so a changed setting counts from the next address that is built. Empty
// when the key or the settings file is not there.
QString currentEnv()
{
    return ConfigManager::instance()
        ->value(kelto::settings::kAppVersionInfo, kelto::settings::kEnvKey, QString())
        .toString();
}

QString host(const char *value)
{
    return QString::fromUtf8(value);
}

const QString kLogPrefix = QStringLiteral("[HttpApiHelper]");

// An address as it may appear in the log: no user, query or fragment, and
// not the whole of a long data: address.
QString loggable(const QUrl &url)
{
    return url.toString(QUrl::RemoveUserInfo | QUrl::RemoveQuery | QUrl::RemoveFragment).left(200);
}

// Aborts a reply whose announced length or received bytes pass the limit.
// The body is read only when the reply has finished, so what is available
// is everything received so far.
void limitReplySize(QNetworkReply *reply, qint64 maxBytes)
{
    // A size equal to the limit still passes: with a limit of 1000, 1000 bytes are accepted and
    // 1001 abort. The isRunning() test keeps a late signal from aborting a reply that has already
    // ended.
    const auto abortIfLarger = [reply, maxBytes](qint64 size) {
        if (size <= maxBytes || !reply->isRunning())
            return;
        qWarning().noquote() << kLogPrefix << "Reply larger than" << maxBytes << "bytes, aborted:"
                             << loggable(reply->url());
        reply->abort();
    };
    // The announced length stops a large reply before its body arrives. A reply may come without a
    // length; then only the count of received bytes below can stop it.
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, abortIfLarger] {
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid())
            abortIfLarger(length.toLongLong());
    });
    QObject::connect(reply, &QNetworkReply::readyRead, reply,
                     [reply, abortIfLarger] { abortIfLarger(reply->bytesAvailable()); });
}

// The manager of one request of the client. Every reply it creates is held
// to its limits, and an address that may not be fetched never reaches Qt's
// handlers of local schemes: the request goes out without an address, so
// it fails the way any bad address fails, through the caller's usual path.
class GuardedNetworkManager : public QNetworkAccessManager
{
public:
    // The deadline is passed beside the limits because newManager() may replace the one they
    // contain.
    GuardedNetworkManager(const HttpApiHelper::ReplyLimits &limits, int deadlineMs, QObject *parent)
        : QNetworkAccessManager(parent)
        , m_limits(limits)
        , m_deadlineMs(deadlineMs)
    {
    }

protected:
    // Both get() and post() create their reply here, so the checks hold for every request of this
    // manager without help from the caller. A refused request still yields a reply, so callers
    // need no extra path for it.
    QNetworkReply *createRequest(Operation operation, const QNetworkRequest &request,
                                 QIODevice *outgoingData) override
    {
        if (!HttpApiHelper::isFetchableAddress(request.url())) {
            qWarning().noquote() << kLogPrefix << "Refused address (only http or https with a host):"
                                 << loggable(request.url());
            QNetworkRequest refused(request);
            refused.setUrl(QUrl());
            return QNetworkAccessManager::createRequest(operation, refused, outgoingData);
        }
        QNetworkReply *reply = QNetworkAccessManager::createRequest(operation, request, outgoingData);
        // Both guards are attached before the caller sees the reply, so no part of the transfer
        // runs without them.
        limitReplySize(reply, m_limits.maxBytes);
        kelto::core::abortReplyAfter(reply, m_deadlineMs, kLogPrefix);
        return reply;
    }

private:
    const HttpApiHelper::ReplyLimits m_limits;
    const int m_deadlineMs;
};

} // namespace

// The registered types can travel as signal arguments through queued connections. The timeout of
// 10000 ms, ten seconds, is handed to each manager in newManager(). When no application object
// exists yet, the quit handler is not connected and only the destructor ends pending requests.
HttpApiHelper::HttpApiHelper(QObject *parent)
    : QObject(parent)
    , m_transferTimeoutMs(10000)
{
    qRegisterMetaType<kelto::var::TutorialDetail>("kelto::var::TutorialDetail");
    qRegisterMetaType<QVector<kelto::var::TutorialDetail>>("QVector<kelto::var::TutorialDetail>");
    qRegisterMetaType<TutorialImageItem>("TutorialImageItem");
    qRegisterMetaType<QVector<TutorialImageItem>>("QVector<TutorialImageItem>");
    qRegisterMetaType<BootReportParam>("BootReportParam");
    // The singleton outlives the application object; a manager still open
    // then would run its handler (or be destroyed) without an event loop.
    if (QCoreApplication *app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, &HttpApiHelper::endPendingRequests);
}

HttpApiHelper::~HttpApiHelper()
{
    // Replies aborted while the managers are destroyed must not reach the
    // handlers of a half-destroyed client.
    endPendingRequests();
}

HttpApiHelper *HttpApiHelper::instance()
{
    static HttpApiHelper helper;
    return &helper;
}

// Ends every request whose manager is a child of this client; the slots and handlers connected to
// the client are not called for them. The flag is set first, so that sendToSlot(), sendParsed()
// and fetchBytes() start nothing new from then on, and nothing here clears it. It can run at quit
// and again in the destructor: the second run finds no managers left.
void HttpApiHelper::endPendingRequests()
{
    m_closing = true;
    const auto managers = findChildren<QNetworkAccessManager *>(QString(), Qt::FindDirectChildrenOnly);
    for (QNetworkAccessManager *manager : managers) {
        const auto replies = manager->findChildren<QNetworkReply *>();
        // Cut before the manager is deleted: the replies are its children and are destroyed with
        // it, and a signal sent on the way must not reach this client.
        for (QNetworkReply *reply : replies)
            QObject::disconnect(reply, nullptr, this, nullptr);
        QObject::disconnect(manager, nullptr, this, nullptr);
        // Deleted at once, not with deleteLater(), which needs an event loop that may no longer
        // run. The loop walks over a copied list, so this does not disturb it.
        delete manager;
    }
}

void HttpApiHelper::setBaseUrlRedirectsForTesting(const QHash<QString, QString> &redirects)
{
    baseUrlRedirects() = redirects;
}

// The match is on the exact string, scheme and port included; a base without an entry is returned
// as it is.
QString HttpApiHelper::resolvedBase(const QString &base) const
{
    return baseUrlRedirects().value(base, base);
}

// Any value other than the two compared here, also an empty one, gives the last address. The
// result has no trailing slash, so the path joined to it has to bring its own.
QString HttpApiHelper::iotBaseUrl() const
{
    const QString env = currentEnv();
    if (env == kTestEnv)
        return QStringLiteral("http://") + host(kelto::build::kProdIotHost) + QStringLiteral(":8622");
    if (env == kLocalEnv)
        return QStringLiteral("http://") + host(kelto::build::kLocalIotHost) + QStringLiteral(":8089");
    return QStringLiteral("http://") + host(kelto::build::kProdIotHost) + QStringLiteral(":8089");
}

// Chooses by the same setting as iotBaseUrl(), and an unknown or empty value again falls through
// to the last address.
QString HttpApiHelper::apiBaseUrl() const
{
    const QString env = currentEnv();
    if (env == kTestEnv)
        return QStringLiteral("http://") + host(kelto::build::kTestApiHost) + QStringLiteral(":5555");
    if (env == kLocalEnv)
        return QStringLiteral("http://") + host(kelto::build::kLocalApiHost) + QStringLiteral(":5555");
    return QStringLiteral("https://") + host(kelto::build::kProdApiHost);
}

QUrl HttpApiHelper::buildUrl(const QString &base, const QString &path, const QString &literalQuery,
                             const Query &values)
{
    QStringList parts;
    if (!literalQuery.isEmpty())
        parts << literalQuery;
    for (const auto &value : values)
        parts << value.first + QLatin1Char('=') + QString::fromLatin1(QUrl::toPercentEncoding(value.second));
    QString address = base + path;
    if (!parts.isEmpty())
        address += QLatin1Char('?') + parts.join(QLatin1Char('&'));
    return QUrl(address, QUrl::TolerantMode);
}

bool HttpApiHelper::isFetchableAddress(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
           && !url.host().isEmpty();
}

// One manager serves one request. It is a child of this client, which is how endPendingRequests()
// finds it, and the function that sends the request arranges its deletion.
QNetworkAccessManager *HttpApiHelper::newManager(const ReplyLimits &limits)
{
    // An override above 0 replaces the deadline of the limits; 0 or less leaves it in force.
    const int deadlineMs = m_deadlineOverrideMs > 0 ? m_deadlineOverrideMs : limits.deadlineMs;
    auto *manager = new GuardedNetworkManager(limits, deadlineMs, this);
    // This timeout ends a transfer that stands still, while the deadline is armed separately for
    // each reply in createRequest().
    manager->setTransferTimeout(m_transferTimeoutMs);
    return manager;
}

// The arguments post and token matter only for the Json headers. A null token pointer means no
// Authorization header at all, which differs from a pointer to an empty token.
QNetworkRequest HttpApiHelper::newRequest(const QUrl &url, Headers headers, bool post,
                                          const QByteArray *token) const
{
    QNetworkRequest request(url);
    // sslConfiguration() returns a copy, so the changes count only once it is set again. A server
    // whose certificate fails verification, or that offers nothing from TLS 1.2 up, ends in a
    // network error.
    QSslConfiguration tls = request.sslConfiguration();
    tls.setPeerVerifyMode(QSslSocket::VerifyPeer);
    tls.setProtocol(QSsl::TlsV1_2OrLater);
    request.setSslConfiguration(tls);
    switch (headers) {
    case Headers::Anonymous:
        request.setRawHeader("Accept", "application/json;charset=UTF-8");
        request.setRawHeader("Authorization", "0");
        break;
    case Headers::Json:
        request.setRawHeader("Accept", "application/json");
        if (post)
            request.setRawHeader("Content-Type", "application/json");
        if (token) // a non-null value, so an empty token still sends the header
            request.setRawHeader("Authorization", token->isNull() ? QByteArray("") : *token);
        break;
    case Headers::None:
        break;
    }
    return request;
}

// The slot receives the reply and must dispose of it. Once the client is closing the request is
// dropped without a word: the slot is not called, so no reply signal follows.
void HttpApiHelper::sendToSlot(const QNetworkRequest &request, bool post, const QByteArray &body,
                               ReplySlot slot)
{
    if (m_closing)
        return;
    QNetworkAccessManager *manager = newManager();
    // The slot is connected first and so runs first; deleteLater() then removes the manager only
    // when control is back in the event loop, after the slot has finished with the reply.
    connect(manager, &QNetworkAccessManager::finished, this, slot);
    connect(manager, &QNetworkAccessManager::finished, manager, &QObject::deleteLater);
    if (post)
        manager->post(request, body);
    else
        manager->get(request);
}

// Hands the parsed object to emitReply, an empty one when the request or the parsing failed. If
// the context object is destroyed first, its connection goes with it and emitReply is not called.
// The manager's clean-up does not depend on the context, as it hangs on a connection of its own.
void HttpApiHelper::sendParsed(const QNetworkRequest &request, std::function<void(QJsonObject)> emitReply,
                               QObject *context)
{
    if (m_closing)
        return;
    QNetworkAccessManager *manager = newManager();
    connect(manager, &QNetworkAccessManager::finished, manager, &QObject::deleteLater);
    QNetworkReply *reply = manager->get(request);
    // Connecting after get() is early enough, because finished() is delivered later from the event
    // loop.
    connect(reply, &QNetworkReply::finished, context ? context : this, [this, reply, emitReply] {
        QJsonObject object;
        parseJsonReply(reply, object);
        emitReply(object);
    });
}

// The handler gets true and the body, or false and no bytes; an empty body with true is a
// successful empty reply. The caller may abort the returned reply, which calls the handler with
// false. The reply is deleted after the handler has run, so the pointer must not be kept beyond
// that. While closing, the result is null and the handler is not called.
QNetworkReply *HttpApiHelper::fetchBytes(const QString &url, BytesHandler handler)
{
    if (m_closing)
        return nullptr;
    QNetworkAccessManager *manager = newManager(kPictureLimits);
    QNetworkReply *reply = manager->get(newRequest(QUrl(url, QUrl::TolerantMode), Headers::None, false));
    connect(reply, &QNetworkReply::finished, this, [reply, manager, handler] {
        const bool ok = reply->error() == QNetworkReply::NoError;
        const QByteArray bytes = ok ? reply->readAll() : QByteArray();
        handler(ok, bytes);
        reply->deleteLater();
        manager->deleteLater();
    });
    return reply;
}

// Fetches one picture and reports it as finished, success, index, bytes; the next one starts only
// after that. Two good addresses from index 0 give (false, true, 0, bytes), (false, true, 1,
// bytes) and (true, true, 2, empty). If the second fails, the batch ends with (true, false, 1,
// empty) and the rest is not tried. An empty list or a negative index ends it at once without
// success.
void HttpApiHelper::imageBatchStep(const QStringList &urls, int index, BatchEmit emitStep,
                                   std::function<void(int)> next)
{
    if (urls.isEmpty() || index < 0) {
        emitStep(true, false, index, QByteArray());
        return;
    }
    if (index >= urls.size()) {
        emitStep(true, true, index, QByteArray());
        return;
    }
    fetchBytes(urls.at(index), [index, emitStep, next](bool ok, const QByteArray &bytes) {
        if (!ok) {
            emitStep(true, false, index, QByteArray());
            return;
        }
        // Reported before the next fetch starts, so the pictures arrive in the order of the list.
        emitStep(false, true, index, bytes);
        next(index + 1);
    });
}

// The signal is a parameter, so one loop can serve several batch signals. Each step calls back
// here with the next index from a finished reply, and the captured copy of the list keeps the
// addresses alive between steps.
void HttpApiHelper::imageBatch(const QStringList &urls, int index, ImageBatchSignal signal)
{
    imageBatchStep(
        urls, index,
        [this, signal](bool finished, bool success, int i, const QByteArray &bytes) {
            emit(this->*signal)(finished, success, i, bytes);
        },
        [this, urls, signal](int nextIndex) { imageBatch(urls, nextIndex, signal); });
}

// Takes charge of the reply and reads its body, so it can be called only once per reply. The
// outputs are cleared first, so no failure leaves old contents behind. A body of "{}" gives true
// with an empty object; only the return value tells that from a failure.
bool HttpApiHelper::readJsonReply(QNetworkReply *reply, QJsonObject &object, QJsonParseError *parseError)
{
    object = QJsonObject();
    if (parseError)
        *parseError = QJsonParseError();
    if (!reply)
        return false;
    // The deletion waits for the event loop, so a caller can still ask the reply for its error
    // after this function returns.
    reply->deleteLater();
    if (reply->error() != QNetworkReply::NoError)
        return false;
    const QJsonDocument document = QJsonDocument::fromJson(reply->readAll(), parseError);
    if (!document.isObject()) // not JSON, or a top-level array
        return false;
    object = document.object();
    return true;
}

// Adds a log line for network errors to readJsonReply(); a body that is not a JSON object is not
// logged.
bool HttpApiHelper::parseJsonReply(QNetworkReply *reply, QJsonObject &object)
{
    if (reply && reply->error() != QNetworkReply::NoError)
        qWarning().noquote() << "[HttpApiHelper] Network error:" << errorTextWithoutQuery(reply);
    return readJsonReply(reply, object);
}

QString HttpApiHelper::errorTextWithoutQuery(QNetworkReply *reply)
{
    if (!reply)
        return QString();
    QString text = reply->errorString();
    // After a redirect the address of the reply differs from the one requested, and the text may
    // name either.
    for (const QUrl &url : {reply->url(), reply->request().url()}) {
        if (!url.hasQuery())
            continue;
        const QString bare = url.toString(QUrl::RemoveQuery);
        for (const QString &form : {url.toString(), url.toDisplayString(), url.toString(QUrl::FullyEncoded)})
            text.replace(form, bare);
    }
    // Whatever form Qt used, nothing after a "?" of an address survives.
    static const QRegularExpression anyQuery(QStringLiteral("([A-Za-z][A-Za-z0-9+.-]*://[^\\s?#]*)\\?\\S*"));
    text.replace(anyQuery, QStringLiteral("\\1"));
    return text;
}

// Named handlers that only hand the reply's object on.
#define KELTO_JSON_REPLY_SLOT(slotName, signalName)        \
    void HttpApiHelper::slotName(QNetworkReply *reply)     \
    {                                                      \
        QJsonObject object;                                \
        readJsonReply(reply, object);                      \
        emit signalName(object);                           \
    }

// A failed request or an unreadable body still emits the signal, with an empty object, so
// receivers must expect one.
KELTO_JSON_REPLY_SLOT(slotOnGetRecommendedGameInfo, signalGetRecommendedGameInfoReply)
KELTO_JSON_REPLY_SLOT(slotOnPostUserFeedbackInfo, signalPostUserFeedbackInfoReply)
KELTO_JSON_REPLY_SLOT(slotOnGetQiniuyunImageToken, signalGetQiniuyunImageTokenReply)
KELTO_JSON_REPLY_SLOT(slotOnGetQiniuyunImageToken2, signalGetQiniuyunImageToken2Reply)
KELTO_JSON_REPLY_SLOT(slotOnPostUserNickName, signalPostUserNickName)
KELTO_JSON_REPLY_SLOT(slotOnPostUserAvatarImage, signalPostUserAvatarImage)
KELTO_JSON_REPLY_SLOT(slotOnResetPasswordByEmailCode, signaResetPasswordByEmailCodeReply)
KELTO_JSON_REPLY_SLOT(slotOnRegisterByEmailCode, signaRegisterByEmailCodeReply)
KELTO_JSON_REPLY_SLOT(slotOnSendVerificationCodeByEmail, signaSendVerificationCodeByEmailReply)
KELTO_JSON_REPLY_SLOT(slotOnSignInByEmail, signalSignInByEmailReply)
KELTO_JSON_REPLY_SLOT(slotLoginByMobileAndCode, signalMobileAndCodeLoginReply)
KELTO_JSON_REPLY_SLOT(slotSendVerificationCode, signalSendCodeReply)
KELTO_JSON_REPLY_SLOT(slotLoginByWxCode, signalWxLoginReply)
KELTO_JSON_REPLY_SLOT(slotOnGetUserInfo, signalGetUserInfoReply)

#undef KELTO_JSON_REPLY_SLOT

void HttpApiHelper::slotOnPostIotBootReport(QNetworkReply *reply)
{
    QJsonObject object;
    QJsonParseError parseError;
    // A copy is taken with peek() because readJsonReply() uses up the body, which the log line for
    // a parse error still needs.
    const QByteArray body = reply && reply->error() == QNetworkReply::NoError ? reply->peek(reply->bytesAvailable())
                                                                              : QByteArray();
    // The reply still exists here, as its deletion is only scheduled. Valid JSON that is not an
    // object, such as "[]", matches neither branch and is not logged, but the empty object is
    // emitted all the same.
    if (!readJsonReply(reply, object, &parseError) && reply) {
        if (reply->error() != QNetworkReply::NoError)
            spdlog::error("[HttpApiHelper::slotOnPostIotBootReport] IoT boot report failed, error={}, errorString={}",
                          static_cast<int>(reply->error()), errorTextWithoutQuery(reply).toStdString());
        else if (parseError.error != QJsonParseError::NoError)
            spdlog::error("[HttpApiHelper::slotOnPostIotBootReport] IoT boot report json parse failed, error={}, "
                          "errorMsg={}, rawResp={}",
                          static_cast<int>(parseError.error), parseError.errorString().toStdString(),
                          body.toStdString());
    }
    emit signalPostIotBootReportReply(object);
}

void HttpApiHelper::slotOnGetKeltoLumraFile(QNetworkReply *reply)
{
    if (!reply) {
        emit signalGetKeltoLumraFileReply(QByteArray());
        return;
    }
    // A failed download and an empty file look the same to the receiver: both arrive as empty
    // bytes.
    const QByteArray file = reply->error() == QNetworkReply::NoError ? reply->readAll() : QByteArray();
    emit signalGetKeltoLumraFileReply(file);
    reply->deleteLater();
}

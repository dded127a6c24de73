#pragma once

#include "core/SoftwareUpdateInfo.h"
#include "core/TutorialDetail.h"

#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>

class QNetworkAccessManager;
class QNetworkReply;
class QNetworkRequest;
struct QJsonParseError;
class QUrl;

// The one client of the maker's IoT service and app API. Every operation
// returns at once; its result comes back as a signal on the GUI thread: a
// QJsonObject (empty on any failure) or a QByteArray (empty on failure). The
// client keeps no state between requests: each request has its own network
// manager, deleted once its reply is handled, and nothing is retried. The
// base addresses follow "Info/env" of "AppVersionInfo", read per request.
// Every reply is held to a size limit and an overall deadline of its kind,
// and only http and https addresses are fetched, whoever named them.
// Tokens, passwords and codes are never logged; addresses are logged
// without their query. GUI thread only.
class HttpApiHelper : public QObject
{
    Q_OBJECT
public:
    explicit HttpApiHelper(QObject *parent = nullptr);
    ~HttpApiHelper() override;

    static HttpApiHelper *instance();

    QString iotBaseUrl() const;
    QString apiBaseUrl() const;

    // Shared JSON parser: readJsonReply, with a warning logged for a network
    // error.
    bool parseJsonReply(QNetworkReply *reply, QJsonObject &object);

    // Device catalogue, plug-ins and device images.
    void getIotUpperTypeList(QString lang);
    void getIotUpperPluginInfo(QString pluginUid, QString lang);
    void getIotUpperPluginFile(QString url);
    // The same two requests for one caller: its own answers (and progress)
    // reach the given functions, never another request's, and nothing is
    // handled after context is gone; while it lives the signals are emitted
    // as well. The file request returns its reply, which the caller may
    // abort (its answer is then an empty file); null when nothing was sent.
    void getIotUpperPluginInfo(QString pluginUid, QString lang, QObject *context,
                               std::function<void(QJsonObject)> onReply);
    QNetworkReply *getIotUpperPluginFile(QString url, QObject *context,
                                         std::function<void(qint64, qint64)> onProgress,
                                         std::function<void(QByteArray)> onReply);
    void getThumbnailImageBatch(QStringList urls);
    void getThumbnailImageBatchAt(QStringList urls, int index);
    void getOriginalImage(QString id, QString url);

    // Content columns and tutorials.
    void getNewsInfo(QString lang);
    void getNewsImageBatch(QStringList urls);
    void getNewsImageBatchAt(QStringList urls, int index);
    void getRecommendedGameInfo();
    void getRecommendedGameImageBatch(QStringList urls);
    void getRecommendedGameImageBatchAt(QStringList urls, int index);
    void getTutorialAllDeviceInfo();
    void getTutorialDeviceImageBatch(QStringList urls);
    void getTutorialDeviceImageBatchAt(QStringList urls, int index);
    void getTutorialDetailInfoBatch(QStringList productIds);
    void getTutorialDetailInfoBatchAt(QStringList productIds, int index);
    void getTutorialDetailImageBatch(QVector<TutorialImageItem> items);
    void getTutorialDetailImageBatchAt(QVector<TutorialImageItem> items, int index);

    // Accounts.
    void signInByEmail(QString account, QString password);
    void sendVerificationCodeByEmail(QString email);
    void registerByEmailCode(QString email, QString password, QString code);
    void resetPasswordByEmailCode(QString email, QString password, QString code);
    void sendVerificationCode(QString mobile, QString type);
    void loginByMobileAndCode(QString mobile, QString code);
    void loginByWxCode(QString code);
    void getUserInfo(QString token);
    void getUserImage(QString url);

    // Upload tokens, profile, feedback, installer and boot report.
    void getQiniuyunImageToken(QString token);
    void getQiniuyunImageToken2(QString token);
    void postUserAvatarImage(QString key, QString token);
    void postUserNickName(QString nickname, QString token);
    void postUserFeedbackInfo(QJsonObject body);
    void getKeltoLumraFile(QString url);
    void postIotBootReport(QString lang, BootReportParam param);

    // The boot report's body, compact JSON (also what tests compare).
    static QByteArray bootReportBody(const QString &lang, const BootReportParam &param);
    // content.csupportDetails of a tutorial detail reply; entries without a
    // picture address are left out.
    static QVector<kelto::var::TutorialDetail> parseTutorialDetails(const QJsonObject &reply);
    // Qt's error text with every address cut before its query.
    static QString errorTextWithoutQuery(QNetworkReply *reply);

    int transferTimeout() const { return m_transferTimeoutMs; }
    void setTransferTimeout(int ms) { m_transferTimeoutMs = ms; } // tests shorten it

    // What one reply may take: its body's size, and its time from the
    // request to its end however steadily data arrives. A reply past either
    // is aborted and logged, and fails like any other.
    struct ReplyLimits
    {
        qint64 maxBytes;
        int deadlineMs;
    };
    static constexpr ReplyLimits kJsonReplyLimits{8 * 1024 * 1024, 30 * 1000};
    static constexpr ReplyLimits kPictureLimits{10 * 1024 * 1024, 60 * 1000};
    static constexpr ReplyLimits kPluginFileLimits{128 * 1024 * 1024, 10 * 60 * 1000};
    static constexpr ReplyLimits kInstallerLimits{512 * 1024 * 1024, 30 * 60 * 1000};
    // Test seam: one deadline for every kind of request (0: each kind's own).
    void setDeadlineForTesting(int ms) { m_deadlineOverrideMs = ms; }

    // Whether an address a server named may be fetched: http or https with
    // a host. Anything else (file:, qrc:, data:, relative, no host) would
    // reach local files or resources, and is refused for every request.
    static bool isFetchableAddress(const QUrl &url);

    // Test seam: a base address listed here is replaced by its value (the
    // stand-in server); an empty map restores the build's addresses.
    static void setBaseUrlRedirectsForTesting(const QHash<QString, QString> &redirects);

signals:
    void signalGetIotUpperTypeListReply(QJsonObject reply);
    void signalGetThumbnailImageBatchReply(bool finished, bool success, int index, QByteArray imageData);
    void signalGetOriginalImageReply(QString id, QByteArray image);
    void signalGetIotUpperPluginInfoReply(QJsonObject reply);
    void signalGetIotUpperPluginFileReply(QByteArray file);
    void signalGetIotUpperPluginFileDownloadProgress(qint64 bytesReceived, qint64 bytesTotal);
    void signalGetNewsInfoReply(QJsonObject reply);
    void signalGetNewsImageBatchReply(bool finished, bool success, int index, QByteArray imageData);
    void signalGetRecommendedGameInfoReply(QJsonObject reply);
    void signalGetRecommendedGameImageBatchReply(bool finished, bool success, int index, QByteArray imageData);
    void signalGetTutorialDetailInfoBatchReply(bool finished, bool success, int index, QString productId,
                                               QVector<kelto::var::TutorialDetail> details);
    void signalGetTutorialDetailImageBatchReply(bool finished, bool success, int index, QByteArray imageData,
                                                QString productId);
    void signalGetTutorialAllDeviceInfoReply(QJsonObject reply);
    void signalGetTutorialDeviceImageBatchReply(bool finished, bool success, int index, QByteArray imageData);
    void signalPostIotBootReportReply(QJsonObject reply);
    void signalGetKeltoLumraFileReply(QByteArray file);
    void signalGetKeltoLumraFileDownloadProgress(qint64 bytesReceived, qint64 bytesTotal);
    void signalPostUserFeedbackInfoReply(QJsonObject reply);
    void signalGetQiniuyunImageTokenReply(QJsonObject reply);
    void signalGetQiniuyunImageToken2Reply(QJsonObject reply);
    void signalPostUserAvatarImage(QJsonObject reply);
    void signalPostUserNickName(QJsonObject reply);
    void signalWxLoginReply(QJsonObject reply);
    void signaResetPasswordByEmailCodeReply(QJsonObject reply);
    void signaRegisterByEmailCodeReply(QJsonObject reply);
    void signaSendVerificationCodeByEmailReply(QJsonObject reply);
    void signalSignInByEmailReply(QJsonObject reply);
    void signalMobileAndCodeLoginReply(QJsonObject reply);
    void signalSendCodeReply(QJsonObject reply);
    void signalGetUserImageReply(QByteArray image);
    void signalGetUserInfoReply(QJsonObject reply);

private slots:
    // The named reply handlers, connected by the requests themselves.
    void slotOnGetRecommendedGameInfo(QNetworkReply *reply);
    void slotOnPostIotBootReport(QNetworkReply *reply);
    void slotOnGetKeltoLumraFile(QNetworkReply *reply);
    void slotOnPostUserFeedbackInfo(QNetworkReply *reply);
    void slotOnGetQiniuyunImageToken(QNetworkReply *reply);
    void slotOnGetQiniuyunImageToken2(QNetworkReply *reply);
    void slotOnPostUserNickName(QNetworkReply *reply);
    void slotOnPostUserAvatarImage(QNetworkReply *reply);
    void slotOnResetPasswordByEmailCode(QNetworkReply *reply);
    void slotOnRegisterByEmailCode(QNetworkReply *reply);
    void slotOnSendVerificationCodeByEmail(QNetworkReply *reply);
    void slotOnSignInByEmail(QNetworkReply *reply);
    void slotLoginByMobileAndCode(QNetworkReply *reply);
    void slotSendVerificationCode(QNetworkReply *reply);
    void slotLoginByWxCode(QNetworkReply *reply);
    void slotOnGetUserInfo(QNetworkReply *reply);

private:
    enum class Headers { Anonymous, Json, None };
    using Query = QList<QPair<QString, QString>>; // key (with its literal prefix), caller value
    using ReplySlot = void (HttpApiHelper::*)(QNetworkReply *);
    using BytesHandler = std::function<void(bool ok, const QByteArray &bytes)>;
    using BatchEmit = std::function<void(bool finished, bool success, int index, const QByteArray &bytes)>;
    using ImageBatchSignal = void (HttpApiHelper::*)(bool finished, bool success, int index, QByteArray imageData);

    static QUrl buildUrl(const QString &base, const QString &path, const QString &literalQuery,
                         const Query &values);
    // A manager for one request whose reply is held to limits; it refuses
    // (logs, and fails) an address that isFetchableAddress rejects.
    QNetworkAccessManager *newManager(const ReplyLimits &limits = kJsonReplyLimits);
    QNetworkRequest newRequest(const QUrl &url, Headers headers, bool post,
                               const QByteArray *token = nullptr) const;
    // Sends a JSON request whose reply goes to a named handler slot.
    void sendToSlot(const QNetworkRequest &request, bool post, const QByteArray &body, ReplySlot slot);
    // Sends a JSON request whose reply goes through the shared parser; the
    // handler runs only while context (the client when null) lives.
    void sendParsed(const QNetworkRequest &request, std::function<void(QJsonObject)> emitReply,
                    QObject *context = nullptr);
    // Plain GET of an absolute address; the handler sees the body or failure.
    QNetworkReply *fetchBytes(const QString &url, BytesHandler handler);
    // One step of the sequential image batch; next(index + 1) continues it.
    void imageBatchStep(const QStringList &urls, int index, BatchEmit emitStep,
                        std::function<void(int)> next);
    // The whole batch over urls from index on, reported through one of the
    // image-batch signals.
    void imageBatch(const QStringList &urls, int index, ImageBatchSignal signal);
    // The one reader of JSON replies: true with the body's top-level object;
    // false with an empty object on a network error (see reply->error()) or
    // a body that is no JSON object (*parseError tells whether it parsed).
    // Deletes the reply later; logs nothing.
    static bool readJsonReply(QNetworkReply *reply, QJsonObject &object,
                              QJsonParseError *parseError = nullptr);
    QString resolvedBase(const QString &base) const;
    void endPendingRequests();

    int m_transferTimeoutMs = 10000;
    int m_deadlineOverrideMs = 0;
    // Set when the application is about to quit: nothing is sent after that,
    // so no manager outlives the application object.
    bool m_closing = false;
};

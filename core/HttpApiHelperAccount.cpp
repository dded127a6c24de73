// Account traffic of the app API. Passwords, codes and tokens travel in the
// request only: nothing here stores or logs them.
#include "core/HttpApiHelper.h"

#include <QNetworkRequest>
#include <QUrl>

// Turns each account action into one request and returns at once; the answer arrives later through
// a signal. Caller values become query values of the address even for POST, so an address built
// here may only be logged without its query. The JSON requests go to sendToSlot together with the
// handler slot for their reply, while the user picture is a plain byte download through
// fetchBytes. The POST flag is given twice, to newRequest and to sendToSlot, and the two must
// agree.
void HttpApiHelper::signInByEmail(QString account, QString password)
{
    const QUrl url = buildUrl(resolvedBase(apiBaseUrl()), QStringLiteral("/mobile/v1/userLogin/loginByAccount"), QString(),
                              {{QStringLiteral("account"), account}, {QStringLiteral("pwd"), password}});
    sendToSlot(newRequest(url, Headers::Json, true), true, QByteArray(), &HttpApiHelper::slotOnSignInByEmail);
}

void HttpApiHelper::sendVerificationCodeByEmail(QString email)
{
    // Sending the mail is a GET with an empty body; the address alone carries the request.
    const QUrl url = buildUrl(resolvedBase(apiBaseUrl()),
                              QStringLiteral("/mobile/v1/emailVerification/sendEmailVerificationCode"), QString(),
                              {{QStringLiteral("email"), email}});
    sendToSlot(newRequest(url, Headers::Json, false), false, QByteArray(),
               &HttpApiHelper::slotOnSendVerificationCodeByEmail);
}

void HttpApiHelper::registerByEmailCode(QString email, QString password, QString code)
{
    // The keys are the server's parameter names, so "pwd" and "checkCode" must stay as they are
    // even though the C++ parameters are called differently.
    const QUrl url = buildUrl(resolvedBase(apiBaseUrl()), QStringLiteral("/mobile/v1/userLogin/regByEmailCheckCode"),
                              QString(),
                              {{QStringLiteral("email"), email},
                               {QStringLiteral("pwd"), password},
                               {QStringLiteral("checkCode"), code}});
    sendToSlot(newRequest(url, Headers::Json, true), true, QByteArray(), &HttpApiHelper::slotOnRegisterByEmailCode);
}

void HttpApiHelper::resetPasswordByEmailCode(QString email, QString password, QString code)
{
    // Takes the same three values as registration; the path and the handler slot are what tell the
    // two operations apart.
    const QUrl url = buildUrl(resolvedBase(apiBaseUrl()), QStringLiteral("/mobile/v1/userLogin/ModifyEmailCountPwd"),
                              QString(),
                              {{QStringLiteral("email"), email},
                               {QStringLiteral("pwd"), password},
                               {QStringLiteral("checkCode"), code}});
    sendToSlot(newRequest(url, Headers::Json, true), true, QByteArray(),
               &HttpApiHelper::slotOnResetPasswordByEmailCode);
}

void HttpApiHelper::sendVerificationCode(QString mobile, QString type)
{
    // The type is passed on as given, with no check here, so the caller must supply a value the
    // server knows.
    const QUrl url = buildUrl(resolvedBase(apiBaseUrl()), QStringLiteral("/mobile/v1/userLogin/sendVerificationCode"),
                              QString(), {{QStringLiteral("mobile"), mobile}, {QStringLiteral("type"), type}});
    sendToSlot(newRequest(url, Headers::Json, false), false, QByteArray(), &HttpApiHelper::slotSendVerificationCode);
}

void HttpApiHelper::loginByMobileAndCode(QString mobile, QString code)
{
    const QUrl url = buildUrl(resolvedBase(apiBaseUrl()), QStringLiteral("/mobile/v1/userLogin/loginByPcAndCode"),
                              QString(), {{QStringLiteral("mobile"), mobile}, {QStringLiteral("checkCode"), code}});
    // The server expects an (indented) empty JSON object here.
    sendToSlot(newRequest(url, Headers::Json, true), true, QByteArrayLiteral("{\n}\n"),
               &HttpApiHelper::slotLoginByMobileAndCode);
}

void HttpApiHelper::loginByWxCode(QString code)
{
    const QUrl url = buildUrl(resolvedBase(apiBaseUrl()), QStringLiteral("/mobile/v1/userLogin/wechatLoginByPcLumra"),
                              QString(), {{QStringLiteral("code"), code}});
    sendToSlot(newRequest(url, Headers::Json, false), false, QByteArray(), &HttpApiHelper::slotLoginByWxCode);
}

void HttpApiHelper::getUserInfo(QString token)
{
    // No query values are needed, because the token alone says whose data is wanted.
    const QUrl url = buildUrl(resolvedBase(apiBaseUrl()), QStringLiteral("/mobile/v1/users/getUserInfo"), QString(), {});
    // newRequest takes the token by pointer, so the bytes need a named variable that lives through
    // the call. An empty token still gives a non-null pointer, which differs from the other
    // requests here, where the pointer is null.
    const QByteArray authorization = token.toUtf8();
    sendToSlot(newRequest(url, Headers::Json, false, &authorization), false, QByteArray(),
               &HttpApiHelper::slotOnGetUserInfo);
}

void HttpApiHelper::getUserImage(QString url)
{
    // The success flag is dropped because listeners tell failure by the empty array.
    fetchBytes(url, [this](bool, const QByteArray &bytes) { emit signalGetUserImageReply(bytes); });
}

#pragma once

// WeChat's QR-code login as the sign-in popup drives it: the authorisation
// address of one attempt and the check of the address the login page
// redirects to. Each attempt carries a random state; the redirect counts
// only when it leads to the configured redirect address (scheme, host, port
// and path) with that attempt's state and a non-empty code.

#include <QString>
#include <QUrl>

namespace kelto::account {

// The three settings, from "AppSettingInfo" ("WeChat/authorizePage",
// "WeChat/appId", "WeChat/redirectUri"), each with the build's value when
// not set there.
struct WeChatSettings
{
    QString authorizePage; // scheme and host of the QR-connect page, no trailing "/"
    QString appId;
    QString redirectUri;
};
WeChatSettings weChatSettings();

// A fresh, unguessable state for one attempt.
QString newWeChatState();
// authorizePage + "/connect/qrconnect?appid=..&redirect_uri=..&response_type=code
// &scope=snsapi_login&state=..&#wechat_redirect", every value percent-encoded.
QUrl weChatAuthorisationUrl(const WeChatSettings &settings, const QString &state);
// The authorisation code of a redirect, or empty when the address is not
// the awaited redirect (another address, another state, no code).
QString weChatCodeOf(const QUrl &address, const WeChatSettings &settings, const QString &state);

} // namespace kelto::account

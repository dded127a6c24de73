/*
 * Builds the address that opens a QR-code login attempt and takes the code out of the address it
 * ends at. The same settings and state must go into the outgoing address and into the later check,
 * because the check compares the redirect with them.
 */
#include "HomePage/UserWidget/WeChatLogin.h"

#include "core/ConfigManager.h"
#include "core/SettingsNames.h"

#include <kelto/BuildSettings.h>

#include <QRandomGenerator>
#include <QUrlQuery>

namespace kelto::account {

namespace {
const QString kDefaultAuthorizePage = QStringLiteral("https://open.weixin.qq.com");
const QString kDefaultAppId = QStringLiteral("wxkeltolumra0001");
const QString kDefaultRedirect = QStringLiteral("https://") + QLatin1String(kelto::build::kSiteHostCn)
                                 + QStringLiteral("/wechat/login");

QString setting(const QString &key, const QString &fallback)
{
    // A stored empty string counts as not set, so clearing an entry brings the fallback back.
    const QString value =
        ConfigManager::instance()->value(kelto::settings::kAppSettingInfo, key, QString()).toString();
    return value.isEmpty() ? fallback : value;
}

int defaultPort(const QUrl &url)
{
    // Gives the port in effect, so that an https address without a port compares equal to one with
    // an explicit 443; other schemes fall back to 80.
    return url.port(url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0 ? 443 : 80);
}

QByteArray encoded(const QString &value)
{
    return QUrl::toPercentEncoding(value);
}
} // namespace

WeChatSettings weChatSettings()
{
    WeChatSettings settings;
    settings.authorizePage = setting(QStringLiteral("WeChat/authorizePage"), kDefaultAuthorizePage);
    while (settings.authorizePage.endsWith(QLatin1Char('/')))
        settings.authorizePage.chop(1);
    settings.appId = setting(QStringLiteral("WeChat/appId"), kDefaultAppId);
    settings.redirectUri = setting(QStringLiteral("WeChat/redirectUri"), kDefaultRedirect);
    return settings;
}

QString newWeChatState()
{
    quint32 words[4];
    QRandomGenerator::system()->fillRange(words);
    QString state;
    // Each word is padded to eight hex digits, so 0x1f adds 0000001f and the state has 32
    // characters whatever the numbers are.
    for (quint32 word : words)
        state += QStringLiteral("%1").arg(word, 8, 16, QLatin1Char('0'));
    return state;
}

QUrl weChatAuthorisationUrl(const WeChatSettings &settings, const QString &state)
{
    const QByteArray address = settings.authorizePage.toUtf8() + "/connect/qrconnect?appid=" + encoded(settings.appId)
                               + "&redirect_uri=" + encoded(settings.redirectUri)
                               + "&response_type=code&scope=snsapi_login&state=" + encoded(state)
                               + "&#wechat_redirect";
    // The values are percent-encoded already, so the address is parsed as encoded text; strict
    // mode gives an invalid URL on malformed input instead of repairing it.
    return QUrl::fromEncoded(address, QUrl::StrictMode);
}

QString weChatCodeOf(const QUrl &address, const WeChatSettings &settings, const QString &state)
{
    const QUrl expected(settings.redirectUri);
    // An empty state is refused first, since it would otherwise equal the missing state of an
    // address that has none.
    if (state.isEmpty() || !address.isValid() || !expected.isValid())
        return QString();
    if (address.scheme().compare(expected.scheme(), Qt::CaseInsensitive) != 0
        || address.host().compare(expected.host(), Qt::CaseInsensitive) != 0
        || defaultPort(address) != defaultPort(expected) || address.path() != expected.path())
        return QString();
    const QUrlQuery query(address);
    if (query.queryItemValue(QStringLiteral("state"), QUrl::FullyDecoded) != state)
        return QString();
    return query.queryItemValue(QStringLiteral("code"), QUrl::FullyDecoded);
}

} // namespace kelto::account

/*
 * Collects the client fields that analytics events carry and keeps them in one process-wide state
 * object. Machine facts are read once, on demand, while the public address comes from a timed
 * request whose reply is validated, looked up in the region data and written to the settings. init
 * must run before fetchPublicIp has any effect, because it creates the network manager. Nothing
 * here locks the state, so all calls belong on one thread.
 */
#include "core/ClientInfo.h"

#include "core/AppConstants.h"
#include "core/CommonUtils.h"
#include "core/ConfigManager.h"
#include "core/IpRegionResolver.h"
#include "core/SettingsNames.h"
#include "platform/SystemInfo.h"
#include "platform/XdbSearcher.h"

#include <kelto/BuildSettings.h>

#include <QDebug>
#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkInterface>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

namespace {

constexpr char kXdbResource[] = "://resource/file/ip2region_v4.xdb";
constexpr char kXdbFileName[] = "ip2region_v4.xdb";
constexpr int kRefreshIntervalMs = 1800000;
constexpr int kMaxIpTextLength = 45; // longest textual IPv6 address
constexpr int kMaxEchoBodyBytes = 256;
// A hanging echo service must not keep a request open until the next fetch.
constexpr int kPublicIpTimeoutMs = 10000;

// The three pointers refer to parentless objects that this state owns; within this class only
// resetForTesting deletes them.
struct State
{
    bool staticLoaded = false;
    QString os;
    QString osType = QStringLiteral("Linux");
    QString deviceBrand;
    QString deviceModel;
    QString networkType;
    QString deviceId;
    QString ip;
    QString country;
    QString city;
    QString carrier;
    QString publicIpUrlOverride;
    int publicIpTimeoutMs = kPublicIpTimeoutMs;
    QNetworkAccessManager *network = nullptr;
    QTimer *timer = nullptr;
    IpRegionResolver *resolver = nullptr;
};

// A function-local static is built on first use, so callers do not depend on the initialisation
// order of globals.
State &state()
{
    static State s;
    return s;
}

// Evaluated for each fetch, so an override applies from the next request, and an empty override
// selects the built-in address again.
QString publicIpUrl()
{
    const QString &o = state().publicIpUrlOverride;
    return o.isEmpty() ? QString::fromUtf8(kelto::build::kPublicIpUrl) : o;
}

// A failed fetch keeps an address already known. Only when there is none does the local interface
// address stand in, and it gets no region lookup and is not written to the settings.
void keepLastIpOrFallBack()
{
    if (state().ip.isEmpty())
        state().ip = ClientInfo::localIpv4Address();
}

} // namespace

void ClientInfo::loadStaticInfo()
{
    State &s = state();
    if (s.staticLoaded)
        return;
    // Set before the lookup, so the machine is queried once even if some fields come back empty.
    s.staticLoaded = true;
    const kelto::platform::SystemInfo info = kelto::platform::readSystemInfo();
    s.os = info.os;
    s.osType = info.osType;
    s.deviceBrand = info.brand;
    s.deviceModel = info.model;
    s.networkType = info.networkType;
    s.deviceId = kelto::utils::generateClientUUID();
}

QString ClientInfo::getUserId()
{
    return ConfigManager::instance()->value(kelto::settings::kUserInfo, kelto::settings::user::kIdKey, QString()).toString();
}

QString ClientInfo::getDeviceId()
{
    loadStaticInfo();
    return state().deviceId;
}

QString ClientInfo::getDeviceModel()
{
    loadStaticInfo();
    return state().deviceModel;
}

QString ClientInfo::getDeviceBrand()
{
    loadStaticInfo();
    return state().deviceBrand;
}

QString ClientInfo::getOs()
{
    loadStaticInfo();
    return state().os;
}

// Does not trigger the machine lookup: until loadStaticInfo has run, the state's default is
// returned.
QString ClientInfo::getOsType()
{
    return state().osType;
}

QString ClientInfo::getAppVersion()
{
    return AppConstants::kAppVersion;
}

QString ClientInfo::getAppBuild()
{
    return {};
}

QString ClientInfo::getChannel()
{
    return AppConstants::kAppUid; // the program's own package uid
}

QString ClientInfo::getNetworkType()
{
    loadStaticInfo();
    return state().networkType;
}

QString ClientInfo::getIp() { return state().ip; }
QString ClientInfo::getCountry() { return state().country; }
QString ClientInfo::getCity() { return state().city; }
QString ClientInfo::getCarrier() { return state().carrier; }

QString ClientInfo::localIpv4Address()
{
    const auto interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface &iface : interfaces) {
        const auto flags = iface.flags();
        if (!(flags & QNetworkInterface::IsUp) || !(flags & QNetworkInterface::IsRunning))
            continue;
        for (const QNetworkAddressEntry &entry : iface.addressEntries()) {
            const QHostAddress addr = entry.ip();
            if (addr.protocol() == QAbstractSocket::IPv4Protocol && !addr.isLoopback())
                return addr.toString();
        }
    }
    return {};
}

void ClientInfo::init()
{
    State &s = state();
    // The timer doubles as the mark that init has run. resetForTesting clears it, which lets init
    // start everything again.
    if (s.timer)
        return;
    if (!s.network)
        s.network = new QNetworkAccessManager();
    if (!s.resolver) {
        s.resolver = new IpRegionResolver();
        // A failed load is only logged; the resolver stays in place and the address is still
        // fetched.
        if (!s.resolver->ensureDataFile(kXdbResource, kXdbFileName))
            qWarning().noquote() << "[ip2region] load xdb failed, qrc:" << kXdbResource;
    }
    s.timer = new QTimer();
    s.timer->setInterval(kRefreshIntervalMs);
    QObject::connect(s.timer, &QTimer::timeout, [] { ClientInfo::fetchPublicIp(); });
    s.timer->start();
    // The timer first fires after a full interval, so the first fetch is started by hand.
    fetchPublicIp();
}

void ClientInfo::fetchPublicIp()
{
    State &s = state();
    if (!s.network)
        return;
    QNetworkRequest request{QUrl(publicIpUrl())};
    // A transfer that times out still emits finished, with an error set, so it takes the same path
    // as other network failures.
    request.setTransferTimeout(s.publicIpTimeoutMs);
    QNetworkReply *reply = s.network->get(request);
    QObject::connect(reply, &QNetworkReply::finished, [reply] { ClientInfo::onPublicIpReply(reply); });
}

QString ClientInfo::parsePublicIp(const QByteArray &body)
{
    const QString text = QString::fromUtf8(body).trimmed();
    if (text.isEmpty() || text.size() > kMaxIpTextLength)
        return {};
    // This is stricter than QHostAddress, which also accepts a scope suffix: "fe80::1%eth0" stops
    // here at the percent sign.
    for (const QChar c : text) {
        const bool allowed = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')
                             || c == '.' || c == ':';
        if (!allowed)
            return {};
    }
    QHostAddress addr;
    if (!addr.setAddress(text))
        return {};
    // IPv4 text must also satisfy the region searcher's own parser, as the same text is passed to
    // the region search later.
    if (addr.protocol() == QAbstractSocket::IPv4Protocol) {
        quint32 v4 = 0;
        if (!kelto::platform::XdbSearcher::parseIpv4(text.toLatin1(), &v4))
            return {};
    } else if (addr.protocol() != QAbstractSocket::IPv6Protocol) {
        return {};
    }
    return text;
}

void ClientInfo::onPublicIpReply(QNetworkReply *reply)
{
    if (!reply)
        return;
    // Scheduled first so that each return below releases the reply; deletion is deferred because
    // the reply is still emitting its signal.
    reply->deleteLater();
    State &s = state();
    if (reply->error() != QNetworkReply::NoError) {
        qDebug().noquote() << "[ip] 获取公网IP失败:" << reply->errorString();
        keepLastIpOrFallBack();
        return;
    }
    // Bounded read: an echo reply is one address, anything longer is not one.
    const QByteArray body = reply->read(kMaxEchoBodyBytes + 1);
    // A blank body leaves the state as it is, without even the fallback to a local address.
    if (body.trimmed().isEmpty())
        return;
    // The read asks for one byte beyond the limit to detect excess: 257 bytes count as too long,
    // while 256 still go to the parser.
    const QString ip = body.size() > kMaxEchoBodyBytes ? QString() : parsePublicIp(body);
    if (ip.isEmpty()) {
        qDebug().noquote() << "[ip] 获取公网IP失败:" << "reply is not an IP address";
        keepLastIpOrFallBack();
        return;
    }
    // The address is stored before the region lookup, so it is current even when no resolver
    // exists.
    s.ip = ip;
    if (!s.resolver)
        return;
    QString country, region, city, carrier, iso;
    if (IpRegionResolver::splitRegion(s.resolver->search(ip), country, region, city, carrier, iso)) {
        s.country = country;
        s.city = city;
        s.carrier = carrier.trimmed();
        qDebug().noquote() << "[xdb] 查询成功 ip:" << ip << " country:" << s.country << " city:" << s.city
                           << " carrier:" << s.carrier << " iso:" << iso;
    } else {
        // Cleared so that the new address is never paired with the region of the previous one.
        s.country.clear();
        s.city.clear();
        s.carrier.clear();
        qDebug().noquote() << "[xdb] 无匹配 ip:" << ip;
    }
    // Reached after a match and after a miss alike, so a miss overwrites the stored region with
    // empty values. Failed fetches return earlier and leave the settings untouched.
    ConfigManager *config = ConfigManager::instance();
    config->setValue(kelto::settings::kTMInfo, "Info/s_publicIp", s.ip);
    config->setValue(kelto::settings::kTMInfo, "Info/s_country", s.country);
    config->setValue(kelto::settings::kTMInfo, "Info/s_city", s.city);
    config->setValue(kelto::settings::kTMInfo, "Info/s_carrier", s.carrier);
}

void ClientInfo::setPublicIpUrlForTesting(const QString &url)
{
    state().publicIpUrlOverride = url;
}

void ClientInfo::setPublicIpTimeoutForTesting(int ms)
{
    // For example, 500 is used as given, while 0 or -1 gives 10000.
    state().publicIpTimeoutMs = ms > 0 ? ms : kPublicIpTimeoutMs;
}

void ClientInfo::resetForTesting()
{
    State &s = state();
    delete s.timer;
    delete s.network; // aborts and deletes any reply still open
    delete s.resolver;
    // Both overrides are carried across the reset, so a test may set them before or after it. The
    // fresh State nulls the deleted pointers and makes the next getter that needs machine facts
    // read them again.
    const QString urlOverride = s.publicIpUrlOverride;
    const int timeoutMs = s.publicIpTimeoutMs;
    s = State();
    s.publicIpUrlOverride = urlOverride;
    s.publicIpTimeoutMs = timeoutMs;
}

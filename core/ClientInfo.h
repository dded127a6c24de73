#pragma once

#include <QString>

class QNetworkReply;

// The client fields of every analytics event: user, device, system, program,
// network kind, public IP and its region. Static functions over process-wide
// cached values; GUI thread only. Getters marked "once" run the one-time
// machine lookup on first use.
class ClientInfo
{
public:
    static QString getUserId(); // the account id of UserInfo, read at every call
    static QString getDeviceId();     // once: the client UUID
    static QString getDeviceModel();  // once
    static QString getDeviceBrand();  // once
    static QString getOs();           // once
    static QString getOsType();
    static QString getAppVersion();
    static QString getAppBuild();     // always empty
    static QString getChannel();      // the program's own package uid
    static QString getNetworkType();  // once: "wifi", "ethernet" or empty
    static QString getIp();
    static QString getCountry();
    static QString getCity();
    static QString getCarrier();

    static QString localIpv4Address(); // first up-and-running non-loopback IPv4, or empty

    // Loads the region data and starts the public-IP fetch (now, then every
    // 30 minutes). Later calls do nothing.
    static void init();
    static void fetchPublicIp();
    static void onPublicIpReply(QNetworkReply *reply);
    static void loadStaticInfo();

    // The echo body, trimmed, when it is a plain IPv4 or IPv6 address of
    // bounded length; empty otherwise.
    static QString parsePublicIp(const QByteArray &body);

    // Test seams: the echo service address, the fetch's transfer timeout
    // (0 restores the default), and a full reset of the cached state, the
    // timer, the network manager and the resolver.
    static void setPublicIpUrlForTesting(const QString &url);
    static void setPublicIpTimeoutForTesting(int ms);
    static void resetForTesting();
};

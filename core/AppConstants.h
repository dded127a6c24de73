#pragma once

#include <kelto/BuildSettings.h>

#include <QString>

// The program's constant strings, defined once. Hosts and social pages are
// build settings; the paths of the legal pages are fixed.
namespace AppConstants {

inline const QString kAppVersion = QString::fromLatin1(kelto::build::kAppVersion);
// The program's own package uid, as the update check and the version list name it.
inline const QString kAppUid = QStringLiteral("com.kelto.software.keltolumra");

// Command-line flags of the program: a start by the login autostart entry,
// and a start by the program itself that waits for its old instance.
inline const QString kSystemStartFlag = QStringLiteral("--keltosystemstart");
inline const QString kRestartFlag = QStringLiteral("--restart");
// Downloaded updates wait in this folder of the application directory; the
// marker in it says that staged plug-ins are to be installed at the next start.
inline const QString kStagingFolder = QStringLiteral("tmp");
inline const QString kUpdateMarkerName = QStringLiteral("hasNewVersion");

// The six analytics event types, one per event helper.
inline const QString kEventTypeAppStart = QStringLiteral("app_start");
inline const QString kEventTypeClick = QStringLiteral("click");
inline const QString kEventTypeGameAliveHeartbeat = QStringLiteral("game_alive_heartbeat");
inline const QString kEventTypeGameLaunch = QStringLiteral("game_launch");
inline const QString kEventTypeLogin = QStringLiteral("login");
inline const QString kEventTypeRegister = QStringLiteral("register");

inline const QString kPrivacyPolicyUrlCn =
    QStringLiteral("http://") + QLatin1String(kelto::build::kSupportPageHost)
    + QStringLiteral("/privacyPolicyForKeltoLumra");
inline const QString kPrivacyPolicyUrlEn =
    QStringLiteral("http://") + QLatin1String(kelto::build::kSupportPageHost)
    + QStringLiteral("/privacyPolicyForKeltoLumraEn");
inline const QString kServiceAgreementUrlCn =
    QStringLiteral("http://") + QLatin1String(kelto::build::kSupportPageHost)
    + QStringLiteral("/serviceAgreementForKeltoLumra");
inline const QString kServiceAgreementUrlEn =
    QStringLiteral("http://") + QLatin1String(kelto::build::kSupportPageHost)
    + QStringLiteral("/serviceAgreementForKeltoLumraEn");

inline const QString kOfficialSiteUrlCn =
    QStringLiteral("https://") + QLatin1String(kelto::build::kSiteHostCn) + QStringLiteral("/");
inline const QString kOfficialSiteUrlGlobal =
    QStringLiteral("https://") + QLatin1String(kelto::build::kSiteHostGlobal) + QStringLiteral("/");

inline const QString kBilibiliUrl = QString::fromUtf8(kelto::build::kBilibiliUrl);
inline const QString kDiscordUrl = QString::fromUtf8(kelto::build::kDiscordUrl);
inline const QString kDouyinUrl = QString::fromUtf8(kelto::build::kDouyinUrl);
inline const QString kFacebookUrl = QString::fromUtf8(kelto::build::kFacebookUrl);
inline const QString kInstagramUrl = QString::fromUtf8(kelto::build::kInstagramUrl);
inline const QString kTwitterUrl = QString::fromUtf8(kelto::build::kTwitterUrl);
inline const QString kWeiboUrl = QString::fromUtf8(kelto::build::kWeiboUrl);
inline const QString kXiaohongshuUrl = QString::fromUtf8(kelto::build::kXiaohongshuUrl);
inline const QString kYoutubeUrl = QString::fromUtf8(kelto::build::kYoutubeUrl);

// Borderless, transparent containers: a scroll area and its content widget.
inline const QString kTransparentScrollAreaStyle =
    QStringLiteral("QScrollArea{ border: none; background-color: transparent;}");
inline const QString kTransparentWidgetStyle =
    QStringLiteral("QWidget{ border: none; background-color: transparent;}");

} // namespace AppConstants

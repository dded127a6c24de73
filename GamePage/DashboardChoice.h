#pragma once

// The dashboard chosen per game (settings file "GamePageList") and the
// pictures and names that stand for each dashboard in the panel and popups.

#include <QString>

namespace kelto::dashboard {

// The only game whose telemetry the hub reads, so the only one to scan.
inline const QString kScannableGameKey = QStringLiteral("msfs2024");
inline const QString kImageFolder = QStringLiteral("://resource/image/GamePage/GameContentWidget/");

QString dashboardIndexKey(const QString &gameKey); // key + "_curDashboardIndex"
// The stored index; missing, unreadable or outside 0 to 2 reads as 0.
int storedDashboardIndex(const QString &gameKey);
void storeDashboardIndex(const QString &gameKey, int index);

QString previewImage(int index); // the panel's preview
QString tileImage(int index);    // the chooser's tile and large preview
QString nameKey(int index);      // translation key of the dashboard's name

} // namespace kelto::dashboard

#pragma once

#include "core/AppConstants.h"
#include "core/TrackEventParams.h"

#include <QJsonObject>
#include <QString>

// The only way components record analytics events. Each helper fills the
// parameters of its event and queues it with TrackManager; without a running
// manager the event is dropped silently.

void trackEvent(const QString &eventType, const TrackEventParams &params, const QJsonObject &ext);

void trackAppStart(const QJsonObject &ext);
void trackClick(const QString &moduleName, const QString &pageId, const QString &pageName,
                const QString &referrer, const QString &prevPageEventId, const QString &itemType,
                const QString &itemId, const QJsonObject &ext);
void trackGameHeartbeat(const QJsonObject &ext);
void trackGameLaunch(const QJsonObject &ext);
// ext and conversion id come from the stored user record (UserInfo).
void trackLogin();
void trackRegister(const QJsonObject &ext, const QString &itemId, const QString &conversionId);

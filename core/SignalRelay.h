#pragma once

#include "core/SoftwareUpdateInfo.h"

#include <QMap>
#include <QObject>
#include <QPoint>
#include <QString>

// The process-wide hub for events that cross pages: pages emit or forward
// into it and others connect to it, so no page needs a pointer to another.
// The order of the signals is fixed (their meta-object indexes are relied on).
class SignalRelay : public QObject
{
    Q_OBJECT
public:
    // Created on first use, never deleted. GUI thread only.
    static SignalRelay *instance();

signals:
    void signalUpdateUserInfo();
    void signalSwitchAccount();
    void signalLoginAccount();
    void signalLoggedOut();
    void signalTokenInvalid();
    void signalSendCommonMsg(int code);
    void signalRecvCommonMsg(int code);
    void signalClosePopup(QPoint pos);
    void signalSoftwareUpdateInfo(QMap<QString, SoftwareUpdateInfo> updates);
    void signalPluginConnected(QString uid, bool connected);
    void signalStartUsing(QString uid);
    void signalDeviceCardWidgetClicked(QString uid);

private:
    SignalRelay() = default;
};

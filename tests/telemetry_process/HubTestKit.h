#pragma once

// Shared by the tests that run the built hub with its telemetry process: the
// telemetry processes of an installation, their end on every return, and the
// hub's phone-dashboard WebSocket.

#include "GamePage/dashboard/DashboardController.h"
#include "platform/ProcessControl.h"

#include <QProcess>
#include <QString>
#include <QUrl>
#include <QWebSocket>
#include <QtTest>

#include <csignal>

namespace kelto::test {

inline const QString kTelemetryProcessName = QStringLiteral("KeltoTelemetryProcess");
// The hub's phone-dashboard WebSocket (in the test's own network namespace
// where the system gives one).
inline const QString kDashboardSocketUrl = QStringLiteral("ws://127.0.0.1:%1").arg(kelto::dashboard::kWebSocketPort);

// Telemetry processes of this user that run the copy in the given folder.
inline QList<qint64> telemetryIn(const QString &folder)
{
    return kelto::platform::findProcessesByExecutable(folder + "/" + kTelemetryProcessName);
}

// Ends, by id, the hub and the telemetry processes left in its folder, on
// every return: a failed check returns early.
struct EndHubOnExit
{
    QString folder;
    QProcess *hub;
    ~EndHubOnExit()
    {
        if (hub->state() != QProcess::NotRunning) {
            hub->kill();
            hub->waitForFinished(10000);
        }
        for (qint64 pid : telemetryIn(folder))
            ::kill(static_cast<pid_t>(pid), SIGKILL);
    }
};

// Opens the dashboard socket, again and again until the hub listens.
inline bool connectDashboard(QWebSocket &socket, int ms)
{
    return QTest::qWaitFor([&] {
        if (socket.state() == QAbstractSocket::UnconnectedState)
            socket.open(QUrl(kDashboardSocketUrl));
        return socket.state() == QAbstractSocket::ConnectedState;
    }, ms);
}

} // namespace kelto::test

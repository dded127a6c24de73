#pragma once

// What the phone-dashboard tests share: samples and their pipe frames, a
// stand-in for the telemetry process's end of the flight-data pipe, and a
// WebSocket client that keeps what it receives.

#include "platform/LocalPipe.h"
#include "telemetry_process/protocol/TelemetryFrame.h"
#include "telemetry_process/protocol/TelemetryPipes.h"
#include "telemetry_process/MSFSTelemetryData.h"
#include "telemetry_process/TelemetryProcess.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QStringList>
#include <QWebSocket>
#include <QtTest>

#include <functional>

namespace kelto::test {

// A sample in an active camera state (2) with every other number set from
// its index, so a misplaced field shows.
inline MSFSTelemetryData dashboardSample(const std::function<void(MSFSTelemetryData &)> &edit = {})
{
    MSFSTelemetryData data;
    double *values = &data.planeLatitude;
    for (int i = 0; i < MSFSTelemetryValues::kCount; ++i)
        values[i] = 100.0 + i;
    data.cameraState = 2;
    if (edit)
        edit(data);
    return data;
}

inline QByteArray frameOf(const MSFSTelemetryData &data)
{
    return kelto::telemetry::encodeFrame(data);
}

// The telemetry process's end of the flight-data pipe.
class FakeFlightDataPipe
{
public:
    bool listen() { return kelto::platform::listenLocalPipe(m_server, kelto::telemetry::kFlightDataPipeName); }
    void close()
    {
        if (m_client)
            m_client->abort();
        m_server.close();
    }
    // Waits for the hub's connection.
    bool waitForClient(int timeoutMs = 20000)
    {
        return QTest::qWaitFor([&] {
            if (QLocalSocket *next = m_server.nextPendingConnection())
                m_client = next;
            return m_client && m_client->state() == QLocalSocket::ConnectedState;
        }, timeoutMs);
    }
    void write(const QByteArray &bytes)
    {
        m_client->write(bytes);
        m_client->flush();
    }
    QLocalSocket *client() const { return m_client; }

private:
    QLocalServer m_server;
    QPointer<QLocalSocket> m_client;
};

// A page's WebSocket, without a page.
class DashboardClient
{
public:
    explicit DashboardClient(const QString &origin = QString())
        : socket(origin)
    {
        QObject::connect(&socket, &QWebSocket::textMessageReceived,
                         [this](const QString &text) { messages << text; });
    }
    bool open(quint16 port, int timeoutMs = 10000)
    {
        socket.open(QUrl(QStringLiteral("ws://127.0.0.1:%1").arg(port)));
        return QTest::qWaitFor([&] { return socket.state() == QAbstractSocket::ConnectedState; }, timeoutMs);
    }
    QJsonObject lastMessage() const
    {
        return messages.isEmpty() ? QJsonObject() : QJsonDocument::fromJson(messages.last().toUtf8()).object();
    }

    QWebSocket socket;
    QStringList messages;
};

} // namespace kelto::test

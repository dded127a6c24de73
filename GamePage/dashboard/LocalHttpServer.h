#pragma once

#include "GamePage/dashboard/PeerGuard.h"

#include <QString>
#include <QTcpServer>

class QTcpSocket;

// The phone dashboard's page server: every request, whatever its path, gets
// the one file of the web root, then the connection is closed. It reads only
// the request line; a connection that sends none within the first-line time
// is closed, and connections beyond the per-address limit or the overall cap
// are closed at once (see PeerGuard).
class LocalHttpServer : public QTcpServer
{
    Q_OBJECT
public:
    static constexpr int kMaxOpenConnections = 64;
    static constexpr int kFirstLineTimeoutMs = 5000;
    static constexpr int kReplyTimeoutMs = 30000;
    // A request line longer than this is no request for the page.
    static constexpr int kMaxRequestLineBytes = 8192;

    explicit LocalHttpServer(QObject *parent = nullptr);

    void setWebRoot(const QString &path);
    QString webRoot() const { return m_webRoot; }

    int openConnections() { return m_guard.openConnections(); }
    kelto::dashboard::PeerGuard &guard() { return m_guard; }
    void setFirstLineTimeout(int ms) { m_firstLineTimeoutMs = ms; }

    // The content type for a served file's name.
    static QString contentTypeFor(const QString &fileName);

protected:
    void incomingConnection(qintptr socketDescriptor) override;

private:
    void onReadyRead(QTcpSocket *socket);
    void reply(QTcpSocket *socket);

    QString m_webRoot;
    kelto::dashboard::PeerGuard m_guard;
    int m_firstLineTimeoutMs = kFirstLineTimeoutMs;
};

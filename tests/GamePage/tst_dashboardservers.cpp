// The page server and the WebSocket server of the phone dashboard: the
// answers, the refusals and the caps.
#include "GamePage/DashboardController.h"
#include "GamePage/LocalHttpServer.h"
#include "GamePage/LocalWebSocketServer.h"
#include "tests/GamePage/DashboardTestKit.h"

#include <QFile>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>
#include <vector>

namespace {
// Sends the bytes and collects everything until the server closes.
QByteArray exchange(quint16 port, const QList<QByteArray> &chunks, bool *closed = nullptr)
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    if (!socket.waitForConnected(5000))
        return "no connection";
    QByteArray received;
    for (const QByteArray &chunk : chunks) {
        socket.write(chunk);
        socket.flush();
        // The server runs in this thread: give it the chunk before the next
        // one (a merged read would be answered all the same).
        QTest::qWait(50);
        received += socket.readAll();
    }
    const bool ended = QTest::qWaitFor([&] {
        received += socket.readAll();
        return socket.state() == QAbstractSocket::UnconnectedState;
    }, 10000);
    received += socket.readAll();
    if (closed)
        *closed = ended;
    return received;
}

QByteArray resource(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
} // namespace

class TestDashboardServers : public QObject
{
    Q_OBJECT

    std::unique_ptr<LocalHttpServer> m_http;

    quint16 serve(const QString &webRoot)
    {
        m_http = std::make_unique<LocalHttpServer>();
        m_http->setWebRoot(webRoot);
        return m_http->listen(QHostAddress::LocalHost, 0) ? m_http->serverPort() : 0;
    }

private slots:
    void anyPathGetsTheSelectedPage_data()
    {
        QTest::addColumn<QByteArray>("request");
        QTest::newRow("root") << QByteArray("GET / HTTP/1.1\r\nHost: x\r\n\r\n");
        QTest::newRow("image") << QByteArray("GET /favicon.png HTTP/1.1\r\n\r\n");
        QTest::newRow("bare LF, no version") << QByteArray("POST /x\n");
    }

    void anyPathGetsTheSelectedPage()
    {
        QFETCH(QByteArray, request);
        const QString page = DashboardController::webRootForIndex(1);
        const quint16 port = serve(page);
        QVERIFY(port);
        const QByteArray body = resource(page);
        QVERIFY(body.size() > 1000);
        const QByteArray expected = "HTTP/1.1 200 OK\r\n"
                                    "Content-Type: text/html; charset=utf-8\r\n"
                                    "Content-Length: "
                                    + QByteArray::number(body.size())
                                    + "\r\n"
                                      "Connection: close\r\n"
                                      "Access-Control-Allow-Origin: *\r\n"
                                      "\r\n"
                                    + body;
        QCOMPARE(exchange(port, {request}), expected);
    }

    void unreadablePageIs404()
    {
        const quint16 port = serve(":/resource/web/no_such_page.html");
        QVERIFY(port);
        QCOMPARE(exchange(port, {"GET / HTTP/1.1\r\n\r\n"}),
                 QByteArray("HTTP/1.1 404 Not Found\r\n"
                            "Content-Type: text/plain; charset=utf-8\r\n"
                            "Content-Length: 13\r\n"
                            "Connection: close\r\n"
                            "Access-Control-Allow-Origin: *\r\n"
                            "\r\n"
                            "404 Not Found"));
    }

    void contentTypes_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("type");
        QTest::newRow("html") << "a.html" << "text/html";
        QTest::newRow("js") << "a.js" << "application/javascript";
        QTest::newRow("css") << "a.css" << "text/css";
        QTest::newRow("json") << "a.json" << "application/json";
        QTest::newRow("png") << "a.png" << "image/png";
        QTest::newRow("svg") << "a.svg" << "image/svg+xml";
        QTest::newRow("jpg") << "a.jpg" << "image/jpeg";
        QTest::newRow("jpeg") << "a.jpeg" << "image/jpeg";
        QTest::newRow("gif") << "a.gif" << "image/gif";
        QTest::newRow("case-sensitive") << "a.HTML" << "application/octet-stream";
        QTest::newRow("none") << "README" << "application/octet-stream";
    }

    void contentTypes()
    {
        QFETCH(QString, file);
        QFETCH(QString, type);
        QCOMPARE(LocalHttpServer::contentTypeFor(file), type);
    }

    void requestsWithoutATargetAreClosedUnanswered_data()
    {
        QTest::addColumn<QList<QByteArray>>("chunks");
        QTest::newRow("one word") << QList<QByteArray>{"GET\r\n"};
        QTest::newRow("empty line") << QList<QByteArray>{"\r\n"};
        QTest::newRow("blanks only") << QList<QByteArray>{"   \n"};
    }

    void requestsWithoutATargetAreClosedUnanswered()
    {
        QFETCH(QList<QByteArray>, chunks);
        const quint16 port = serve(DashboardController::webRootForIndex(0));
        bool closed = false;
        QCOMPARE(exchange(port, chunks, &closed), QByteArray());
        QVERIFY(closed);
    }

    void aRequestLineSplitOverReadsIsAnswered()
    {
        const quint16 port = serve(DashboardController::webRootForIndex(0));
        const QByteArray reply = exchange(port, {"GE", "T / HT", "TP/1.1\r\n\r\n"});
        QVERIFY(reply.startsWith("HTTP/1.1 200 OK\r\n"));
    }

    void silentAndOverlongConnectionsAreClosed()
    {
        const quint16 port = serve(DashboardController::webRootForIndex(0));
        m_http->setFirstLineTimeout(200);
        bool closed = false;
        QCOMPARE(exchange(port, {"GET / HTTP/1.1"}, &closed), QByteArray()); // no line feed, ever
        QVERIFY(closed);
        m_http->setFirstLineTimeout(LocalHttpServer::kFirstLineTimeoutMs);
        closed = false;
        QCOMPARE(exchange(port, {QByteArray(LocalHttpServer::kMaxRequestLineBytes + 10, 'a')}, &closed),
                 QByteArray());
        QVERIFY(closed);
    }

    void openConnectionsAreCapped()
    {
        const quint16 port = serve(DashboardController::webRootForIndex(0));
        std::vector<std::unique_ptr<QTcpSocket>> idle;
        for (int i = 0; i < LocalHttpServer::kMaxOpenConnections; ++i) {
            idle.push_back(std::make_unique<QTcpSocket>());
            idle.back()->connectToHost(QHostAddress::LocalHost, port);
            QVERIFY(idle.back()->waitForConnected(5000));
        }
        QTRY_COMPARE(m_http->openConnections(), LocalHttpServer::kMaxOpenConnections);
        bool closed = false;
        QCOMPARE(exchange(port, {"GET / HTTP/1.1\r\n\r\n"}, &closed), QByteArray());
        QVERIFY(closed);
        // A slot that frees up serves again.
        idle.front()->abort();
        QTRY_COMPARE(m_http->openConnections(), LocalHttpServer::kMaxOpenConnections - 1);
        QVERIFY(exchange(port, {"GET / HTTP/1.1\r\n\r\n"}).startsWith("HTTP/1.1 200 OK"));
    }

    void broadcastReachesEveryConnectedClient()
    {
        LocalWebSocketServer server;
        QVERIFY(server.listen(QHostAddress::LocalHost, 0));
        std::vector<std::unique_ptr<kelto::test::DashboardClient>> clients;
        for (int i = 0; i < 3; ++i) {
            clients.push_back(std::make_unique<kelto::test::DashboardClient>());
            QVERIFY(clients.back()->open(server.serverPort()));
        }
        QTRY_COMPARE(server.clientCount(), 3);
        server.broadcastText("one");
        for (auto &client : clients)
            QTRY_COMPARE(client->messages, QStringList{"one"});

        clients.back()->socket.close();
        QTRY_COMPARE(server.clientCount(), 2);
        server.broadcastText("two");
        QTRY_COMPARE(clients[0]->messages, (QStringList{"one", "two"}));
        QTRY_COMPARE(clients[1]->messages, (QStringList{"one", "two"}));
        QCOMPARE(clients[2]->messages, QStringList{"one"});
    }

    void pageOrigins_data()
    {
        QTest::addColumn<QString>("origin");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("page by LAN address") << "http://192.168.1.7:8877" << true;
        QTest::newRow("page by host name") << "http://my-pc.local:8877" << true;
        QTest::newRow("page by IPv6") << "http://[fe80::1]:8877" << true;
        QTest::newRow("no origin (no browser)") << "" << true;
        QTest::newRow("another web site") << "https://example.com" << false;
        QTest::newRow("another port") << "http://192.168.1.7:8080" << false;
        QTest::newRow("default port") << "http://192.168.1.7" << false;
        QTest::newRow("https on the page port") << "https://192.168.1.7:8877" << false;
        QTest::newRow("opaque origin") << "null" << false;
        QTest::newRow("file page") << "file://" << false;
    }

    void pageOrigins()
    {
        QFETCH(QString, origin);
        QFETCH(bool, allowed);
        QCOMPARE(LocalWebSocketServer::isPageOrigin(origin, 8877), allowed);
    }

    void foreignOriginIsRefusedAtTheHandshake()
    {
        LocalWebSocketServer server;
        server.setPagePort(8877);
        QVERIFY(server.listen(QHostAddress::LocalHost, 0));
        kelto::test::DashboardClient foreign("https://example.com");
        QVERIFY(!foreign.open(server.serverPort(), 3000));
        kelto::test::DashboardClient page("http://127.0.0.1:8877");
        QVERIFY(page.open(server.serverPort()));
        QTRY_COMPARE(server.clientCount(), 1);
    }

    void clientsAndIncomingMessagesAreCapped()
    {
        LocalWebSocketServer server;
        QVERIFY(server.listen(QHostAddress::LocalHost, 0));
        std::vector<std::unique_ptr<kelto::test::DashboardClient>> clients;
        for (int i = 0; i < LocalWebSocketServer::kMaxClients; ++i) {
            clients.push_back(std::make_unique<kelto::test::DashboardClient>());
            QVERIFY(clients.back()->open(server.serverPort()));
        }
        QTRY_COMPARE(server.clientCount(), LocalWebSocketServer::kMaxClients);
        kelto::test::DashboardClient extra;
        extra.open(server.serverPort());
        QTRY_COMPARE(extra.socket.state(), QAbstractSocket::UnconnectedState);
        QCOMPARE(server.clientCount(), LocalWebSocketServer::kMaxClients);

        // Small messages are ignored; a big one ends the sender's connection.
        clients[0]->socket.sendTextMessage("hello");
        clients[1]->socket.sendTextMessage(QString(LocalWebSocketServer::kMaxIncomingBytes * 4, 'x'));
        QTRY_COMPARE(clients[1]->socket.state(), QAbstractSocket::UnconnectedState);
        QTRY_COMPARE(server.clientCount(), LocalWebSocketServer::kMaxClients - 1);
        QCOMPARE(clients[0]->socket.state(), QAbstractSocket::ConnectedState);
    }

    void takenPortsLeaveTheControllerRunning()
    {
        LocalHttpServer holdHttp;
        QVERIFY(holdHttp.listen(QHostAddress::LocalHost, 0));
        LocalWebSocketServer holdWs;
        QVERIFY(holdWs.listen(QHostAddress::LocalHost, 0));
        const kelto::dashboard::DashboardEndpoints taken{QHostAddress::LocalHost, holdHttp.serverPort(),
                                                         holdWs.serverPort()};
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^HTTP server listen failed"));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^WS listen failed:"));
        DashboardController controller(taken, nullptr);
        QVERIFY(!controller.httpServer()->isListening());
        controller.setDashboardIndex(1);
        controller.slotBroadcastLatestData();
        QCOMPARE(controller.dashboardIndex(), 1);
    }
};

QTEST_GUILESS_MAIN(TestDashboardServers)
#include "tst_dashboardservers.moc"

// The page server and the WebSocket server of the phone dashboard: the
// answers, the refusals and the caps.
#include "GamePage/dashboard/DashboardController.h"
#include "GamePage/dashboard/LocalHttpServer.h"
#include "GamePage/dashboard/LocalWebSocketServer.h"
#include "GamePage/dashboard/PeerGuard.h"
#include "tests/GamePage/DashboardTestKit.h"

#include <QFile>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <memory>
#include <vector>

using kelto::dashboard::PeerGuard;

namespace {
// Sends the bytes and collects everything until the server closes.
QByteArray exchange(quint16 port, const QList<QByteArray> &chunks, bool *closed = nullptr)
{
    // The socket and the server share this thread, so the server makes progress only while the
    // event loop turns in the waits below.
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    // This blocking wait still succeeds: the kernel completes the TCP handshake from the listen
    // backlog before the server accepts. A failed connect returns a text of its own, since an
    // empty result is what the refusal tests expect.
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
    // Reading goes on inside the wait because the reply may come in several pieces. It ends when
    // the server closes, or after 10 seconds if the connection stays open.
    const bool ended = QTest::qWaitFor([&] {
        received += socket.readAll();
        return socket.state() == QAbstractSocket::UnconnectedState;
    }, 10000);
    // Bytes that arrived together with the close are still in the socket's buffer; without this
    // read the end of a reply could be lost.
    received += socket.readAll();
    // An empty result alone does not tell a silent close from a connection left hanging for 10
    // seconds, so callers that expect no answer check this flag too.
    if (closed)
        *closed = ended;
    return received;
}

// An unreadable file gives an empty array and no error, so a caller that compares against it must
// first check that it got something.
QByteArray resource(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Another host of the network: a second loopback address.
const QHostAddress kNeighbour(QStringLiteral("127.0.0.2"));

// The bind has to come before the connect: it sets the source address, and so the peer address the
// server sees. The socket is returned while still connecting, so callers wait with settled() or
// waitForConnected().
std::unique_ptr<QTcpSocket> neighbourSocket(quint16 port)
{
    auto socket = std::make_unique<QTcpSocket>();
    socket->bind(kNeighbour);
    socket->connectToHost(QHostAddress::LocalHost, port);
    return socket;
}

// Waits until no socket is still connecting. The servers run in this thread:
// a blocking wait per socket would leave them unaccepted.
bool settled(const std::vector<std::unique_ptr<QTcpSocket>> &sockets)
{
    // Unconnected counts as settled because a refused socket ends up there; waiting for connected
    // alone would run into the timeout once the server turns one away. An empty list is settled at
    // once.
    return QTest::qWaitFor([&] {
        return std::all_of(sockets.begin(), sockets.end(), [](const auto &socket) {
            return socket->state() == QAbstractSocket::ConnectedState
                   || socket->state() == QAbstractSocket::UnconnectedState;
        });
    }, 20000);
}

// Opens as many connections as asked from the neighbour, a few at a time as
// the listen backlog allows.
std::vector<std::unique_ptr<QTcpSocket>> neighbourHolds(quint16 port, int count)
{
    // The caller has to keep the returned list, since destroying a socket closes its connection
    // and frees the slot it holds.
    std::vector<std::unique_ptr<QTcpSocket>> sockets;
    // The pause comes after the 16th, 32nd, 48th socket and so on, and the call after the loop
    // covers the rest: with 40 sockets the waits fall after 16, 32 and 40. Sockets the server
    // refused stay in the list.
    for (int i = 0; i < count; ++i) {
        sockets.push_back(neighbourSocket(port));
        if (i % 16 == 15)
            settled(sockets);
    }
    settled(sockets);
    return sockets;
}

// A WebSocket client by hand: no pongs, no reading, whatever frames we like.
bool upgrade(QTcpSocket &socket)
{
    // The socket must be connected already; in any other state the wait below ends at once and the
    // result is false. The fixed key is enough because the accept header in the reply is not
    // checked, only the status.
    socket.write("GET / HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                 "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n");
    QByteArray reply;
    // The wait also ends when the server hangs up, so a refusal is reported without sitting out
    // the 5 seconds. What was read so far then lacks the 101 status and the result is false.
    const bool done = QTest::qWaitFor([&] {
        reply += socket.readAll();
        return reply.contains("\r\n\r\n") || socket.state() != QAbstractSocket::ConnectedState;
    }, 5000);
    return done && reply.startsWith("HTTP/1.1 101");
}

// Masked client pings of 125 bytes each, about `bytes` in all.
QByteArray pingFrames(int bytes)
{
    // One frame is 2 header bytes, 4 mask bytes and 125 payload bytes, 131 in all. 125 is the most
    // a WebSocket control frame may carry, and client frames must be masked, so the server gets
    // valid pings and has no malformed frame to object to.
    QByteArray frame;
    frame += char(0x89);        // FIN + ping
    frame += char(0x80 | 125);  // masked, 125 bytes
    frame += QByteArray(4, '\0'); // a zero mask leaves the payload as it is
    frame += QByteArray(125, 'p');
    QByteArray out;
    // Only whole frames are added, so the result may overshoot by up to 130 bytes: for 65536 it
    // holds 501 frames, which is 65631 bytes. Zero gives an empty array.
    while (out.size() < bytes)
        out += frame;
    return out;
}

// Collects the warnings written while it lives.
class WarningLog
{
public:
    // Qt's message handler is a plain function pointer, so the lambda cannot capture this object
    // and the lines live in a static list. Two logs alive at once would share that list, and the
    // second would clear what the first had collected.
    WarningLog()
    {
        s_lines.clear();
        // Messages of other types are dropped and nothing is passed on to the previous handler, so
        // no output of the servers shows while the log lives.
        m_previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &text) {
            if (type == QtWarningMsg)
                s_lines << text;
        });
    }
    // Handing back the previous handler returns later messages to the test framework, which
    // takenPortsLeaveTheControllerRunning() needs for its expected warnings.
    ~WarningLog() { qInstallMessageHandler(m_previous); }
    QStringList lines() const { return s_lines; }

private:
    static inline QStringList s_lines;
    QtMessageHandler m_previous;
};
} // namespace

// Clients and servers run in one thread and meet over loopback. The HTTP tests share m_http, which
// serve() replaces each time; the WebSocket tests make a server of their own. State that the other
// side reaches through the event loop is checked with the QTRY macros.
class TestDashboardServers : public QObject
{
    Q_OBJECT

    std::unique_ptr<LocalHttpServer> m_http;

    // Port 0 lets the system choose a free port, so tests do not collide with each other or with a
    // running program. A return of 0 means that listening failed. The server from an earlier call,
    // with its connections, goes away here.
    quint16 serve(const QString &webRoot)
    {
        m_http = std::make_unique<LocalHttpServer>();
        m_http->setWebRoot(webRoot);
        return m_http->listen(QHostAddress::LocalHost, 0) ? m_http->serverPort() : 0;
    }

private slots:
    // The rows show what the server does not look at: the path, the method, the Host header and
    // the HTTP version. A bare line feed is enough to end the request line.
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
        // The "web root" is the path of one page file, as resource() opens it directly below.
        const QString page = DashboardController::webRootForIndex(1);
        const quint16 port = serve(page);
        QVERIFY(port);
        const QByteArray body = resource(page);
        // A missing resource would read as empty, and the comparison below would then be made
        // against an empty page. The lower bound makes sure that a real page is compared.
        QVERIFY(body.size() > 1000);
        // The reply is compared byte for byte, so the order of the headers is part of the check.
        // Content-Length counts the bytes of the file, not its characters.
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
        // Listening works even though the page does not exist; the missing file shows only when a
        // request asks for it.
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
        // The suffix alone decides, and it is matched with its case: "a.HTML" and a name without a
        // suffix both fall back to application/octet-stream. The types come without the charset
        // that the reply headers above carry.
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
        // Each row is a complete line, ended by a line feed, that has no second word to serve as a
        // target. The server can therefore decide at once, unlike in the timeout test below, where
        // the line never ends.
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
        // The pieces arrive about 50 ms apart and the first two hold no line feed, so the server
        // has to keep "GE" and "T / HT" until the third one completes the line.
        const QByteArray reply = exchange(port, {"GE", "T / HT", "TP/1.1\r\n\r\n"});
        QVERIFY(reply.startsWith("HTTP/1.1 200 OK\r\n"));
    }

    void silentAndOverlongConnectionsAreClosed()
    {
        const quint16 port = serve(DashboardController::webRootForIndex(0));
        // The limit has to be far below the 10 seconds that exchange() waits, or the close would
        // not be seen in time.
        m_http->setFirstLineTimeout(200);
        bool closed = false;
        QCOMPARE(exchange(port, {"GET / HTTP/1.1"}, &closed), QByteArray()); // no line feed, ever
        QVERIFY(closed);
        // Back to the default, so that the 200 ms timer does not end the next connection before
        // its length can.
        m_http->setFirstLineTimeout(LocalHttpServer::kFirstLineTimeoutMs);
        closed = false;
        // The bytes hold no line feed, so the server must act on the amount it has buffered and
        // not on a finished line.
        QCOMPARE(exchange(port, {QByteArray(LocalHttpServer::kMaxRequestLineBytes + 10, 'a')}, &closed),
                 QByteArray());
        QVERIFY(closed);
    }

    void openConnectionsAreCapped()
    {
        const quint16 port = serve(DashboardController::webRootForIndex(0));
        std::vector<std::unique_ptr<QTcpSocket>> idle;
        for (int i = 0; i < LocalHttpServer::kMaxOpenConnections; ++i) {
            // From many addresses, so that the overall cap is what they meet.
            idle.push_back(std::make_unique<QTcpSocket>());
            // Integer division moves on to the next address once one has its full share. If the
            // cap per address were 4, connections 0 to 3 would come from host number 1 and 4 to 7
            // from host number 2.
            idle.back()->bind(QHostAddress(QStringLiteral("127.0.1.%1").arg(1 + i / PeerGuard::kMaxPerAddress)));
            idle.back()->connectToHost(QHostAddress::LocalHost, port);
            if (i % 16 == 15)
                QVERIFY(settled(idle));
        }
        QVERIFY(settled(idle));
        // A client is connected as soon as the kernel has queued it, which may be before the
        // server has accepted and counted it, so the count is waited for.
        QTRY_COMPARE(m_http->openConnections(), LocalHttpServer::kMaxOpenConnections);
        bool closed = false;
        // This request comes from an address that holds no connection yet, so only the overall cap
        // can turn it away. The refusal is a close without any reply.
        QCOMPARE(exchange(port, {"GET / HTTP/1.1\r\n\r\n"}, &closed), QByteArray());
        QVERIFY(closed);
        // A slot that frees up serves again.
        idle.front()->abort();
        // The server has to notice the abort first; a request sent before that would still meet
        // the full cap.
        QTRY_COMPARE(m_http->openConnections(), LocalHttpServer::kMaxOpenConnections - 1);
        QVERIFY(exchange(port, {"GET / HTTP/1.1\r\n\r\n"}).startsWith("HTTP/1.1 200 OK"));
    }

    // A neighbour that opens all the connections it can holds a few; a phone
    // still gets the page, and the refusals cost one line with a count.
    void aNeighbourCannotLockPhonesOutOfThePage()
    {
        // The neighbour tries three times the overall cap. With a cap on the total alone, it would
        // take every slot and the request from the plain loopback address would be refused.
        const quint16 port = serve(DashboardController::webRootForIndex(0));
        // The log must be in place before the connections are opened, because the warning checked
        // below is written at the first refusal.
        WarningLog log;
        const auto held = neighbourHolds(port, 3 * LocalHttpServer::kMaxOpenConnections);
        QTRY_COMPARE(m_http->openConnections(), PeerGuard::kMaxPerAddress);
        QVERIFY(exchange(port, {"GET / HTTP/1.1\r\n\r\n"}).startsWith("HTTP/1.1 200 OK"));
        // The first refusal is written out, and the later ones are only counted, so two thirds of
        // a flood or more cost no further line.
        QCOMPARE(log.lines().size(), 1);
        QVERIFY2(log.lines().first().startsWith("HTTP connection refused from 127.0.0.2"), qPrintable(log.lines().first()));

        // With a window of zero the running one counts as expired, so flushExpired() writes the
        // summary now and the test need not wait for the real window to pass.
        m_http->guard().throttle().setWindow(0);
        m_http->guard().throttle().flushExpired();
        QCOMPARE(log.lines().size(), 2);
        // The first refusal had its own line, so the summary must count at least one less than the
        // total. If the caps were 64 overall and 8 per address, 192 - 8 = 184 would be refused and
        // the summary would say 183 or more.
        const int refused = 3 * LocalHttpServer::kMaxOpenConnections - PeerGuard::kMaxPerAddress;
        // The held connections may time out meanwhile: they count too.
        const QRegularExpressionMatch count =
            QRegularExpression(", (\\d+) more refused from 127\\.0\\.0\\.2$").match(log.lines().last());
        QVERIFY2(count.hasMatch(), qPrintable(log.lines().last()));
        QVERIFY(count.captured(1).toInt() >= refused - 1);
    }

    void broadcastReachesEveryConnectedClient()
    {
        // The server must outlive the broadcasts but not the clients: they are declared after it,
        // so they are destroyed first when the test ends.
        LocalWebSocketServer server;
        QVERIFY(server.listen(QHostAddress::LocalHost, 0));
        std::vector<std::unique_ptr<kelto::test::DashboardClient>> clients;
        for (int i = 0; i < 3; ++i) {
            clients.push_back(std::make_unique<kelto::test::DashboardClient>());
            QVERIFY(clients.back()->open(server.serverPort()));
        }
        // The broadcast goes to the clients the server knows at that moment, so all three must be
        // counted before the first one is sent.
        QTRY_COMPARE(server.clientCount(), 3);
        server.broadcastText("one");
        for (auto &client : clients)
            QTRY_COMPARE(client->messages, QStringList{"one"});

        clients.back()->socket.close();
        // Without this wait the server might still count the closed client when the next broadcast
        // goes out, and the test would not show that the other two are served after a departure.
        QTRY_COMPARE(server.clientCount(), 2);
        server.broadcastText("two");
        // The outer parentheses keep the comma in the braces from being read as a separator of
        // macro arguments.
        QTRY_COMPARE(clients[0]->messages, (QStringList{"one", "two"}));
        QTRY_COMPARE(clients[1]->messages, (QStringList{"one", "two"}));
        // That nothing arrives cannot be waited for, so this check comes last, when the other two
        // have already received "two".
        QCOMPARE(clients[2]->messages, QStringList{"one"});
    }

    void pageOrigins_data()
    {
        // The host may be anything, since the page can be reached by several names and addresses;
        // the scheme must be http and the port must be the page's own. An origin without a port
        // means port 80 for http, which is not 8877. An empty origin passes, because clients other
        // than browsers need not send one.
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
        // The page port is set apart from the port this server listens on, which the system
        // chooses. It is what the Origin header is held against.
        server.setPagePort(8877);
        QVERIFY(server.listen(QHostAddress::LocalHost, 0));
        kelto::test::DashboardClient foreign("https://example.com");
        QVERIFY(!foreign.open(server.serverPort(), 3000));
        kelto::test::DashboardClient page("http://127.0.0.1:8877");
        QVERIFY(page.open(server.serverPort()));
        // The count shows that the refused client never became one, while the page from the
        // expected port did.
        QTRY_COMPARE(server.clientCount(), 1);
    }

    void clientsAndIncomingMessagesAreCapped()
    {
        LocalWebSocketServer server;
        QVERIFY(server.listen(QHostAddress::LocalHost, 0));
        std::vector<std::unique_ptr<kelto::test::DashboardClient>> clients;
        // The clients all come from one address, so the cap per address is the one they meet.
        for (int i = 0; i < PeerGuard::kMaxPerAddress; ++i) {
            clients.push_back(std::make_unique<kelto::test::DashboardClient>());
            QVERIFY(clients.back()->open(server.serverPort()));
        }
        QTRY_COMPARE(server.clientCount(), PeerGuard::kMaxPerAddress);
        kelto::test::DashboardClient extra;
        // The result of open() is not checked here. What counts is that the extra socket ends up
        // unconnected and the number of clients does not move.
        extra.open(server.serverPort(), 3000);
        QTRY_COMPARE(extra.socket.state(), QAbstractSocket::UnconnectedState);
        QCOMPARE(server.clientCount(), PeerGuard::kMaxPerAddress);

        // Small messages are ignored; a big one ends the sender's connection.
        clients[0]->socket.sendTextMessage("hello");
        // The message is four times the limit, and 'x' takes one byte in UTF-8, so the number of
        // characters is also the number of bytes sent.
        clients[1]->socket.sendTextMessage(QString(LocalWebSocketServer::kMaxIncomingBytes * 4, 'x'));
        QTRY_COMPARE(clients[1]->socket.state(), QAbstractSocket::UnconnectedState);
        QTRY_COMPARE(server.clientCount(), PeerGuard::kMaxPerAddress - 1);
        // The first client shares its address with the one that was dropped and stays connected:
        // the penalty falls on a connection and not on the whole address.
        QCOMPARE(clients[0]->socket.state(), QAbstractSocket::ConnectedState);
    }

    void aNeighbourCannotLockPhonesOutOfTheStream()
    {
        LocalWebSocketServer server;
        QVERIFY(server.listen(QHostAddress::LocalHost, 0));
        WarningLog log;
        // More connections than the server takes clients in total, so without a cap per address
        // the neighbour could fill every place before the phone comes.
        auto held = neighbourHolds(server.serverPort(), LocalWebSocketServer::kMaxClients + 8);
        // Only accepted sockets are still connected here. Each of them is upgraded, since
        // clientCount() is to reach the cap per address with real WebSocket clients and not with
        // bare TCP connections.
        for (auto &socket : held) {
            if (socket->state() == QAbstractSocket::ConnectedState)
                upgrade(*socket);
        }
        QTRY_COMPARE(server.clientCount(), PeerGuard::kMaxPerAddress);
        kelto::test::DashboardClient phone;
        QVERIFY(phone.open(server.serverPort()));
        QTRY_COMPARE(server.clientCount(), PeerGuard::kMaxPerAddress + 1);
        server.broadcastText("frame");
        QTRY_COMPARE(phone.messages, QStringList{"frame"});
        // The refusals, however many, have cost one warning so far, and letting the phone in has
        // added none.
        QCOMPARE(log.lines().size(), 1);
    }

    void aPingFloodEndsTheFloodersConnectionOnly()
    {
        LocalWebSocketServer server;
        QVERIFY(server.listen(QHostAddress::LocalHost, 0));
        kelto::test::DashboardClient phone;
        QVERIFY(phone.open(server.serverPort()));
        // The flooder has another address than the phone, so the two share no allowance per
        // address.
        auto flooder = neighbourSocket(server.serverPort());
        QVERIFY(flooder->waitForConnected(5000));
        QVERIFY(upgrade(*flooder));
        QTRY_COMPARE(server.clientCount(), 2);
        const QByteArray pings = pingFrames(64 * 1024);
        // The predicate runs again and again with the event loop turning in between, which is what
        // lets the server read the flood and drop its sender.
        QVERIFY(QTest::qWaitFor([&] {
            // A new batch is queued only while less than one batch waits to be sent. The unsent
            // bytes therefore stay below two batches, about 131 KB, however long the server takes.
            if (flooder->bytesToWrite() < pings.size())
                flooder->write(pings);
            // Whatever the server sends back is read and thrown away, so replies do not pile up in
            // this socket.
            flooder->readAll();
            return flooder->state() == QAbstractSocket::UnconnectedState;
        }, 20000));
        // The phone is still a client after the flood, and the broadcast below proves that its
        // connection also still works.
        QTRY_COMPARE(server.clientCount(), 1);
        server.broadcastText("still here");
        QTRY_COMPARE(phone.messages, QStringList{"still here"});
    }

    void silentClientsAreDropped()
    {
        LocalWebSocketServer server;
        // Both limits are set before listening and are far shorter than the waits of 10 seconds
        // below, so that a drop happens well within the test.
        server.setKeepAlive(50, 300);
        server.setHandshakeTimeout(300);
        QVERIFY(server.listen(QHostAddress::LocalHost, 0));
        kelto::test::DashboardClient phone; // answers pings, as a browser does
        QVERIFY(phone.open(server.serverPort()));
        // This one completes the upgrade by hand and then stays a plain TCP socket, so nothing
        // answers the server's pings. Only the keep-alive can find it out.
        auto dead = neighbourSocket(server.serverPort());
        QVERIFY(dead->waitForConnected(5000));
        QVERIFY(upgrade(*dead));
        QTRY_COMPARE(server.clientCount(), 2);
        // A connection without an upgrade request is not a client yet, so the keep-alive does not
        // cover it; the handshake timeout has to end it.
        auto mute = neighbourSocket(server.serverPort()); // never even says hello
        QVERIFY(mute->waitForConnected(5000));
        QTRY_COMPARE_WITH_TIMEOUT(dead->state(), QAbstractSocket::UnconnectedState, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(mute->state(), QAbstractSocket::UnconnectedState, 10000);
        QCOMPARE(server.clientCount(), 1);
        // Nothing of theirs is left.
        QTRY_COMPARE(server.guard().openConnections(), 1);
        // Counters alone would not show a socket object left behind, so the server's child sockets
        // are counted as well: one remains, the phone's.
        QCOMPARE(server.findChildren<QTcpSocket *>().size(), 1);
        // The phone was connected before the other two and outlasts them under the same limits,
        // because it answers the pings.
        QCOMPARE(phone.socket.state(), QAbstractSocket::ConnectedState);
    }

    void destroyingTheServerClosesItsClients()
    {
        // The server lives on the heap so that the test can destroy it while the clients still
        // exist.
        auto server = std::make_unique<LocalWebSocketServer>();
        QVERIFY(server->listen(QHostAddress::LocalHost, 0));
        std::vector<std::unique_ptr<kelto::test::DashboardClient>> clients;
        for (int i = 0; i < 3; ++i) {
            clients.push_back(std::make_unique<kelto::test::DashboardClient>());
            QVERIFY(clients.back()->open(server->serverPort()));
        }
        QTRY_COMPARE(server->clientCount(), 3);
        // One that left is gone with all it held.
        clients.back()->socket.close();
        QTRY_COMPARE(server->clientCount(), 2);
        // The client count can drop before the socket object itself is deleted, so the children
        // are waited for separately.
        QTRY_COMPARE(server->findChildren<QTcpSocket *>().size(), 2);

        // A QPointer turns null when its object is destroyed. Plain pointers would dangle after
        // the reset and could not tell whether the server had deleted its sockets.
        QList<QPointer<QWebSocket>> serverSide;
        for (QWebSocket *client : server->clients())
            serverSide << client;
        server.reset();
        // The clients learn of the close through the event loop, so their state is waited for. The
        // last one had already left before.
        for (auto &client : clients)
            QTRY_COMPARE(client->socket.state(), QAbstractSocket::UnconnectedState);
        for (const QPointer<QWebSocket> &client : serverSide)
            QVERIFY(client.isNull());
    }

    void takenPortsLeaveTheControllerRunning()
    {
        // The two servers hold their ports until the test ends, so the controller below finds both
        // taken.
        LocalHttpServer holdHttp;
        QVERIFY(holdHttp.listen(QHostAddress::LocalHost, 0));
        LocalWebSocketServer holdWs;
        QVERIFY(holdWs.listen(QHostAddress::LocalHost, 0));
        const kelto::dashboard::DashboardEndpoints taken{QHostAddress::LocalHost, holdHttp.serverPort(),
                                                         holdWs.serverPort()};
        // The expectations have to be set before the controller is built, since it tries to listen
        // in its constructor. A message that never comes fails the test, so these lines also check
        // that both failures are reported.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^HTTP server listen failed"));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^WS listen failed:"));
        DashboardController controller(taken, nullptr);
        QVERIFY(!controller.httpServer()->isListening());
        // Choosing a page and broadcasting must do no harm without servers: the index is still
        // kept and the call has no one to send to.
        controller.setDashboardIndex(1);
        controller.slotBroadcastLatestData();
        QCOMPARE(controller.dashboardIndex(), 1);
    }
};

// The guiless main gives the tests an event loop without a display. The moc include after it is
// needed because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestDashboardServers)
#include "tst_dashboardservers.moc"

// The SimConnect client layer against the stand-in simulator (the real
// protocol end to end) and against a raw server that sends crafted bytes.

#include "platform/AppPaths.h"
#include "platform/simconnect/SimConnect.h"
#include "platform/simconnect/SimConnectWire.h"
#include "telemetry_process/protocol/TelemetryDataDefinition.h"

#include "tests/tools/SimConnectInbox.h"
#include "tests/tools/SimStandIn.h"
#include "tests/support/MessageLog.h"
#include "tests/support/TestAppDir.h"
#include "tests/support/TestFiles.h"

#include <QJsonArray>
#include <QSemaphore>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QtTest>

#include <cstring>
#include <memory>

using namespace kelto::platform::simconnect;
using kelto::telemetry::kTelemetryVariables;
using kelto::telemetry::kWaypointIdVariable;
using kelto::test::dispatchUntil;
using kelto::test::SimInbox;
using kelto::test::SimMessage;

namespace {

// Subscribes the way the tests expect: definition 0 carries the numeric variables as doubles and
// definition 1 the waypoint text, each requested under the id of its own definition. By default a
// failed QCOMPARE leaves only this helper, so the calling test carries on, though it is already
// marked as failed.
void registerTelemetry(SIMCONNECT_HANDLE handle)
{
    // The order of the rows is part of the contract: a sample carries bare values with no names,
    // so a value is found only by its position in this table.
    for (const auto &row : kTelemetryVariables) {
        QCOMPARE(SimConnect_AddToDataDefinition(handle, 0, row.name, row.unit, SIMCONNECT_DATATYPE_FLOAT64,
                                                0.0f, SIMCONNECT_UNUSED),
                 SIMCONNECT_S_OK);
    }
    QCOMPARE(SimConnect_RequestDataOnSimObject(handle, 0, 0, SIMCONNECT_OBJECT_ID_USER,
                                               SIMCONNECT_PERIOD_VISUAL_FRAME, 0, 0, 0, 0),
             SIMCONNECT_S_OK);
    // The text gets a definition of its own, so its 256 bytes arrive in a separate message and the
    // numeric sample stays a plain run of doubles.
    QCOMPARE(SimConnect_AddToDataDefinition(handle, 1, kWaypointIdVariable.name, kWaypointIdVariable.unit,
                                            SIMCONNECT_DATATYPE_STRING256, 0.0f, SIMCONNECT_UNUSED),
             SIMCONNECT_S_OK);
    QCOMPARE(SimConnect_RequestDataOnSimObject(handle, 1, 1, SIMCONNECT_OBJECT_ID_USER,
                                               SIMCONNECT_PERIOD_VISUAL_FRAME, 0, 0, 0, 0),
             SIMCONNECT_S_OK);
}

// The header is ten 32-bit words, 40 bytes: three common to the received messages and seven
// describing the sample. With 48 doubles that makes 40 + 384.
constexpr std::uint32_t kSampleSize = kRecvSimObjectDataHeaderSize + 48 * 8; // 424

// Builds a sample whose announced size and real length are set independently, so a test can make
// the two disagree. sizeField goes into the first word unchecked; bytes is the length actually
// returned.
QByteArray sampleMessage(std::uint32_t sizeField, std::uint32_t request, std::size_t bytes)
{
    QByteArray out;
    appendU32(out, sizeField);
    appendU32(out, kProtocolVersion);
    appendU32(out, SIMCONNECT_RECV_ID_SIMOBJECT_DATA);
    // In order: request id, object id, definition id, flags, entry number, entry count and number
    // of values. The definition repeats the request id, as in registerTelemetry().
    for (std::uint32_t word : {request, 1u, request, 0u, 1u, 1u, 48u})
        appendU32(out, word);
    // Whole doubles are added until the length is reached or passed, and the excess is cut below.
    // For 423 bytes, 47 values give 416, the 48th gives 424, and truncate() takes one byte off the
    // last value.
    for (int i = 0; out.size() < int(bytes); ++i)
        appendF64(out, 1000.0 + i);
    out.truncate(int(bytes));
    return out;
}

// The smallest answer the tests need for a successful Open: a fixed-width name followed by ten
// words that are all zero.
QByteArray openAnswer()
{
    QByteArray body;
    appendFixedString(body, "raw", kString256);
    for (int i = 0; i < 10; ++i)
        appendU32(body, 0);
    return recvMessage(SIMCONNECT_RECV_ID_OPEN, kProtocolVersion, body);
}

// A simulator that answers Open with `answer`, then plays its steps: bytes
// to send, a pause until the test releases it, or the end of the connection.
class RawSimulator
{
public:
    // Within one step the order is fixed: wait for the release, send the bytes, close. A step may
    // do any mix of the three, and nothing after a closing step is played.
    struct Step
    {
        QByteArray bytes;
        bool waitForRelease = false;
        bool close = false;
    };

    // Returns only when the server is listening, so port() can go straight into the config file.
    // The steps and the answer are captured by value because the thread goes on using them after
    // the constructor's arguments are gone.
    RawSimulator(QList<Step> steps, QByteArray answer = openAnswer())
    {
        m_thread.reset(QThread::create([this, steps, answer] { run(steps, answer); }));
        m_thread->start();
        // Pairs with the release in run() after m_port is written, which also makes that write
        // visible to this thread.
        m_listening.acquire();
    }
    // Both semaphores are released so that run() does not sit out its timeouts; the 100 permits
    // cover steps nobody released. The thread must have ended before the members it uses are
    // destroyed, hence the wait.
    ~RawSimulator()
    {
        m_finish.release();
        m_release.release(100);
        m_thread->wait();
    }
    std::uint16_t port() const { return m_port; }
    void release() { m_release.release(); }
    QByteArray openPacket() const { return m_openPacket; } // valid once the client has opened

private:
    // Runs wholly in the worker thread. The server and the socket are created here because Qt
    // network objects belong to the thread that makes them, and the blocking waitFor calls do
    // without an event loop. One connection is served, then the thread ends.
    void run(const QList<Step> &steps, const QByteArray &answer)
    {
        QTcpServer server;
        // Port 0 lets the system pick a free port, which serverPort() then reports.
        server.listen(QHostAddress::LocalHost, 0);
        m_port = server.serverPort();
        m_listening.release();
        if (!server.waitForNewConnection(10000))
            return;
        // The pending socket is a child of the server. Declared after the server, it is destroyed
        // first and removes itself from its parent, so it is not deleted twice.
        std::unique_ptr<QTcpSocket> socket(server.nextPendingConnection());
        QByteArray open;
        // TCP may deliver the Open packet in pieces, so reading goes on until the full size is
        // there. A closed connection or ten seconds of silence ends the loop with whatever has
        // arrived.
        while (open.size() < int(kOpenPacketSize) && socket->waitForReadyRead(10000))
            open += socket->readAll();
        // Stored before the answer is written, so a client that has seen the answer can rely on
        // openPacket() being filled in.
        m_openPacket = open;
        // An empty answer means that the simulator stays silent after Open; the steps still
        // follow.
        if (!answer.isEmpty()) {
            socket->write(answer);
            socket->waitForBytesWritten(5000);
        }
        for (const Step &step : steps) {
            // The wait is bounded: without a release the step is played anyway after ten seconds,
            // so a failing test cannot hang the thread.
            if (step.waitForRelease)
                m_release.tryAcquire(1, 10000);
            if (!step.bytes.isEmpty()) {
                socket->write(step.bytes);
                socket->waitForBytesWritten(5000);
            }
            if (step.close) {
                socket->disconnectFromHost();
                // The disconnect may already be complete when disconnectFromHost() returns, and
                // then there is nothing left to wait for. Otherwise the wait lets pending bytes go
                // out before the socket is destroyed.
                if (socket->state() != QAbstractSocket::UnconnectedState)
                    socket->waitForDisconnected(5000);
                return;
            }
        }
        m_finish.tryAcquire(1, 30000); // keep the connection until the test is done
    }

    std::unique_ptr<QThread> m_thread;
    // m_listening signals from the thread to the test; the other two signal from the test to the
    // thread.
    QSemaphore m_listening, m_release, m_finish;
    std::uint16_t m_port = 0;
    QByteArray m_openPacket;
};

// Points the client at a local port. SimConnect_Open takes no address, so this has to be written
// before the call, into the directory that init() has set as the application directory.
void writeConfig(const kelto::test::TestAppDir &appDir, std::uint16_t port)
{
    kelto::test::writeFile(appDir.filePath(QStringLiteral("SimConnect.cfg")),
                           "[SimConnect]\nProtocol=IPv4\nAddress=127.0.0.1\nPort=" + QByteArray::number(port) + "\n");
}

// Port 0 makes the system choose the number. Since the probe is closed on return, nothing of ours
// listens there, which the first, failing Open in openFailsUntilTheSimulatorListens() depends on.
std::uint16_t freePort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort(); // closed again when probe goes
}

} // namespace

// Each test runs with its own application directory, and the tests that connect write a
// SimConnect.cfg there naming the port of their own server. A function ending in _data supplies
// the rows for the test of the same name.
class TestSimConnect : public QObject
{
    Q_OBJECT

    std::unique_ptr<kelto::test::TestAppDir> m_appDir;

private slots:
    void init()
    {
        m_appDir = std::make_unique<kelto::test::TestAppDir>();
        kelto::platform::setApplicationDirPathForTesting(m_appDir->path());
    }
    // Qt Test calls this after a failed test too, so the override does not leak into the next one.
    // It is cleared before the directory object goes, so the path never refers to a directory that
    // has been dropped.
    void cleanup()
    {
        kelto::platform::setApplicationDirPathForTesting(QString());
        m_appDir.reset();
    }

    void registersAndReceivesSamples()
    {
        kelto::test::SimStandIn sim;
        QVERIFY2(sim.start(), qPrintable(sim.errorString()));
        QVERIFY(sim.writeConfig(m_appDir->path()));

        SIMCONNECT_HANDLE handle = nullptr;
        QCOMPARE(SimConnect_Open(&handle, "Qt Flight Data Thread", nullptr, 0, nullptr, 0), SIMCONNECT_S_OK);
        QVERIFY(handle);
        registerTelemetry(handle);

        SimInbox inbox;
        // Several numeric samples are awaited, not just one, to show that the request repeats; the
        // text request has to deliver at least once as well.
        QCOMPARE(dispatchUntil(handle, inbox, [&] {
                     return inbox.count(SIMCONNECT_RECV_ID_SIMOBJECT_DATA, 0) >= 3
                            && inbox.count(SIMCONNECT_RECV_ID_SIMOBJECT_DATA, 1) >= 1;
                 }),
                 SIMCONNECT_S_OK);
        QVERIFY(inbox.sizesAgree);
        QVERIFY(inbox.aligned);
        QCOMPARE(inbox.messages.first().id, std::uint32_t(SIMCONNECT_RECV_ID_OPEN)); // the Open answer first
        QCOMPARE(inbox.messages.first().size, std::uint32_t(kRecvOpenSize));
        QCOMPARE(inbox.count(SIMCONNECT_RECV_ID_EXCEPTION), 0);

        const SimMessage *sample = inbox.last(SIMCONNECT_RECV_ID_SIMOBJECT_DATA, 0);
        QCOMPARE(sample->size, kSampleSize);
        // Offsets count from the end of the common header: 8 is the third word, the definition id,
        // and 24 the seventh, the number of values.
        QCOMPARE(sample->word(kRecvHeaderSize + 8), 0u);  // definition 0
        QCOMPARE(sample->word(kRecvHeaderSize + 24), 48u); // 48 values
        // The index is the row in kTelemetryVariables, so moving rows in that table changes what
        // this line and the next one read.
        QCOMPARE(sample->value(2), 430.0);         // altitude of the field, still parked
        QCOMPARE(sample->value(21), 12.0);         // camera state of the menu before the flight
        QCOMPARE(inbox.last(SIMCONNECT_RECV_ID_SIMOBJECT_DATA, 1)->size,
                 std::uint32_t(kRecvSimObjectDataHeaderSize + 256));

        // The registration as the simulator received it: 48 rows in order, the
        // unit strings as written, case included, then the waypoint text.
        const QJsonObject client = sim.received().value("clients").toArray().last().toObject();
        QCOMPARE(client.value("name").toString(), QStringLiteral("Qt Flight Data Thread"));
        QCOMPARE(client.value("protocol").toInt(), int(kProtocolVersion));
        QCOMPARE(client.value("refused").toArray().size(), 0);
        const QJsonArray rows = client.value("definitions").toObject().value("0").toArray();
        QCOMPARE(rows.size(), 48);
        for (int i = 0; i < 48; ++i) {
            const QJsonObject row = rows.at(i).toObject();
            QCOMPARE(row.value("name").toString(), QString::fromLatin1(kTelemetryVariables[i].name));
            QCOMPARE(row.value("units").toString(), QString::fromLatin1(kTelemetryVariables[i].unit));
            QCOMPARE(row.value("type").toInt(), int(SIMCONNECT_DATATYPE_FLOAT64));
            QCOMPARE(row.value("epsilon").toDouble(), 0.0);
            // JSON numbers are doubles, which hold any 32-bit unsigned value exactly; toInt()
            // would fall back to its default for a value beyond the int range.
            QCOMPARE(row.value("datumId").toDouble(), double(SIMCONNECT_UNUSED));
        }
        const QJsonArray waypoint = client.value("definitions").toObject().value("1").toArray();
        QCOMPARE(waypoint.size(), 1);
        QCOMPARE(waypoint.at(0).toObject().value("name").toString(), QStringLiteral("GPS WP NEXT ID"));
        QCOMPARE(waypoint.at(0).toObject().value("units").toString(), QString());
        QCOMPARE(waypoint.at(0).toObject().value("type").toInt(), int(SIMCONNECT_DATATYPE_STRING256));
        const QJsonArray requests = client.value("requests").toArray();
        QCOMPARE(requests.size(), 2);
        QCOMPARE(requests.at(0).toObject().value("period").toInt(), int(SIMCONNECT_PERIOD_VISUAL_FRAME));

        QCOMPARE(SimConnect_Close(handle), SIMCONNECT_S_OK);
        QVERIFY(sim.stop());
    }

    void connectionEndsThenReconnects_data()
    {
        QTest::addColumn<QByteArray>("command");
        QTest::addColumn<bool>("quitMessage");
        QTest::newRow("simulator quits") << QByteArray("quit") << true;
        QTest::newRow("connection dropped") << QByteArray("drop") << false;
    }

    void connectionEndsThenReconnects()
    {
        QFETCH(QByteArray, command);
        QFETCH(bool, quitMessage);
        kelto::test::SimStandIn sim;
        QVERIFY2(sim.start(), qPrintable(sim.errorString()));
        QVERIFY(sim.writeConfig(m_appDir->path()));

        for (int round = 0; round < 2; ++round) {
            SIMCONNECT_HANDLE handle = nullptr;
            QCOMPARE(SimConnect_Open(&handle, "client", nullptr, 0, nullptr, 0), SIMCONNECT_S_OK);
            registerTelemetry(handle);
            SimInbox inbox;
            // A sample must have arrived before the command is sent, so that the end hits a
            // connection that is already streaming. The later wait uses a condition that is never
            // true, so it can only be satisfied by the failing call.
            QCOMPARE(dispatchUntil(handle, inbox, [&] { return inbox.count(SIMCONNECT_RECV_ID_SIMOBJECT_DATA, 0) > 0; }),
                     SIMCONNECT_S_OK);
            sim.command(command);
            // What came before the end is handed on (the quit message, if
            // any, last), then the call fails: the connection is gone, for good.
            QCOMPARE(dispatchUntil(handle, inbox, [] { return false; }), SIMCONNECT_E_FAIL);
            QCOMPARE(inbox.messages.last().id == SIMCONNECT_RECV_ID_QUIT, quitMessage);
            if (quitMessage)
                QCOMPARE(inbox.messages.last().size, std::uint32_t(kRecvHeaderSize));
            // The failure is not reported just once: further calls on the same handle fail too.
            // Close must still succeed, as the handle remains the caller's to release.
            QCOMPARE(SimConnect_CallDispatch(handle, &SimInbox::collect, &inbox), SIMCONNECT_E_FAIL);
            QCOMPARE(SimConnect_Close(handle), SIMCONNECT_S_OK);
        }
        QCOMPARE(sim.received().value("clients").toArray().size(), 2);
        QVERIFY(sim.stop());
    }

    void openFailsUntilTheSimulatorListens()
    {
        const std::uint16_t port = freePort();
        writeConfig(*m_appDir, port);
        // Any non-null value will do: the check after the failed Open then proves that the call
        // itself cleared the handle.
        SIMCONNECT_HANDLE handle = reinterpret_cast<SIMCONNECT_HANDLE>(this);
        QCOMPARE(SimConnect_Open(&handle, "client", nullptr, 0, nullptr, 0), SIMCONNECT_E_FAIL);
        QVERIFY(!handle);

        kelto::test::SimStandIn sim;
        // Started on the very port the config already names, so the second Open succeeds without
        // the file being rewritten.
        QVERIFY2(sim.start(port), qPrintable(sim.errorString()));
        QCOMPARE(SimConnect_Open(&handle, "client", nullptr, 0, nullptr, 0), SIMCONNECT_S_OK);
        QVERIFY(handle);
        SimConnect_Close(handle);
        QVERIFY(sim.stop());
    }

    // Pins the bytes of the Open packet. Four header words take 16 bytes and the name 256, so the
    // name ends at 272; four more bytes lead to the tag at 276. The version words start at 280,
    // and 292 is the fourth of them.
    void openPacketLayout()
    {
        RawSimulator raw({});
        writeConfig(*m_appDir, raw.port());
        SIMCONNECT_HANDLE handle = nullptr;
        QCOMPARE(SimConnect_Open(&handle, "Qt Flight Data Thread", nullptr, 0, nullptr, 0), SIMCONNECT_S_OK);
        const QByteArray open = raw.openPacket();
        QCOMPARE(open.size(), int(kOpenPacketSize));
        QCOMPARE(readU32(open.constData(), 0), std::uint32_t(kOpenPacketSize));
        QCOMPARE(readU32(open.constData(), 4), kProtocolVersion);
        QCOMPARE(readU32(open.constData(), 8), 0xF0000001u);
        QCOMPARE(fixedString(open.constData() + 16, 256), QByteArray("Qt Flight Data Thread"));
        // The length is given explicitly because the text begins with a NUL, which would otherwise
        // end it at once.
        QCOMPARE(open.mid(16 + 256 + 4, 4), QByteArray("\0RS\0", 4));
        QCOMPARE(readU32(open.constData(), 280), kClientVersionMajor);
        QCOMPARE(readU32(open.constData(), 292), kClientBuildMinor);
        SimConnect_Close(handle);
    }

    void openRefused_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<bool>("close");
        QTest::addColumn<QString>("logged");
        // The body of an exception message: its code, the id of the packet it refers to and a
        // parameter index.
        QByteArray exception;
        appendU32(exception, kExceptionVersionMismatch);
        appendU32(exception, 1);
        appendU32(exception, 0);
        QTest::newRow("version refused") << recvMessage(SIMCONNECT_RECV_ID_EXCEPTION, kProtocolVersion, exception)
                                         << false << "refused the connection (exception 5)";
        QTest::newRow("closed at once") << QByteArray() << true << "closed the connection before answering";
        // Nothing is sent and the connection stays open, so only the client's own time limit can
        // end this Open.
        QTest::newRow("no answer") << QByteArray() << false << "did not answer the Open request";
        // A size of 4 cannot even cover the header it stands in, so it is refused without waiting
        // for more bytes. The explicit length keeps the embedded NULs.
        QTest::newRow("impossible size") << QByteArray("\x04\0\0\0\0\0\0\0", 8) << false << "impossible size 4";
    }

    void openRefused()
    {
        QFETCH(QByteArray, answer);
        QFETCH(bool, close);
        QFETCH(QString, logged);
        // Must exist before Open is called, since the reason for the refusal is read from what was
        // logged during the call.
        kelto::test::MessageLog log;
        RawSimulator raw({{QByteArray(), false, close}}, answer);
        writeConfig(*m_appDir, raw.port());
        SIMCONNECT_HANDLE handle = nullptr;
        QCOMPARE(SimConnect_Open(&handle, "client", nullptr, 0, nullptr, 0), SIMCONNECT_E_FAIL);
        QVERIFY(!handle);
        QVERIFY2(log.contains(logged), qPrintable(log.all().join('\n')));
    }

    void messageSizes_data()
    {
        QTest::addColumn<QByteArray>("bytes"); // sent after the Open answer
        QTest::addColumn<bool>("close");       // then the simulator closes the connection
        QTest::addColumn<QList<uint>>("sizes"); // of the messages handed on after the Open answer
        QTest::addColumn<bool>("fails");       // the connection ends up gone
        QTest::addColumn<QString>("logged");

        const QByteArray full = sampleMessage(kSampleSize, 0, kSampleSize);
        QTest::newRow("full sample") << full << false << QList<uint>{kSampleSize} << false << "";
        // The announced size and the length agree at 423, so the message is handed on although its
        // last value is incomplete: this layer checks the framing, not the payload.
        QTest::newRow("one byte short") << sampleMessage(kSampleSize - 1, 0, kSampleSize - 1) << false
                                        << QList<uint>{kSampleSize - 1} << false << "";
        // Request 7 was never made, yet the message is handed on; sorting by request is left to
        // the receiver.
        QTest::newRow("unknown request") << sampleMessage(kSampleSize, 7, kSampleSize) << false
                                         << QList<uint>{kSampleSize} << false << "";
        // 848 bytes in one write have to come out as two messages of 424, split by their size
        // fields alone.
        QTest::newRow("two in one write") << full + full << false << QList<uint>{kSampleSize, kSampleSize} << false
                                          << "";
        // After an impossible size the start of the next message is unknown, so the valid sample
        // behind it must not be delivered.
        QTest::newRow("short header") << QByteArray("\x08\0\0\0\x06\0\0\0", 8) + full << false << QList<uint>{}
                                      << true << "impossible size 8";
        // The header announces 524 bytes and 424 arrive before the close, so the message stays
        // incomplete and is reported instead of handed on.
        QTest::newRow("size field larger than the message")
            << sampleMessage(kSampleSize + 100, 0, kSampleSize) << true << QList<uint>{} << true
            << "ended inside a message (424 bytes";
        // The connection stays open here, so the size itself must be refused; waiting for that
        // many bytes would never end.
        QTest::newRow("size field beyond any message") << sampleMessage(0x7FFFFFFF, 0, kSampleSize) << false
                                                       << QList<uint>{} << true << "impossible size 2147483647";
        QTest::newRow("header cut by the end") << full.left(6) << true << QList<uint>{} << true
                                               << "ended inside a message (6 bytes";
        QTest::newRow("quit, then the end")
            << recvMessage(SIMCONNECT_RECV_ID_QUIT, kProtocolVersion, QByteArray()) << true
            << QList<uint>{uint(kRecvHeaderSize)} << true << "closed the connection";
    }

    void messageSizes()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, close);
        QFETCH(QList<uint>, sizes);
        QFETCH(bool, fails);
        QFETCH(QString, logged);

        kelto::test::MessageLog log;
        RawSimulator raw({{bytes, false, close}});
        writeConfig(*m_appDir, raw.port());
        SIMCONNECT_HANDLE handle = nullptr;
        QCOMPARE(SimConnect_Open(&handle, "client", nullptr, 0, nullptr, 0), SIMCONNECT_S_OK);

        SimInbox inbox;
        // Rows that fail keep dispatching until the error appears. The others stop at the expected
        // count, plus one for the Open answer, which goes through the inbox too.
        const SimConnectResult result =
            dispatchUntil(handle, inbox, [&] { return !fails && inbox.messages.size() == sizes.size() + 1; });
        QCOMPARE(result, fails ? SIMCONNECT_E_FAIL : SIMCONNECT_S_OK);
        QVERIFY(inbox.sizesAgree);
        QCOMPARE(inbox.messages.first().id, std::uint32_t(SIMCONNECT_RECV_ID_OPEN));
        QList<uint> handed;
        for (int i = 1; i < inbox.messages.size(); ++i)
            handed.append(inbox.messages[i].size);
        QCOMPARE(handed, sizes);
        // Message i starts at 424 * (i - 1), so the second one is compared with bytes 424 to 847.
        // This holds because the only row with several messages uses full samples.
        for (int i = 1; i < inbox.messages.size(); ++i) // handed on as they came
            QCOMPARE(inbox.messages[i].bytes, bytes.mid(int(kSampleSize) * (i - 1), int(sizes[i - 1])));
        if (!logged.isEmpty())
            QVERIFY2(log.contains(logged), qPrintable(log.all().join('\n')));
        // Gone stays gone; an open connection keeps working.
        QCOMPARE(SimConnect_CallDispatch(handle, &SimInbox::collect, &inbox), fails ? SIMCONNECT_E_FAIL : SIMCONNECT_S_OK);
        QCOMPARE(SimConnect_Close(handle), SIMCONNECT_S_OK);
    }

    void waitsForTheRestOfAMessage()
    {
        const QByteArray full = sampleMessage(kSampleSize, 0, kSampleSize);
        // The sample is cut at byte 200, after its header and 20 values; the remaining 224 bytes
        // wait for release().
        RawSimulator raw({{full.left(200), false, false}, {full.mid(200), true, false}});
        writeConfig(*m_appDir, raw.port());
        SIMCONNECT_HANDLE handle = nullptr;
        QCOMPARE(SimConnect_Open(&handle, "client", nullptr, 0, nullptr, 0), SIMCONNECT_S_OK);
        SimInbox inbox;
        QCOMPARE(dispatchUntil(handle, inbox, [&] { return !inbox.messages.isEmpty(); }), SIMCONNECT_S_OK);
        // An incomplete message is not an error: the calls succeed and hand nothing on, and the
        // part received so far must be kept between them.
        for (int i = 0; i < 5; ++i)
            QCOMPARE(SimConnect_CallDispatch(handle, &SimInbox::collect, &inbox), SIMCONNECT_S_OK);
        QCOMPARE(inbox.messages.size(), 1); // only the Open answer: the sample is not whole yet
        raw.release();
        QCOMPARE(dispatchUntil(handle, inbox, [&] { return inbox.messages.size() == 2; }), SIMCONNECT_S_OK);
        QCOMPARE(inbox.messages.last().bytes, full);
        SimConnect_Close(handle);
    }

    // A null handle, or nowhere to store one, gives an error code instead of a crash. No simulator
    // is needed for this.
    void refusesBadArguments()
    {
        QCOMPARE(SimConnect_Open(nullptr, "x", nullptr, 0, nullptr, 0), SIMCONNECT_E_FAIL);
        QCOMPARE(SimConnect_CallDispatch(nullptr, &SimInbox::collect, nullptr), SIMCONNECT_E_FAIL);
        QCOMPARE(SimConnect_AddToDataDefinition(nullptr, 0, "A", "B", 4, 0, 0), SIMCONNECT_E_FAIL);
        QCOMPARE(SimConnect_RequestDataOnSimObject(nullptr, 0, 0, 0, 2, 0, 0, 0, 0), SIMCONNECT_E_FAIL);
        QCOMPARE(SimConnect_Close(nullptr), SIMCONNECT_E_FAIL);
    }
};

// Runs with a QCoreApplication, so no display is needed. The moc file is included below because
// the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestSimConnect)
#include "tst_simconnect.moc"

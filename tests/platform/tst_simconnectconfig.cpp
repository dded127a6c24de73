#include "platform/AppPaths.h"
#include "platform/simconnect/SimConnect.h"
#include "platform/simconnect/SimConnectConfig.h"

#include "tests/support/MessageLog.h"
#include "tests/support/TestAppDir.h"
#include "tests/support/TestFiles.h"

#include <QDir>
#include <QtTest>

#include <sys/stat.h>

using namespace kelto::platform::simconnect;

// There is no init() or cleanup() here: the directory override outlives a single call, so each
// test that depends on it sets its own before reading.
class TestSimConnectConfig : public QObject
{
    Q_OBJECT

private slots:
    void parse_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<uint>("index");
        QTest::addColumn<QString>("address");
        QTest::addColumn<int>("port");
        QTest::addColumn<QString>("problem"); // part of the reason; empty: the file is used

        const QString def = QStringLiteral("127.0.0.1");
        QTest::newRow("plain") << QByteArray("[SimConnect]\nProtocol=IPv4\nAddress=192.168.1.20\nPort=4500\n")
                               << 0u << "192.168.1.20" << 4500 << "";
        // The three BOM bytes stand directly before the comment sign, so they have to be skipped
        // for the first line to count as a comment. Both comment signs, spaces around keys and
        // values, and mixed case are covered as well.
        QTest::newRow("windows file: BOM, CRLF, spaces, comments, any case")
            << QByteArray("\xEF\xBB\xBF; written by hand\r\n[simconnect]\r\n protocol = ipv4 \r\n"
                          "# the simulator PC\r\nADDRESS=10.0.0.7\r\nport= 501\r\n")
            << 0u << "10.0.0.7" << 501 << "";
        // Both sections are valid and differ in address and port, so the result shows which one
        // was taken.
        QTest::newRow("indexed section wins")
            << QByteArray("[SimConnect]\nProtocol=IPv4\nAddress=10.0.0.1\nPort=1\n"
                          "[SimConnect.1]\nProtocol=IPv4\nAddress=10.0.0.2\nPort=2\n")
            << 1u << "10.0.0.2" << 2 << "";
        QTest::newRow("index without its section takes the plain one")
            << QByteArray("[SimConnect]\nProtocol=IPv4\nAddress=10.0.0.1\nPort=1\n") << 3u << "10.0.0.1"
            << 1 << "";
        // The fallback works in one direction only: index 3 above takes the plain section, but
        // index 0 does not take [SimConnect.1].
        QTest::newRow("only another index") << QByteArray("[SimConnect.1]\nProtocol=IPv4\nAddress=10.0.0.2\nPort=2\n")
                                            << 0u << def << 500 << "no [SimConnect] section";
        QTest::newRow("empty file") << QByteArray() << 0u << def << 500 << "no [SimConnect] section";
        QTest::newRow("named pipe") << QByteArray("[SimConnect]\nProtocol=Pipe\nAddress=.\nPort=Custom/SimConnect\n")
                                    << 0u << def << 500 << "protocol \"Pipe\" is not supported";
        QTest::newRow("IPv6") << QByteArray("[SimConnect]\nProtocol=IPv6\nAddress=::1\nPort=500\n") << 0u << def
                              << 500 << "not supported";
        // Names are not looked up; the address has to be written in digits.
        QTest::newRow("host name") << QByteArray("[SimConnect]\nProtocol=IPv4\nAddress=simpc.lan\nPort=500\n")
                                   << 0u << def << 500 << "not a numeric IPv4 address";
        QTest::newRow("no address") << QByteArray("[SimConnect]\nProtocol=IPv4\nAddress=\nPort=500\n") << 0u
                                    << def << 500 << "no address given";
        QTest::newRow("no port") << QByteArray("[SimConnect]\nProtocol=IPv4\nAddress=10.0.0.1\n") << 0u << def
                                 << 500 << "no port given";
        QTest::newRow("port zero") << QByteArray("[SimConnect]\nProtocol=IPv4\nAddress=10.0.0.1\nPort=0\n") << 0u
                                   << def << 500 << "not a port number";
        // One more than a 16-bit port can hold. Narrowed without a range check it would turn into
        // 0.
        QTest::newRow("port too large") << QByteArray("[SimConnect]\nProtocol=IPv4\nAddress=10.0.0.1\nPort=65536\n")
                                        << 0u << def << 500 << "not a port number";
        // The last two characters are letters, so the leading 5 must not be taken for port 5.
        QTest::newRow("port not a number") << QByteArray("[SimConnect]\nProtocol=IPv4\nAddress=10.0.0.1\nPort=5OO\n")
                                           << 0u << def << 500 << "not a port number";
        QTest::newRow("broken section line") << QByteArray("[SimConnect\nProtocol=IPv4\n") << 0u << def << 500
                                             << "unreadable section line";
        QTest::newRow("line without =") << QByteArray("[SimConnect]\nProtocol IPv4\n") << 0u << def << 500
                                        << "unreadable line";
    }

    void parse()
    {
        QFETCH(QByteArray, text);
        QFETCH(uint, index);
        QFETCH(QString, address);
        QFETCH(int, port);
        QFETCH(QString, problem);

        const ConfigResult result = parseConfig(text, index);
        QCOMPARE(result.server.address, address);
        QCOMPARE(int(result.server.port), port);
        // With no problem expected the reason must be empty; otherwise it only has to contain the
        // fragment, which leaves the rest of the wording free.
        if (problem.isEmpty())
            QVERIFY2(result.problem.isEmpty(), qPrintable(result.problem));
        else
            QVERIFY2(result.problem.contains(problem), qPrintable(result.problem));
    }

    void readsTheApplicationDirectory()
    {
        kelto::test::TestAppDir appDir;
        kelto::platform::setApplicationDirPathForTesting(appDir.path());
        const QString path = appDir.filePath(QStringLiteral("SimConnect.cfg"));

        // Read before the file exists, then again after it is written: the second result must come
        // from the disk and not from the first call.
        ConfigResult result = readConfig(0);
        QVERIFY2(result.problem.contains(QStringLiteral("does not exist")), qPrintable(result.problem));
        QCOMPARE(result.server.port, std::uint16_t(500));

        kelto::test::writeFile(path, "[SimConnect]\nProtocol=IPv4\nAddress=127.0.0.1\nPort=4321\n");
        result = readConfig(0);
        QVERIFY2(result.problem.isEmpty(), qPrintable(result.problem));
        QCOMPARE(result.server.port, std::uint16_t(4321));

        kelto::platform::setApplicationDirPathForTesting(QString());
    }

    // What could stand in the file's place: each unreadable one gives the
    // default address with the reason, at once (a FIFO would block a plain
    // open); a link to a real file is followed.
    void unreadableFileGivesTheDefault_data()
    {
        // The kind selects a branch in the test below; "large" has no branch of its own and ends
        // up in the final else.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("problem"); // empty: the file is read
        QTest::newRow("folder") << "folder" << "not a regular file";
        QTest::newRow("FIFO") << "fifo" << "not a regular file";
        QTest::newRow("link to /dev/zero") << "zero" << "not a regular file";
        QTest::newRow("too large") << "large" << "more than 65536";
        QTest::newRow("link to a good file") << "link" << QString();
    }

    void unreadableFileGivesTheDefault()
    {
        QFETCH(QString, kind);
        QFETCH(QString, problem);
        kelto::test::TestAppDir appDir;
        kelto::platform::setApplicationDirPathForTesting(appDir.path());
        const QString path = appDir.filePath(QStringLiteral("SimConnect.cfg"));
        const QByteArray good = "[SimConnect]\nProtocol=IPv4\nAddress=127.0.0.1\nPort=4321\n";
        if (kind == "folder") {
            QVERIFY(QDir(appDir.path()).mkdir(QStringLiteral("SimConnect.cfg")));
        } else if (kind == "fifo") {
            // Nothing ever opens the other end of this FIFO, so a plain blocking open for reading
            // would not return. encodeName() gives the path in the byte form that the system call
            // takes.
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        } else if (kind == "zero") {
            // Reading this device never reaches an end, so the target has to be judged by its type
            // and not by its content.
            QVERIFY(QFile::link(QStringLiteral("/dev/zero"), path));
        } else if (kind == "link") {
            // The link must lead to the content of another file: port 4321 can only come from
            // there, as the default is 500.
            kelto::test::writeFile(appDir.filePath("elsewhere.cfg"), good);
            QVERIFY(QFile::link(appDir.filePath("elsewhere.cfg"), path));
        } else {
            // A valid config followed by a long comment, so the text itself is fine and only the
            // size can be the reason for refusing it. The good part puts the total above
            // kMaxConfigBytes.
            kelto::test::writeFile(path, good + QByteArray(int(kMaxConfigBytes), ';'));
        }
        const ConfigResult result = readConfig(0);
        if (problem.isEmpty()) {
            QVERIFY2(result.problem.isEmpty(), qPrintable(result.problem));
            QCOMPARE(result.server.port, std::uint16_t(4321));
        } else {
            QVERIFY2(result.problem.contains(problem), qPrintable(result.problem));
            QCOMPARE(result.server.address, QStringLiteral("127.0.0.1"));
            QCOMPARE(result.server.port, std::uint16_t(500));
        }
        kelto::platform::setApplicationDirPathForTesting(QString());
    }

    void openLogsWhyTheDefaultIsUsed()
    {
        kelto::test::TestAppDir appDir;
        kelto::platform::setApplicationDirPathForTesting(appDir.path());
        kelto::test::writeFile(appDir.filePath(QStringLiteral("SimConnect.cfg")),
                               "[SimConnect]\nProtocol=Pipe\nAddress=.\nPort=Custom/SimConnect\n");
        kelto::test::MessageLog log;
        // Whatever listens on the default port (nothing, in a test's own
        // network), the reason is logged before the connection is tried, and
        // once only while the client retries: not again on every attempt.
        for (int attempt = 0; attempt < 3; ++attempt) {
            // The outcome of Open does not matter here; a handle is closed only if one was
            // obtained.
            SIMCONNECT_HANDLE handle = nullptr;
            if (SimConnect_Open(&handle, "test", nullptr, 0, nullptr, 0) == SIMCONNECT_S_OK)
                SimConnect_Close(handle);
        }
        // The filter text includes the fallback address, so the logged line must give both the
        // reason and what is used instead. Three attempts have to leave exactly one such line.
        const QStringList reasons =
            log.all().filter(QStringLiteral("protocol \"Pipe\" is not supported, only IPv4; using 127.0.0.1 port 500"));
        QVERIFY2(reasons.size() == 1, qPrintable(log.all().join('\n')));
        kelto::platform::setApplicationDirPathForTesting(QString());
    }
};

QTEST_GUILESS_MAIN(TestSimConnectConfig)
#include "tst_simconnectconfig.moc"

/*
 * Runs a NetworkChecker against a local scripted HTTP server and compares the probes that arrive,
 * and the changes the checker emits, with what each script should cause. A test scripts the
 * replies first, starts a sweep with checkNetwork() or start(), then waits for isChecking() to
 * turn false or for requests to arrive. The server object is shared by the test methods, so
 * replies and recorded requests carry over from one test to the next unless they are cleared.
 */
#include "core/NetworkChecker.h"
#include "tests/fixtures/StandInServer.h"

#include <QSignalSpy>
#include <QtTest>

using kelto::test::ScriptedReply;
using kelto::test::StandInServer;

class TestNetworkChecker : public QObject
{
    Q_OBJECT

    StandInServer m_server;

    QStringList probes() const
    {
        return {m_server.url("/p0"), m_server.url("/p1"), m_server.url("/p2"), m_server.url("/p3")};
    }

    // One sweep: 'S' the first probe answers, 'P' the first fails (404) and
    // the second answers, 'F' every probe fails.
    void script(QChar sweep)
    {
        // Replies left from the previous sweep could answer a probe that this one wants to fail.
        // Clearing the requests too makes the later counts cover one sweep only.
        m_server.clearReplies();
        m_server.clearRequests();
        if (sweep == 'S')
            m_server.setReply("GET", "/p0", ScriptedReply::bytes("portal", "text/html"));
        if (sweep == 'P')
            m_server.setReply("GET", "/p1", ScriptedReply::bytes("dns", "text/html"));
    }

private slots:
    void initTestCase() { QVERIFY(m_server.listen()); }

    void stateMachine_data()
    {
        QTest::addColumn<QString>("sweeps");
        QTest::addColumn<QVariantList>("emitted");
        QTest::newRow("online stays silent") << "SSP" << QVariantList{};
        QTest::newRow("third failed sweep goes offline") << "FFF" << QVariantList{false};
        QTest::newRow("offline stays silent") << "FFFFF" << QVariantList{false};
        // Two failures, a success on the second probe, two failures: there are four failed sweeps
        // but never three in a row, so nothing is emitted.
        QTest::newRow("a success resets the count") << "FFPFF" << QVariantList{};
        QTest::newRow("back online once") << "FFFSS" << QVariantList{false, true};
        // The third sweep emits false, the fourth true, and the seventh, the third failure since
        // then, false again; the eighth is silent.
        QTest::newRow("offline again needs three new") << "FFFSFFFF" << QVariantList{false, true, false};
    }
    void stateMachine()
    {
        QFETCH(QString, sweeps);
        QFETCH(QVariantList, emitted);
        // One checker serves the whole row, because the failure count and the online state must
        // carry over between sweeps.
        NetworkChecker checker;
        checker.setProbeUrlsForTesting(probes());
        QSignalSpy spy(&checker, &NetworkChecker::signalNetworkChanged);
        for (const QChar sweep : sweeps) {
            script(sweep);
            checker.checkNetwork();
            QVERIFY(checker.isChecking());
            QTRY_VERIFY_WITH_TIMEOUT(!checker.isChecking(), 10000);
            // Probes in order, and none after the first answer.
            const int expected = sweep == 'S' ? 1 : sweep == 'P' ? 2 : 4;
            const auto requests = m_server.requests();
            QCOMPARE(requests.size(), expected);
            for (int i = 0; i < expected; ++i)
                QCOMPARE(requests.at(i).path, QStringLiteral("/p%1").arg(i));
        }
        QVariantList actual;
        for (const QVariantList &args : spy)
            actual << args.at(0);
        QCOMPARE(actual, emitted);
    }

    // The program's test build points every checker it creates at the
    // stand-in before any exists.
    void defaultProbesReachEveryNewChecker()
    {
        NetworkChecker::setDefaultProbeUrlsForTesting({m_server.url("/p0")});
        NetworkChecker checker;
        // Emptying the default before the sweep shows that the checker took its list when it was
        // built, not when it starts probing.
        NetworkChecker::setDefaultProbeUrlsForTesting({});
        script('S');
        checker.checkNetwork();
        QTRY_VERIFY_WITH_TIMEOUT(!checker.isChecking(), 10000);
        QCOMPARE(m_server.requests().size(), 1);
        QCOMPARE(m_server.requests().at(0).path, QStringLiteral("/p0"));
    }

    void tickDuringSweepIsDropped()
    {
        NetworkChecker checker;
        checker.setProbeUrlsForTesting(probes());
        script('S');
        checker.checkNetwork();
        // This call arrives while the first sweep is still running. Were it queued or run
        // alongside, the server would count two requests.
        checker.checkNetwork();
        QTRY_VERIFY_WITH_TIMEOUT(!checker.isChecking(), 10000);
        QCOMPARE(m_server.requests().size(), 1);
    }

    void emptyProbeListEndsAtOnce()
    {
        NetworkChecker checker;
        checker.setProbeUrlsForTesting({});
        m_server.clearRequests();
        checker.checkNetwork();
        QVERIFY(!checker.isChecking());
        // Gives a probe sent by mistake time to arrive before the count is read.
        QTest::qWait(20);
        QCOMPARE(m_server.requests().size(), 0);
    }

    void timerDrivesSweeps()
    {
        NetworkChecker checker;
        checker.setProbeUrlsForTesting(probes());
        script('S');
        checker.start(10);
        // The first probe answers, so a sweep sends one request; a second request therefore proves
        // a second sweep.
        QVERIFY(m_server.waitForRequests(2, 5000));
    }

    // The checker's end ends its sweep: the running probe is aborted (the
    // server sees its connection go) and no later probe is sent.
    void destroyedDuringSweep()
    {
        m_server.clearReplies();
        // Connections left open by earlier tests would spoil the exact count of one below.
        m_server.closeAllConnections();
        ScriptedReply stall;
        // The reply never completes, so the checker is destroyed while its first probe is still
        // running.
        stall.stall = true;
        m_server.setReply("GET", "/p0", stall);
        m_server.clearRequests();
        {
            NetworkChecker checker;
            checker.setProbeUrlsForTesting(probes());
            checker.checkNetwork();
            QVERIFY(m_server.waitForRequests(1, 5000));
            QCOMPARE(m_server.openConnectionCount(), 1);
        }
        QTRY_COMPARE_WITH_TIMEOUT(m_server.openConnectionCount(), 0, 5000);
        QCOMPARE(m_server.requests().size(), 1);
    }
};

QTEST_GUILESS_MAIN(TestNetworkChecker)
#include "tst_networkchecker.moc"

// The login autostart entry: the Exec line it writes reads back to the same
// program and arguments, whatever characters they hold, and the entry is
// written, read and removed in the user's autostart folder.
#include "platform/AutoStart.h"
#include "tests/support/TestFiles.h"

#include <QFile>
#include <QStandardPaths>
#include <QtTest>

class TestAutoStart : public QObject
{
    Q_OBJECT

private slots:
    void execLineRoundTrip_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("plain") << "/opt/lumra/lumra" << QStringList{"--keltosystemstart"};
        QTest::newRow("spaces") << "/opt/Kelto Lumra/Kelto Lumra" << QStringList{"--keltosystemstart"};
        QTest::newRow("shell characters") << "/home/a$b/`x`/\"q\"/back\\slash" << QStringList{"a b", "$HOME"};
        QTest::newRow("percent") << "/opt/100%/lumra" << QStringList{"%f"};
        QTest::newRow("non-Latin") << QStringLiteral("/opt/控制台/lumra") << QStringList{};
        QTest::newRow("empty argument") << "/opt/lumra" << QStringList{""};
    }
    void execLineRoundTrip()
    {
        QFETCH(QString, program);
        QFETCH(QStringList, arguments);
        QCOMPARE(kelto::platform::splitExecLine(kelto::platform::execLine(program, arguments)),
                 QStringList{program} + arguments);
        // Through the file, with the desktop entry's own escapes on top.
        const QString name = QStringLiteral("Round Trip");
        QVERIFY(kelto::platform::registerAutoStart(name, program, arguments));
        const kelto::platform::AutoStartEntry entry = kelto::platform::readAutoStart(name);
        QVERIFY(entry.exists && entry.enabled);
        QCOMPARE(entry.program, program);
        QCOMPARE(entry.arguments, arguments);
        QVERIFY(kelto::platform::removeAutoStart(name));
    }

    void entryLivesInTheUsersAutostartFolder()
    {
        const QString path = kelto::platform::autoStartEntryPath(QStringLiteral("Kelto Lumra"));
        QCOMPARE(path, QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
                           + "/autostart/Kelto Lumra.desktop");
        QVERIFY(!kelto::platform::readAutoStart(QStringLiteral("Kelto Lumra")).exists);
        QString error;
        QVERIFY(!kelto::platform::removeAutoStart(QStringLiteral("Kelto Lumra"), &error));
        QVERIFY(!error.isEmpty());
    }

    void unterminatedQuoteReadsAsNothing()
    {
        QVERIFY(kelto::platform::splitExecLine(QStringLiteral("\"/opt/lumra --keltosystemstart")).isEmpty());
    }
};

QTEST_MAIN(TestAutoStart)
#include "tst_autostart.moc"

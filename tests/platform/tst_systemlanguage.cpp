/*
 * Runs one executable in two roles. As a test it starts itself once per data row with a hand-built
 * environment, and the child, seeing "--probe", prints 1 or 0 for a Chinese UI language and exits.
 * The parent compares that text with the row's expected value. The injection test stays in the
 * parent process and forces the answer directly.
 */
#include "platform/SystemLanguage.h"

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QtTest>

#include <cstdio>
#include <cstring>

using namespace kelto::platform;

// The system locale is read once per process, so each environment is probed
// in a child run of this same executable ("--probe" prints the answer).
class TestSystemLanguage : public QObject
{
    Q_OBJECT

private slots:
    void followsTheEnvironment_data()
    {
        QTest::addColumn<QString>("lang");
        QTest::addColumn<QString>("language");
        QTest::addColumn<bool>("chinese");
        QTest::newRow("simplified") << "zh_CN.UTF-8" << "" << true;
        QTest::newRow("traditional") << "zh_TW.UTF-8" << "" << true;
        QTest::newRow("hong kong") << "zh_HK.UTF-8" << "" << true;
        QTest::newRow("english") << "en_US.UTF-8" << "" << false;
        QTest::newRow("german") << "de_DE.UTF-8" << "" << false;
        QTest::newRow("LANGUAGE first") << "en_US.UTF-8" << "zh_CN:en_US" << true;
        // LANG is Chinese here, yet the expected answer is 0, because the first entry of LANGUAGE,
        // en_GB, decides.
        QTest::newRow("LANGUAGE english") << "zh_CN.UTF-8" << "en_GB:zh_CN" << false;
    }
    void followsTheEnvironment()
    {
        QFETCH(QString, lang);
        QFETCH(QString, language);
        QFETCH(bool, chinese);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Both variables outrank LANG in the POSIX locale lookup, so a value inherited from the
        // calling shell would hide the row's own.
        env.remove("LC_ALL");
        env.remove("LC_MESSAGES");
        env.insert("LANG", lang);
        if (language.isEmpty())
            env.remove("LANGUAGE");
        else
            env.insert("LANGUAGE", language);
        QProcess probe;
        probe.setProcessEnvironment(env);
        probe.start(QCoreApplication::applicationFilePath(), {"--probe"});
        QVERIFY(probe.waitForFinished(10000));
        QCOMPARE(probe.readAllStandardOutput().trimmed(), chinese ? QByteArray("1") : QByteArray("0"));
    }

    void injectable()
    {
        setSystemUiLanguageChineseForTesting(1);
        QVERIFY(systemUiLanguageIsChinese());
        setSystemUiLanguageChineseForTesting(0);
        QVERIFY(!systemUiLanguageIsChinese());
        setSystemUiLanguageChineseForTesting(-1);
    }
};

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // This must come before qExec, which would take "--probe" for a test option it does not know.
    if (argc > 1 && std::strcmp(argv[1], "--probe") == 0) {
        std::printf("%d\n", systemUiLanguageIsChinese() ? 1 : 0);
        return 0;
    }
    TestSystemLanguage test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_systemlanguage.moc"

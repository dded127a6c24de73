/*
 * Checks that settings stores opened under different application names stay apart, that values
 * reach a file below the configuration folder, and that a later store reads them back.
 */
#include "platform/NativeSettings.h"

#include <QDir>
#include <QFile>
#include <QtTest>

using kelto::platform::NativeSettings;

class TestNativeSettings : public QObject
{
    Q_OBJECT

private slots:
    void storesPerApplicationUnderXdgConfig()
    {
        // The expected paths are built from this variable, so the run needs it set; without it the
        // test stops before any store is opened.
        const QString configHome = qEnvironmentVariable("XDG_CONFIG_HOME");
        QVERIFY(!configHome.isEmpty());
        {
            NativeSettings lumra("Lumra");
            NativeSettings hub("Kelto Lumra");
            QVERIFY(lumra.setValue("isOriginScale", true));
            QVERIFY(hub.setValue("clientUUID", "abc"));
            QVERIFY(!hub.value("isOriginScale", false).toBool());
            QCOMPARE(lumra.value("clientUUID", "none").toString(), QStringLiteral("none"));
        }
        // Written through to disk, one file per application name.
        QFile file(configHome + "/Kelto/Lumra.conf");
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(file.readAll().contains("isOriginScale=true"));
        QVERIFY(QFile::exists(configHome + "/Kelto/Kelto Lumra.conf"));

        // A new object has only the file to learn "abc" from, since the earlier stores were
        // destroyed with their block.
        NativeSettings again("Kelto Lumra");
        QCOMPARE(again.value("clientUUID").toString(), QStringLiteral("abc"));
        QVERIFY(again.remove("clientUUID"));
        QVERIFY(!again.value("clientUUID").isValid());
    }
};

QTEST_GUILESS_MAIN(TestNativeSettings)
#include "tst_nativesettings.moc"

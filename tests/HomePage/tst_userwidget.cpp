// The account area's answer to a device plug-in's message codes: 1002 logs
// the user out and asks for the login popup; other codes change nothing.
#include "HomePage/UserWidget/CUserWidget.h"
#include "core/ConfigManager.h"
#include "core/SignalRelay.h"
#include "tests/support/SettingsFiles.h"
#include "tests/support/TestAppDir.h"

#include <QSignalSpy>
#include <QtTest>

class TestUserWidget : public QObject
{
    Q_OBJECT

private slots:
    void commonMessages_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<bool>("logsOut");
        QTest::newRow("log out and sign in") << 1002 << true;
        QTest::newRow("tutorial page") << 1001 << false;
        QTest::newRow("unknown") << 7 << false;
    }
    void commonMessages()
    {
        QFETCH(int, code);
        QFETCH(bool, logsOut);
        kelto::test::TestAppDir app;
        ConfigManager *config = ConfigManager::instance();
        config->resetForTesting();
        kelto::test::registerSettingsFiles({kelto::settings::kUserInfo});
        config->setValue("UserInfo", "Info/token", "secret");
        config->setValue("UserInfo", "Info/name", "Pilot");
        CUserWidget widget;
        QSignalSpy updated(SignalRelay::instance(), &SignalRelay::signalUpdateUserInfo);
        // The login popup opens from this signal: the old sign-in must be
        // gone by then, or the popup would open over a still signed-in user.
        QStringList tokenAtLogin;
        const QMetaObject::Connection probe =
            connect(SignalRelay::instance(), &SignalRelay::signalLoginAccount, this, [&] {
                tokenAtLogin << config->value("UserInfo", "Info/token").toString();
            });

        emit SignalRelay::instance()->signalSendCommonMsg(code);
        disconnect(probe);

        QCOMPARE(config->value("UserInfo", "Info/token").toString().isEmpty(), logsOut);
        QCOMPARE(config->value("UserInfo", "Info/name").toString(), QString("Pilot"));
        QCOMPARE(updated.size(), logsOut ? 1 : 0);
        QCOMPARE(tokenAtLogin, logsOut ? QStringList{QString()} : QStringList());
        config->resetForTesting();
    }
};

QTEST_MAIN(TestUserWidget)
#include "tst_userwidget.moc"

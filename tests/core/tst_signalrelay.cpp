/*
 * Checks the shared SignalRelay object through Qt's meta-object system: its own methods must be
 * exactly the listed signals in the listed order, and instance() must keep returning the same
 * object. The second test uses a signal of the test class as the sender, to show that a
 * string-based connection carries an update map through the relay.
 */
#include "core/SignalRelay.h"

#include <QMetaMethod>
#include <QSignalSpy>
#include <QtTest>

class TestSignalRelay : public QObject
{
    Q_OBJECT

signals:
    void forwardUpdates(QMap<QString, SoftwareUpdateInfo> updates);

private slots:
    void signalsInFixedOrder()
    {
        const QMetaObject *meta = SignalRelay::instance()->metaObject();
        const QStringList expected{
            "signalUpdateUserInfo()",
            "signalSwitchAccount()",
            "signalLoginAccount()",
            "signalLoggedOut()",
            "signalTokenInvalid()",
            "signalSendCommonMsg(int)",
            "signalRecvCommonMsg(int)",
            "signalClosePopup(QPoint)",
            "signalSoftwareUpdateInfo(QMap<QString,SoftwareUpdateInfo>)",
            "signalPluginConnected(QString,bool)",
            "signalStartUsing(QString)",
            "signalDeviceCardWidgetClicked(QString)",
        };
        QStringList actual;
        // Starting at methodOffset() skips what is inherited from QObject. A slot or invokable
        // method added to the relay fails the type check, and a new, renamed or moved signal fails
        // the list comparison.
        for (int i = meta->methodOffset(); i < meta->methodCount(); ++i) {
            const QMetaMethod method = meta->method(i);
            QCOMPARE(method.methodType(), QMetaMethod::Signal);
            actual << QString::fromLatin1(method.methodSignature());
        }
        QCOMPARE(actual, expected);
        QCOMPARE(SignalRelay::instance(), SignalRelay::instance());
    }

    void updateMapForwardsByName()
    {
        // Pages forward into the hub signal-to-signal with the name-based syntax.
        QVERIFY(connect(this, SIGNAL(forwardUpdates(QMap<QString,SoftwareUpdateInfo>)),
                        SignalRelay::instance(),
                        SIGNAL(signalSoftwareUpdateInfo(QMap<QString,SoftwareUpdateInfo>))));
        // The spy listens on the relay, not on the sender, so a count of one means the forwarded
        // signal really came out at the far side.
        QSignalSpy spy(SignalRelay::instance(), &SignalRelay::signalSoftwareUpdateInfo);
        SoftwareUpdateInfo info;
        info.uid = "com.kelto.software.keltolumra";
        info.to = "1.7.0";
        emit forwardUpdates({{info.uid, info}});
        QCOMPARE(spy.count(), 1);
        const auto map = spy.at(0).at(0).value<QMap<QString, SoftwareUpdateInfo>>();
        QCOMPARE(map.value(info.uid).to, QStringLiteral("1.7.0"));
    }
};

QTEST_GUILESS_MAIN(TestSignalRelay)
#include "tst_signalrelay.moc"

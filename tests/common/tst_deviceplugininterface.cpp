/*
 * Checks the binary and meta-object contract between the host and its device plug-ins, using real
 * libraries built as fixtures. One plug-in is loaded at the start and stays loaded for the whole
 * run, so its counters, received messages and guide widget carry over from test to test; checks on
 * them compare with a value read beforehand or look for an entry. The virtual-table test needs
 * only the interface class, while the others call through the interface or by name through the
 * meta-object and then ask the fixture what arrived. Variants that fail to load or to cast, and a
 * copy installed in an application directory, get loaders of their own.
 */
#include "common/DevicePluginInterface.h"
#include "tests/fixtures/plugins/FixturePlugins.h"
#include "tests/support/TestAppDir.h"

#include <QMutex>
#include <QPluginLoader>
#include <QPointer>
#include <QSignalSpy>
#include <QtTest>

#include <cstdint>
#include <cstring>

using namespace kelto::test;

namespace {

// The virtual-table place a pointer to a virtual member function names
// (Itanium C++ ABI); -1 for a non-virtual one. The host calls plug-in
// operations by place, so this is the contract the header must keep.
template <typename Pmf>
std::ptrdiff_t vtableSlot(Pmf pmf)
{
    // The ABI's layout of a pointer to member function: a code address or a table offset, followed
    // by an adjustment of the object pointer.
    struct Rep
    {
        std::uintptr_t ptr;
        std::ptrdiff_t adj;
    };
    static_assert(sizeof(Pmf) == sizeof(Rep), "Itanium member function pointer expected");
    Rep rep;
    // The bytes are copied because reading the member pointer through a cast to Rep would break
    // the aliasing rules.
    std::memcpy(&rep, &pmf, sizeof rep);
#if defined(__arm__) || defined(__aarch64__)
    // On Arm the low bit of a code address can have a meaning of its own (Thumb), so the mark for
    // "virtual" sits in the low bit of adj and ptr is the plain byte offset. With 8-byte pointers,
    // an offset of 96 gives place 12.
    return (rep.adj & 1) ? std::ptrdiff_t(rep.ptr / sizeof(void *)) : -1;
#else
    // Elsewhere a virtual function is stored as its byte offset plus one, and an odd value marks
    // it as virtual. With 8-byte pointers, 97 gives (97 - 1) / 8 = 12.
    return (rep.ptr & 1) ? std::ptrdiff_t((rep.ptr - 1) / sizeof(void *)) : -1;
#endif
}

// disconnectNotify is protected, so its address can be taken only inside a derived class and
// through that class's name.
struct QObjectProbe : QObject
{
    // QObject's last virtual; the interface's own places follow it.
    static std::ptrdiff_t lastSlot() { return vtableSlot(&QObjectProbe::disconnectNotify); }
};

// Stands for the host's receivers of the plug-in-to-host signals.
class HostReceiver : public QObject
{
    Q_OBJECT
public:
    QList<bool> connected;
    int loginRequests = 0;
    QList<int> commonMsgs;

    // Connection and close reports go into one list, so that a test can check their order and not
    // just their number.
    QStringList events;

public slots:
    void slotOnPluginConnected(bool state)
    {
        connected.append(state);
        events.append(state ? "connected true" : "connected false");
    }
    void slotOnGuideClose() { events.append("close"); }
    void slotOnLoginAccount() { ++loginRequests; }
    void slotOnSendCommonMsg(int code) { commonMsgs.append(code); }

signals:
    // These run from host to plug-in. A test chains them to the plug-in's signals of the same
    // signature, so emitting one here makes the plug-in emit its own.
    void signalRecvCommonMsg(int code);
    void signalUpdateUserInfo();
};

// Calls a method without parameters by name and returns its result whatever its type. An unknown
// name gives an invalid QVariant, which reads as 0 or an empty string and so makes the caller's
// comparison fail.
QVariant invoke(QObject *object, const char *method)
{
    QVariant result;
    const int index = object->metaObject()->indexOfMethod(
        QMetaObject::normalizedSignature(QByteArray(method) + "()"));
    if (index < 0)
        return result;
    const QMetaMethod meta = object->metaObject()->method(index);
    // A QVariant made from a type and no value holds a default-constructed one, and its storage
    // then receives the return value.
    QVariant value(QMetaType::type(meta.typeName()), nullptr);
    // The connection must be direct: a queued call could not hand back a result.
    meta.invoke(object, Qt::DirectConnection, QGenericReturnArgument(meta.typeName(), value.data()));
    return value;
}

int callCount(QObject *object, const QString &operation)
{
    // Stays at -1 if the call cannot be made. A caller that expects before + 1 then compares -1
    // with 0 and fails, so a missing method does not pass unnoticed.
    int count = -1;
    QMetaObject::invokeMethod(object, "callCount", Qt::DirectConnection, Q_RETURN_ARG(int, count),
                              Q_ARG(QString, operation));
    return count;
}

} // namespace

class TestDevicePluginInterface : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void declaresOperationsInTheirFixedPlaces_data();
    void declaresOperationsInTheirFixedPlaces();
    void castsByInterfaceId();
    void eachOperationReachesItsImplementation();
    void signalsConnectBySignature();
    void guideConnectPathReportsConnectedThenCloses();
    void failingVariants_data();
    void failingVariants();
    void installedCopyLoadsFromDevicePlugins();

private:
    // Kept as a member along with the root object it provides. The tests delete neither that
    // object nor the interface.
    QPluginLoader m_loader;
    QObject *m_root = nullptr;
    // The same object as m_root, seen as the interface.
    DevicePluginInterface *m_plugin = nullptr;
};

// QtTest skips all the test functions if this fails, so they can use m_root and m_plugin without
// checking them.
void TestDevicePluginInterface::initTestCase()
{
    m_loader.setFileName(fixtureplugins::builtPluginPath(fixtureplugins::kDeviceUid));
    m_root = m_loader.instance();
    QVERIFY2(m_root, qPrintable(m_loader.errorString()));
    // qt_metacast returns a void pointer already adjusted to the class asked for, or null for an
    // unknown id, so static_cast is the right way to give it its type.
    m_plugin = static_cast<DevicePluginInterface *>(m_root->qt_metacast(DevicePluginInterface_iid));
    QVERIFY(m_plugin);
}

// Places count from 1, the first virtual after QObject's own. The values go in as qlonglong
// because that is a type QVariant and the test tables know.
void TestDevicePluginInterface::declaresOperationsInTheirFixedPlaces_data()
{
    QTest::addColumn<qlonglong>("slot");
    QTest::addColumn<int>("place");
    using I = DevicePluginInterface;
    QTest::newRow("getInterfaceVersion") << qlonglong(vtableSlot(&I::getInterfaceVersion)) << 1;
    // The reserved operations must stay declared: dropping this one would move
    // getConnectionGuideWidget from 4 to 3, and callers built against the old table would land in
    // the wrong function.
    QTest::newRow("reserved 1") << qlonglong(vtableSlot(&I::reservedOperation1)) << 2;
    QTest::newRow("reserved 2") << qlonglong(vtableSlot(&I::reservedOperation2)) << 3;
    QTest::newRow("getConnectionGuideWidget") << qlonglong(vtableSlot(&I::getConnectionGuideWidget)) << 4;
    QTest::newRow("getSideBarWidget") << qlonglong(vtableSlot(&I::getSideBarWidget)) << 5;
    QTest::newRow("getMainWidget") << qlonglong(vtableSlot(&I::getMainWidget)) << 6;
    QTest::newRow("setSharedMutex") << qlonglong(vtableSlot(&I::setSharedMutex)) << 7;
    QTest::newRow("reserved 3") << qlonglong(vtableSlot(&I::reservedOperation3)) << 8;
    QTest::newRow("reserved 4") << qlonglong(vtableSlot(&I::reservedOperation4)) << 9;
    QTest::newRow("reserved 5") << qlonglong(vtableSlot(&I::reservedOperation5)) << 10;
    QTest::newRow("getPluginUID") << qlonglong(vtableSlot(&I::getPluginUID)) << 11;
}

void TestDevicePluginInterface::declaresOperationsInTheirFixedPlaces()
{
    QFETCH(qlonglong, slot);
    QFETCH(int, place);
    // A result of -1 would mean that the probe was not seen as virtual, and every expected place
    // would then be off. If it is 11, getInterfaceVersion must stand at 12 and getPluginUID at 22.
    QVERIFY(QObjectProbe::lastSlot() > 0);
    QCOMPARE(slot, qlonglong(QObjectProbe::lastSlot() + place));
}

void TestDevicePluginInterface::castsByInterfaceId()
{
    QCOMPARE(qobject_cast<DevicePluginInterface *>(m_root), m_plugin);
    QVERIFY(m_root->inherits("DevicePluginInterface"));
    QCOMPARE(DevicePluginInterface::staticMetaObject.className(), "DevicePluginInterface");
    // The base declares nothing of its own for the meta-object.
    const QMetaObject &base = DevicePluginInterface::staticMetaObject;
    // methodCount includes inherited methods and methodOffset is the number inherited, so equal
    // values mean that none were added. Signals therefore exist only in the plug-in's own class.
    QCOMPARE(base.methodCount(), base.methodOffset());
    QCOMPARE(base.propertyCount(), base.propertyOffset());
    QCOMPARE(m_plugin->getInterfaceVersion(), QStringLiteral("1.0.0"));
}

void TestDevicePluginInterface::eachOperationReachesItsImplementation()
{
    // Called through the interface, each operation lands in the plug-in's
    // implementation of that same operation.
    const QList<QPair<QString, std::function<void()>>> calls = {
        {"reservedOperation1", [this] { m_plugin->reservedOperation1(); }},
        {"reservedOperation2", [this] { m_plugin->reservedOperation2(); }},
        {"getConnectionGuideWidget", [this] { m_plugin->getConnectionGuideWidget(); }},
        {"getSideBarWidget", [this] { m_plugin->getSideBarWidget(); }},
        {"getMainWidget", [this] { m_plugin->getMainWidget(); }},
        {"setSharedMutex", [this] { m_plugin->setSharedMutex(nullptr); }},
        {"reservedOperation3", [this] { m_plugin->reservedOperation3(); }},
        {"reservedOperation4", [this] { m_plugin->reservedOperation4(); }},
        {"reservedOperation5", [this] { m_plugin->reservedOperation5(); }},
        {"getPluginUID", [this] { m_plugin->getPluginUID(); }},
    };
    for (const auto &call : calls) {
        const int before = callCount(m_root, call.first);
        call.second();
        // The name shows that the call did not land in a neighbouring place; the count shows that
        // it arrived exactly once and that the name is not left over from before.
        QCOMPARE(invoke(m_root, "lastCall").toString(), call.first);
        QCOMPARE(callCount(m_root, call.first), before + 1);
    }

    QCOMPARE(m_plugin->getPluginUID(), QString::fromLatin1(fixtureplugins::kDeviceUid));
    QMutex shared;
    m_plugin->setSharedMutex(&shared);
    QCOMPARE(invoke(m_root, "sharedMutexAddress").toULongLong(), qulonglong(reinterpret_cast<quintptr>(&shared)));

    QWidget *guide = m_plugin->getConnectionGuideWidget();
    QVERIFY(guide);
    QCOMPARE(m_plugin->getConnectionGuideWidget(), guide); // the same guide each time
    // QWidget has no such signal, so the host can find it only by name in the guide's meta-object.
    QVERIFY(guide->metaObject()->indexOfSignal("signalClose()") >= 0);
    QCOMPARE(m_plugin->getMainWidget()->objectName(), QStringLiteral("fixtureMainWidget"));
    QCOMPARE(m_plugin->getSideBarWidget()->objectName(), QStringLiteral("fixtureSideBarWidget"));
}

// The interface class has no signals to take the address of, so the connections are made from
// signature strings, which are checked only at run time. Each result is verified for that reason.
void TestDevicePluginInterface::signalsConnectBySignature()
{
    // The connections end with this receiver, so later tests do not report to it.
    HostReceiver host;
    QVERIFY(connect(m_root, SIGNAL(signalPluginConnected(bool)), &host, SLOT(slotOnPluginConnected(bool))));
    QVERIFY(connect(m_root, SIGNAL(signalLoginAccount()), &host, SLOT(slotOnLoginAccount())));
    QVERIFY(connect(m_root, SIGNAL(signalSendCommonMsg(int)), &host, SLOT(slotOnSendCommonMsg(int))));
    QVERIFY(connect(&host, SIGNAL(signalRecvCommonMsg(int)), m_root, SIGNAL(signalRecvCommonMsg(int))));
    QVERIFY(connect(&host, SIGNAL(signalUpdateUserInfo()), m_root, SIGNAL(signalUpdateUserInfo())));

    QVERIFY(QMetaObject::invokeMethod(m_root, "setDeviceConnected", Q_ARG(bool, true)));
    QVERIFY(QMetaObject::invokeMethod(m_root, "setDeviceConnected", Q_ARG(bool, false)));
    QVERIFY(QMetaObject::invokeMethod(m_root, "requestLogin"));
    QVERIFY(QMetaObject::invokeMethod(m_root, "sendCommonMsg", Q_ARG(int, 1001)));
    QCOMPARE(host.connected, (QList<bool>{true, false}));
    QCOMPARE(host.loginRequests, 1);
    QCOMPARE(host.commonMsgs, QList<int>{1001});

    const int updatesBefore = invoke(m_root, "updateUserInfoCount").toInt();
    emit host.signalRecvCommonMsg(7);
    emit host.signalUpdateUserInfo();
    // The plug-in keeps its messages for the whole run, so the check looks for the 7 and not for a
    // list of just that.
    QVERIFY(invoke(m_root, "receivedCommonMsgs").toList().contains(7));
    QCOMPARE(invoke(m_root, "updateUserInfoCount").toInt(), updatesBefore + 1);
}

// The connect button must report the connection before it asks for the guide to be closed, and the
// close button must report no connection at all.
void TestDevicePluginInterface::guideConnectPathReportsConnectedThenCloses()
{
    QWidget *guide = m_plugin->getConnectionGuideWidget();
    HostReceiver host;
    connect(m_root, SIGNAL(signalPluginConnected(bool)), &host, SLOT(slotOnPluginConnected(bool)));
    connect(guide, SIGNAL(signalClose()), &host, SLOT(slotOnGuideClose()));

    auto *button = guide->findChild<QWidget *>(QStringLiteral("fixtureConnectButton"));
    QVERIFY(button);
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(host.events, (QStringList{"connected true", "close"}));

    host.events.clear();
    QTest::mouseClick(guide->findChild<QWidget *>(QStringLiteral("fixtureCloseButton")), Qt::LeftButton);
    QCOMPARE(host.events, QStringList{"close"});
}

// "loads" is whether the library yields a root object, "castable" whether that object answers to
// the interface id.
void TestDevicePluginInterface::failingVariants_data()
{
    QTest::addColumn<QString>("uid");
    QTest::addColumn<bool>("loads");
    QTest::addColumn<bool>("castable");
    QTest::newRow("no interface") << QString(fixtureplugins::kNoInterfaceUid) << true << false;
    QTest::newRow("not a plug-in") << QString(fixtureplugins::kNotAPluginUid) << false << false;
    QTest::newRow("no guide") << QString(fixtureplugins::kNoGuideUid) << true << true;
}

void TestDevicePluginInterface::failingVariants()
{
    QFETCH(QString, uid);
    QFETCH(bool, loads);
    QFETCH(bool, castable);
    const QString path = fixtureplugins::builtPluginPath(uid);
    // Makes sure that the row that does not load fails because of what the file is, not because it
    // is missing.
    QVERIFY2(QFile::exists(path), qPrintable(path));
    QPluginLoader loader(path);
    QObject *root = loader.instance();
    QCOMPARE(root != nullptr, loads);
    if (!loads) {
        QVERIFY(!loader.errorString().isEmpty());
        return;
    }
    auto *plugin = static_cast<DevicePluginInterface *>(root->qt_metacast(DevicePluginInterface_iid));
    QCOMPARE(plugin != nullptr, castable);
    if (plugin) {
        QCOMPARE(plugin->getPluginUID(), uid);
        // A plug-in may have no guide and still be valid: the operation returns null and the main
        // widget is there all the same.
        QCOMPARE(plugin->getConnectionGuideWidget(), static_cast<QWidget *>(nullptr));
        QVERIFY(plugin->getMainWidget());
    }
}

void TestDevicePluginInterface::installedCopyLoadsFromDevicePlugins()
{
    TestAppDir appDir;
    const QString installed = fixtureplugins::installPlugin(appDir.path(), fixtureplugins::kDeviceUid);
    QCOMPARE(installed, appDir.path()
                            + QStringLiteral("/devicePlugins/com.kelto.test.fixturedevice/"
                                             "com_kelto_test_fixturedevice.so"));
    // A fresh copy is a library of its own: it loads and answers the cast.
    QPluginLoader loader(installed);
    QObject *root = loader.instance();
    QVERIFY2(root, qPrintable(loader.errorString()));
    QVERIFY(root != m_root);
    QVERIFY(root->qt_metacast(DevicePluginInterface_iid));
    // Unloading deletes this copy's root object, so root must not be used after it.
    loader.unload();
}

// The plug-in creates widgets, which need a QApplication.
QTEST_MAIN(TestDevicePluginInterface)
#include "tst_deviceplugininterface.moc"

// The plug-in registry and the plug-in UI host against the fixture plug-ins:
// loads, refusals and retries, widgets shown one plug-in at a time.
#include "DevicePage/devices/PluginManager.h"
#include "DevicePage/PluginUIManager.h"
#include "common/DevicePluginInterface.h"
#include "core/ConfigManager.h"
#include "tests/fixtures/plugins/SignedFixturePlugins.h"
#include "tests/support/TestAppDir.h"

#include <QPluginLoader>
#include <QtTest>

namespace fp = kelto::test::fixtureplugins;

namespace {

// Asks the fixture plug-in by name through the meta-object system, so the test does not need the
// plug-in's class. If the call cannot be made, -1 remains, which cannot be mistaken for a count of
// zero.
int callCount(QObject *plugin, const QString &operation)
{
    int count = -1;
    QMetaObject::invokeMethod(plugin, "callCount", Q_RETURN_ARG(int, count), Q_ARG(QString, operation));
    return count;
}

} // namespace

// Installs signed fixture libraries into a temporary app folder, loads them through PluginManager
// and shows their widgets through PluginUIManager. The manager is one shared instance for the
// whole process, so cleanup has to empty it between tests.
class TestPluginManager : public QObject
{
    Q_OBJECT

private slots:
    // Runs after the test function has returned, so its local windows and hosts are already gone.
    // That order matters: plug-in widgets may have code in the library and must be destroyed
    // before it is unloaded.
    void cleanup()
    {
        PluginManager::instance()->unloadAll();
        ConfigManager::instance()->resetForTesting();
    }

    void loadsOnceAndKeepsIt()
    {
        kelto::test::TestAppDir app;
        QVERIFY(!fp::installSignedPlugin(app.path(), fp::kDeviceUid).isEmpty());
        PluginManager *manager = PluginManager::instance();
        QVERIFY(manager->loadPlugin(fp::kDeviceUid));
        QObject *first = manager->pluginInstance(fp::kDeviceUid);
        QVERIFY(first);
        // Looks the interface up by its identifier string, and a null result would mean that the
        // plug-in does not declare it.
        QVERIFY(first->qt_metacast(DevicePluginInterface_iid));
        QVERIFY(manager->loadPlugin(fp::kDeviceUid));
        QCOMPARE(manager->pluginInstance(fp::kDeviceUid), first); // no second loader
        QVERIFY(manager->isLoaded(fp::kDeviceUid));
    }

    void refusals_data()
    {
        QTest::addColumn<QString>("uid");
        QTest::addColumn<bool>("install");
        // A well-formed uid with nothing installed, unlike the last four rows, where the uid
        // itself is unusable.
        QTest::newRow("missing file") << QString("com.kelto.absent") << false;
        // This one and the next are installed with a proper signature, so they get past the
        // signature check and fail at the loading step.
        QTest::newRow("no interface") << QString(fp::kNoInterfaceUid) << true;
        QTest::newRow("not a plug-in") << QString(fp::kNotAPluginUid) << true;
        QTest::newRow("empty uid") << QString() << false;
        QTest::newRow("slash") << QString("a/b") << false;
        QTest::newRow("backslash") << QString("a\\b") << false;
        QTest::newRow("dots") << QString("..") << false;
    }
    void refusals()
    {
        QFETCH(QString, uid);
        QFETCH(bool, install);
        kelto::test::TestAppDir app;
        if (install)
            QVERIFY(!fp::installSignedPlugin(app.path(), uid).isEmpty());
        PluginManager *manager = PluginManager::instance();
        QVERIFY(!manager->loadPlugin(uid));
        // A failed load must leave no half-registered entry: neither isLoaded nor pluginInstance
        // may report anything for the uid.
        QVERIFY(!manager->isLoaded(uid));
        QVERIFY(!manager->pluginInstance(uid));
        QVERIFY(!manager->loadPlugin(uid)); // tried again, fails the same way
    }

    // A library put there by hand, unsigned or signed for something else, is
    // never loaded: its code would run before any interface check.
    void unsignedLibraryIsNeverLoaded_data()
    {
        QTest::addColumn<QString>("signedFor");
        QTest::newRow("no signature") << QString();
        QTest::newRow("signed for another plug-in") << QString(fp::kNoGuideUid);
    }
    void unsignedLibraryIsNeverLoaded()
    {
        QFETCH(QString, signedFor);
        kelto::test::TestAppDir app;
        // Starts from a complete, valid install and then changes only the signature file, so
        // nothing else can explain the refusal.
        const QString path = fp::installSignedPlugin(app.path(), fp::kDeviceUid);
        QVERIFY(!path.isEmpty());
        QFile library(path);
        QVERIFY(library.open(QIODevice::ReadOnly));
        QFile signature(path + ".sig");
        if (signedFor.isEmpty()) {
            QVERIFY(signature.remove());
        } else {
            QVERIFY(signature.open(QIODevice::WriteOnly | QIODevice::Truncate));
            // The signature is genuine and covers these very bytes, but names another uid. It
            // shows that a valid signature cannot be moved from one plug-in to another.
            signature.write(fp::fixtureKey().signPackage(signedFor, fp::kFixtureVersion, library.readAll()));
            // Closing flushes the new signature to disk before loadPlugin reads it.
            signature.close();
        }
        PluginManager *manager = PluginManager::instance();
        QVERIFY(!manager->loadPlugin(fp::kDeviceUid));
        QVERIFY(!manager->isLoaded(fp::kDeviceUid));
        QVERIFY(!manager->refusal(fp::kDeviceUid).isEmpty());
        // A second loader for the same path reports whether the library is loaded anywhere in the
        // process, and this one does not call load itself. So false means the refusal came before
        // the library was opened.
        QPluginLoader probe(path);
        QVERIFY(!probe.isLoaded());
    }

    // The record says how far each plug-in got, and why it stopped.
    void recordFollowsInstallAndLoad()
    {
        using State = PluginRecord::State;
        kelto::test::TestAppDir app;
        PluginManager *manager = PluginManager::instance();
        // Asking about a uid with no files is allowed and gives Listed.
        QCOMPARE(manager->record(fp::kDeviceUid).state, State::Listed);
        const QString path = fp::installSignedPlugin(app.path(), fp::kDeviceUid);
        // The test makes no manager call between the install and this read, yet the state has
        // moved on from Listed.
        QCOMPARE(manager->record(fp::kDeviceUid).state, State::Downloaded);
        QVERIFY(manager->loadPlugin(fp::kDeviceUid));
        QCOMPARE(manager->record(fp::kDeviceUid).state, State::Loaded);
        manager->recordInstalled(fp::kDeviceUid); // a newer download is used from the next start
        QCOMPARE(manager->record(fp::kDeviceUid).state, State::Loaded);

        // Unloading makes the next loadPlugin start afresh, now with the signature gone, instead
        // of returning the instance already held.
        manager->unloadAll();
        QVERIFY(QFile::remove(path + ".sig"));
        QVERIFY(!manager->loadPlugin(fp::kDeviceUid));
        PluginRecord refused = manager->record(fp::kDeviceUid);
        QCOMPARE(refused.state, State::Refused);
        QVERIFY(!refused.error.isEmpty());
        QCOMPARE(refused.error, manager->refusal(fp::kDeviceUid));
        // Reporting an install clears the earlier refusal. The .sig removed above is still absent,
        // so Verified comes from this call and not from a new look at the disk; callers should
        // report only after an install has succeeded.
        manager->recordInstalled(fp::kDeviceUid);
        QCOMPARE(manager->record(fp::kDeviceUid).state, State::Verified);
        QVERIFY(manager->refusal(fp::kDeviceUid).isEmpty());

        QVERIFY(!fp::installSignedPlugin(app.path(), fp::kNoInterfaceUid).isEmpty());
        QVERIFY(!manager->loadPlugin(fp::kNoInterfaceUid));
        const PluginRecord failed = manager->record(fp::kNoInterfaceUid);
        // Refused and Failed are different ends. Here the signature was good but the library lacks
        // the interface, so the text is in the record's error while refusal stays empty.
        QCOMPARE(failed.state, State::Failed);
        QVERIFY(!failed.error.isEmpty());
        QVERIFY(manager->refusal(fp::kNoInterfaceUid).isEmpty());
        // Nothing was ever installed for this uid; the record still keeps the text it is given.
        manager->recordInstallFailed("com.kelto.absent", "bad signature");
        QCOMPARE(manager->record("com.kelto.absent").error, QString("bad signature"));
    }

    void loadsAfterALaterDownload()
    {
        kelto::test::TestAppDir app;
        PluginManager *manager = PluginManager::instance();
        // Looking up and loading too early both fail, and neither failure may be remembered as
        // final. Otherwise a plug-in downloaded while the program runs could not be used until a
        // restart.
        QVERIFY(!manager->pluginInstance(fp::kDeviceUid));
        QVERIFY(!manager->loadPlugin(fp::kDeviceUid));
        QVERIFY(!fp::installSignedPlugin(app.path(), fp::kDeviceUid).isEmpty());
        QVERIFY(manager->loadPlugin(fp::kDeviceUid));
    }

    void unloadsTheLibrary()
    {
        kelto::test::TestAppDir app;
        const QString path = fp::installSignedPlugin(app.path(), fp::kDeviceUid);
        QVERIFY(PluginManager::instance()->loadPlugin(fp::kDeviceUid));
        QPluginLoader probe(path); // shares the library's reference count
        // The probe has not loaded anything itself, so it is the manager's load that is seen here.
        // Once unloadAll gives up that reference, false shows that no other loader was left
        // holding the library.
        QVERIFY(probe.isLoaded());
        PluginManager::instance()->unloadAll();
        QVERIFY(!probe.isLoaded());
        QVERIFY(!PluginManager::instance()->isLoaded(fp::kDeviceUid));
    }

    void uiHostShowsOnePluginAtATime()
    {
        kelto::test::TestAppDir app;
        QVERIFY(!fp::installSignedPlugin(app.path(), fp::kDeviceUid).isEmpty());
        QVERIFY(PluginManager::instance()->loadPlugin(fp::kDeviceUid));
        QObject *plugin = PluginManager::instance()->pluginInstance(fp::kDeviceUid);
        QWidget window;
        auto *page = new QWidget(&window);
        // Fixed sizes give the page a known rectangle before anything is attached, which the
        // geometry check below relies on.
        page->setFixedSize(1210, 752);
        auto *strip = new QWidget(&window);
        strip->setFixedSize(88, 174);
        auto *other = new QWidget(page); // a widget another plug-in left there
        // Declared after the window, so it is destroyed first, while the page and strip it points
        // to still exist.
        PluginUIManager host(page, strip);

        host.showPlugin("com.kelto.notloaded");
        QVERIFY(host.currentPluginUid().isEmpty());

        host.attachPlugin(fp::kDeviceUid);
        // Children are listed in the order they were added, so the last one is the widget just
        // attached and not the one left there before.
        QWidget *main = page->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly).last();
        QVERIFY(main != other);
        // The window itself is never shown, so isVisible would be false throughout. isHidden reads
        // the widget's own flag and is the one that tells attached from shown.
        QVERIFY(main->isHidden());
        QCOMPARE(main->geometry(), page->rect());

        host.showPlugin(fp::kDeviceUid);
        QVERIFY(!main->isHidden());
        QCOMPARE(strip->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly).size(), 1);
        QCOMPARE(host.currentPluginUid(), QString(fp::kDeviceUid));
        // Taken after the first show as a baseline. Showing the plug-in that is already current
        // must not ask it for its widget again.
        const int asked = callCount(plugin, "getMainWidget");
        host.showPlugin(fp::kDeviceUid);
        QCOMPARE(callCount(plugin, "getMainWidget"), asked);

        host.hidePlugin(fp::kDeviceUid);
        QVERIFY(main->isHidden());
        QVERIFY(host.currentPluginUid().isEmpty());
        host.hideCurrentPlugin(); // nothing current: nothing happens

        // A deleted page widget is asked for again and the new one attached.
        QMetaObject::invokeMethod(plugin, "deleteMainWidget");
        host.showPlugin(fp::kDeviceUid);
        QCOMPARE(callCount(plugin, "getMainWidget"), asked + 1);
        // The widget behind main has been deleted, so that pointer must not be used from here on
        // and the replacement is looked up afresh.
        QWidget *again = page->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly).last();
        QVERIFY(!again->isHidden());
    }

    void uiHostSwitchesBetweenTwoPlugins()
    {
        kelto::test::TestAppDir app;
        for (const char *uid : {fp::kDeviceUid, fp::kNoGuideUid}) {
            QVERIFY(!fp::installSignedPlugin(app.path(), uid).isEmpty());
            QVERIFY(PluginManager::instance()->loadPlugin(uid));
        }
        QWidget page;
        QWidget strip;
        PluginUIManager host(&page, &strip);
        // Direct children only, so that widgets nested inside a plug-in's own page are not
        // counted.
        auto children = [](QWidget &container) {
            return container.findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
        };

        // There is no attachPlugin call before this: showPlugin attaches the widgets itself when
        // needed.
        host.showPlugin(fp::kDeviceUid);
        host.showPlugin(fp::kNoGuideUid);
        // Switching hides the previous widgets but keeps them in place, so both plug-ins have a
        // child here. Index 0 belongs to the first one shown and index 1 to the second.
        QCOMPARE(children(page).size(), 2);
        QWidget *firstMain = children(page).at(0);
        QWidget *firstSide = children(strip).at(0);
        QVERIFY(firstMain->isHidden());
        QVERIFY(firstSide->isHidden());
        QVERIFY(!children(page).at(1)->isHidden());
        QVERIFY(!children(strip).at(1)->isHidden());
        QCOMPARE(host.currentPluginUid(), QString(fp::kNoGuideUid));

        // Hiding a plug-in that is not current leaves the current one alone.
        host.hidePlugin(fp::kDeviceUid);
        QCOMPARE(host.currentPluginUid(), QString(fp::kNoGuideUid));
        QVERIFY(!children(page).at(1)->isHidden());

        // A connected plug-in is attached hidden; it does not take the area.
        host.attachPlugin(fp::kDeviceUid);
        QVERIFY(firstMain->isHidden());
        QVERIFY(!children(page).at(1)->isHidden());
    }

    void nullWidgetsLeaveTheAreaEmpty()
    {
        kelto::test::TestAppDir app;
        QVERIFY(!fp::installSignedPlugin(app.path(), fp::kDeviceUid).isEmpty());
        QVERIFY(PluginManager::instance()->loadPlugin(fp::kDeviceUid));
        QObject *plugin = PluginManager::instance()->pluginInstance(fp::kDeviceUid);
        // The two flags stand for the page widget and the side bar widget in that order: the page
        // below gets its child and the strip stays empty.
        QMetaObject::invokeMethod(plugin, "setReturnNullWidgets", Q_ARG(bool, false), Q_ARG(bool, true));
        QWidget page;
        QWidget strip;
        PluginUIManager host(&page, &strip);
        host.showPlugin(fp::kDeviceUid);
        // A plug-in without a side bar widget still becomes the current one; the null is passed
        // over, not treated as a failure to show.
        QCOMPARE(host.currentPluginUid(), QString(fp::kDeviceUid));
        QCOMPARE(page.findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly).size(), 1);
        QVERIFY(strip.findChildren<QWidget *>().isEmpty());
        const int asked = callCount(plugin, "getSideBarWidget");
        host.attachPlugin(fp::kDeviceUid);
        // A null answer is not remembered. The next attach asks once more, so a plug-in that has
        // its widget ready later can still supply it.
        QCOMPARE(callCount(plugin, "getSideBarWidget"), asked + 1);
    }
};

// These tests create QWidget objects, which need a full QApplication, so the GUI-less main used
// for the other two tests would not do.
QTEST_MAIN(TestPluginManager)
#include "tst_pluginmanager.moc"

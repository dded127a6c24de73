// The three built plug-in libraries loaded into one process, with their
// symbols made global as a host might: each still runs its own
// DeviceManager and SDK and reaches its own device on the fake bus.
#include "telemetry_process/TelemetryPluginInterface.h"
#include "tests/fixtures/hid/FakeHidBus.h"
#include "tests/support/TestAppDir.h"
#include "tests/telemetry_plugins/sdk/SdkTestKit.h"

#include <QLibrary>
#include <QPluginLoader>
#include <QtTest>

using namespace kelto::test;

namespace {
// Outlives the plug-ins, whose SDK threads run until the process ends.
InstalledFakeHidBus &bus()
{
    static auto *instance = new InstalledFakeHidBus;
    return *instance;
}

QString pluginPath(const QString &name)
{
    return buildAppDir() + QStringLiteral("/telemetryPlugins/") + name + QStringLiteral(".so");
}

QStringList g_messages;
void collect(QtMsgType, const QMessageLogContext &, const QString &text)
{
    g_messages << text;
}

// A sample on which every plug-in sends: camera in the cockpit, airborne with
// the gear down at half the barber-pole speed, below the stall angle (wind buffet level 0.2, motor
// value 0x33), autopilot on with the trim at a quarter (wheel value 5000).
MSFSTelemetryData flyingSample()
{
    MSFSTelemetryData data{};
    data.cameraState = 2;
    data.simOnGround = 0;
    data.gearTotalPctExtended = 1;
    data.airspeedTrue = 50;
    data.airspeedBarberPole = 100;
    data.stallAlpha = 0.3; // not stalled
    data.autopilotMaster = 1;
    data.elevatorTrimPctEx1 = 0.25;
    return data;
}

bool startsWith(const Bytes &bytes, const Bytes &head)
{
    return bytes.size() >= head.size() && std::equal(head.begin(), head.end(), bytes.begin());
}
} // namespace

class TestPluginLibraries : public QObject
{
    Q_OBJECT

private:
    QList<TelemetryPluginInterface *> m_plugins; // host order: Orvan, Quillet, Strovel

private slots:
    void initTestCase()
    {
        bus();
        for (const QString &name : {QStringLiteral("OrvanTelemetryPlugin"), QStringLiteral("QuilletTelemetryPlugin"),
                                    QStringLiteral("StrovelTelemetryPlugin")}) {
            QPluginLoader loader(pluginPath(name));
            loader.setLoadHints(QLibrary::ExportExternalSymbolsHint);
            auto *plugin = qobject_cast<TelemetryPluginInterface *>(loader.instance());
            QVERIFY2(plugin, qPrintable(loader.errorString()));
            QCOMPARE(plugin->pluginName(), name);
            m_plugins << plugin;
        }
    }

    void instanceEntryReturnsOneObject()
    {
        for (TelemetryPluginInterface *plugin : qAsConst(m_plugins)) {
            QLibrary library(pluginPath(plugin->pluginName()));
            auto entry = reinterpret_cast<QObject *(*)()>(library.resolve("qt_plugin_instance"));
            QVERIFY(entry);
            QObject *first = entry();
            QCOMPARE(entry(), first);
            QCOMPARE(qobject_cast<TelemetryPluginInterface *>(first), plugin);
        }
    }

    void commands()
    {
        TelemetryPluginInterface *orvan = m_plugins.at(0);
        TelemetryPluginInterface *quillet = m_plugins.at(1);
        TelemetryPluginInterface *strovel = m_plugins.at(2);
        g_messages.clear();
        QtMessageHandler previous = qInstallMessageHandler(collect);
        QVERIFY(!quillet->executeCommand("reloadFFBConfig"));
        const QStringList fromQuillet = g_messages;
        QVERIFY(!strovel->executeCommand("shake"));
        QVERIFY(!orvan->executeCommand("shake"));
        qInstallMessageHandler(previous);
        QCOMPARE(fromQuillet, QStringList());
        QCOMPARE(g_messages, (QStringList{"Strovel插件未知命令:shake", "Orvan插件未知命令:shake"}));
    }

    void eachLibraryReachesItsOwnDevice()
    {
        const int yoke = bus().plug(fakedevices::yoke());
        const int stick = bus().plug(fakedevices::stick());
        const int throttle = bus().plug(fakedevices::throttle());
        const int wheel = bus().plug(fakedevices::trimWheel());
        for (TelemetryPluginInterface *plugin : qAsConst(m_plugins))
            QVERIFY(plugin->initialize());
        QCOMPARE(bus().initCount(), 1); // one HID layer, counted by the three SDKs

        const MSFSTelemetryData sample = flyingSample();
        auto written = [&](int device, int collection) { return !bus().writes(device, collection).empty(); };
        QVERIFY(QTest::qWaitFor([&] {
            for (TelemetryPluginInterface *plugin : qAsConst(m_plugins))
                plugin->onTelemetryData(sample);
            return written(yoke, fakedevices::yoke().primary) && written(stick, fakedevices::stick().primary)
                   && written(throttle, fakedevices::throttle().primary)
                   && written(wheel, fakedevices::trimWheel().primary);
        }));

        struct Expected
        {
            int device;
            int collection;
            std::vector<Bytes> heads; // every report begins with one of these
        };
        const QVector<Expected> table = {
            {yoke, fakedevices::yoke().primary, {report("67 E4 0C 33 33", 5), report("67 E4 17 02", 4)}},
            {stick, fakedevices::stick().primary, {report("24 FF 28 33", 4)}},
            {throttle, fakedevices::throttle().primary, {report("24 FF 37 33", 4)}},
            {wheel, fakedevices::trimWheel().primary, {report("24 FE 80 F1 1F 13 88 01", 8)}},
        };
        for (const Expected &row : table) {
            for (const Bytes &r : bus().writes(row.device, row.collection)) {
                const bool known = std::any_of(row.heads.begin(), row.heads.end(),
                                               [&](const Bytes &head) { return startsWith(r, head); });
                QVERIFY2(known, qPrintable(hex(r)));
            }
        }
    }
};

QTEST_GUILESS_MAIN(TestPluginLibraries)
#include "tst_pluginlibraries.moc"

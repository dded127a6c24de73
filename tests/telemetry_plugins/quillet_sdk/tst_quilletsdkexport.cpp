// The trim-wheel SDK as another program uses it: this test links the built
// QuilletTelemetryPlugin library and only includes the SDK's public header,
// so every call below goes through what the library exports. It also checks
// that nothing but the SDK and the plug-in entry points leaves the library.

#include "telemetry_plugins/quillet/sdk/QuilletSDK.h"
#include "tests/fixtures/hid/FakeTrimWheel.h"

#include <QtTest>

#include <QProcess>

using namespace kelto::quillet;

// Checks the built library from outside, first by its symbol table and then by calling it. One
// test runs nm on the plug-in file and sorts the exported names. The others use the SDK class
// directly: its static error texts, an object that was never initialized, and a full round trip on
// the fake bus in which a send ends up as bytes on the wheel and an input frame comes back through
// the callback.
class TestQuilletSdkExport : public QObject
{
    Q_OBJECT

private slots:
    void dynamicSymbolsAreTheSdkAndTheEntryPoints()
    {
        QProcess nm;
        nm.start(QStringLiteral("nm"), {QStringLiteral("-D"), QStringLiteral("--defined-only"),
                                        QStringLiteral("--demangle"), QStringLiteral(QUILLET_PLUGIN_FILE)});
        // Fails when nm cannot be started as well as when it runs longer than 30 seconds.
        QVERIFY2(nm.waitForFinished(30000), "nm (binutils) did not run");
        QCOMPARE(nm.exitCode(), 0);
        QStringList sdkSymbols;
        QStringList strangers;
        const QStringList lines = QString::fromUtf8(nm.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
        // Everything from the third field on is the name, spaces included, so "getConnectType()
        // const" stays whole.
        for (const QString &line : lines) {
            // "<address> <type> <name>"
            const QString name = line.section(' ', 2);
            // Only names that begin with the namespace count as the SDK's. A demangled "vtable for
            // kelto::quillet::..." would land among the strangers.
            if (name.startsWith(QLatin1String("kelto::quillet::")))
                sdkSymbols << name;
            else if (name != QLatin1String("qt_plugin_instance") && name != QLatin1String("qt_plugin_query_metadata"))
                strangers << name;
        }
        QVERIFY2(strangers.isEmpty(), qPrintable(strangers.join('\n')));
        // Matched as prefixes, because demangled names carry their parameter lists. Entries with
        // "()" pin the form without arguments, while the others accept whatever parameters follow.
        for (const char *member : {"SDK::SDK()", "SDK::~SDK()", "SDK::initialize()", "SDK::shutdown()",
                                   "SDK::getConnectType() const", "SDK::getErrorInfo", "SDK::setReportCallback",
                                   "SDK::setUpdateCallback", "SDK::triggerAllStatusReport()",
                                   "SDK::setDataValueInfo", "SDK::setStoreDefaultInfo", "SDK::setTelemetryInfo",
                                   "SDK::setFirmwareUpdateInfo"}) {
            const QString wanted = QStringLiteral("kelto::quillet::") + QLatin1String(member);
            QVERIFY2(std::any_of(sdkSymbols.begin(), sdkSymbols.end(),
                                 [&](const QString &s) { return s.startsWith(wanted); }),
                     qPrintable(wanted));
        }
    }

    void errorTexts()
    {
        QCOMPARE(SDK::getErrorInfo(ErrorCode::Ok), std::string("OK."));
        QCOMPARE(SDK::getErrorInfo(ErrorCode::DeviceNotConnected), std::string("Device not connected."));
        QCOMPARE(SDK::getErrorInfo(ErrorCode::ResponseTimeout), std::string("SendCommandAndWaitForResponse timeout."));
        // A code without a text of its own, negative ones included, gets the fallback text.
        QCOMPARE(SDK::getErrorInfo(ErrorCode(12)), std::string("Unknown error."));
        QCOMPARE(SDK::getErrorInfo(ErrorCode(-1)), std::string("Unknown error."));
    }

    void uninitialisedSdkRefusesSends()
    {
        SDK sdk;
        QCOMPARE(sdk.getConnectType(), ConnectType::Disconnected);
        QCOMPARE(sdk.setTelemetryInfo({10000, 1}), ErrorCode::DeviceNotConnected);
        QCOMPARE(sdk.setDataValueInfo({1, 2, 3, 4}), ErrorCode::DeviceNotConnected);
        QCOMPARE(sdk.setStoreDefaultInfo({1}), ErrorCode::DeviceNotConnected);
        QCOMPARE(sdk.triggerAllStatusReport(), ErrorCode::DeviceNotConnected);
        // The empty firmware info is rejected before the connection is looked at, hence a
        // different error from the sends above.
        QCOMPARE(sdk.setFirmwareUpdateInfo({}), ErrorCode::InvalidParam);
        sdk.shutdown(); // without initialize: nothing
    }

    void drivesTheWheel()
    {
        // The library shares the program's HID transport, so the fake bus
        // installed here is the one the library's SDK searches.
        kelto::test::InstalledFakeHidBus bus;
        kelto::test::FakeTrimWheel wheel(bus);
        wheel.plugApplication();
        SDK sdk;
        // An axis value is unsigned, so -1 means that no input report has arrived yet.
        std::atomic<int> axis{-1};
        sdk.setReportCallback([&](const ReportWrapper &report) {
            if (report.type == ReportType::Input)
                axis = report.input.axis;
        });
        QCOMPARE(sdk.initialize(), ErrorCode::Ok);
        QTRY_COMPARE(sdk.getConnectType(), ConnectType::Normal);

        QCOMPARE(sdk.setTelemetryInfo({0x2710, 1}), ErrorCode::Ok);
        // The report is always 64 bytes long, with zeros after the eight bytes of the head.
        std::vector<uint8_t> expected(64, 0);
        // Spelled out by hand, so the byte layout itself is checked here. The value 0x2710 (10000)
        // goes high byte first as 27 10, followed by the second field, 01.
        const uint8_t head[] = {0x24, 0xFE, 0x80, 0xF1, 0x1F, 0x27, 0x10, 0x01};
        std::copy(std::begin(head), std::end(head), expected.begin());
        QTRY_COMPARE(bus.writes(wheel.device(), wheel.openedCollection()), std::vector<kelto::test::Bytes>{expected});

        // Input runs the other way round, low byte first: 34 12 arrives as 0x1234.
        bus.pushInput(wheel.device(), wheel.openedCollection(), {0x01, 0x00, 0x34, 0x12});
        QTRY_COMPARE(axis.load(), 0x1234);
        sdk.shutdown();
    }
};

QTEST_GUILESS_MAIN(TestQuilletSdkExport)
#include "tst_quilletsdkexport.moc"

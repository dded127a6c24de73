// One library's DeviceManager with its controllers, on the fake bus: a task
// before init, of an unknown type, for an absent device and for a connected
// one. Built once per library (the three classes share one name).
#include "telemetry_plugins/sdk/SdkTypes.h"
#include "tests/fixtures/hid/FakeHidBus.h"
#include "tests/telemetry_plugins/sdk/SdkTestKit.h"

#include <QtTest>

#if defined(KELTO_TEST_STROVEL)
#include "telemetry_plugins/strovel/Controllers.h"
#include "telemetry_plugins/strovel/DeviceManager.h"
namespace {
const kelto::test::FakeDeviceModel kDevice = kelto::test::fakedevices::yoke();
int viaController() { return DeviceManager::instance()->telemetryMotorController()->setMotor(0x11, 0x22); }
// The leading bytes of the expected report, ending in the two levels viaController() passes, 0x11
// and 0x22. Change both together.
const char kReport[] = "67 E4 0C 11 22";
const std::size_t kReportLength = 55;
// Sets nothing but the type, so it serves only for tasks that are expected not to run.
DeviceTask taskOfType(int32_t type) { DeviceTask task; task.type = type; return task; }
// A valid type, so that the refusal before init() can only come from the missing init, not from
// the type.
const int32_t kKnownType = MotorTask;
} // namespace
#elif defined(KELTO_TEST_ORVAN)
#include "telemetry_plugins/orvan/Controllers.h"
#include "telemetry_plugins/orvan/DeviceManager.h"
namespace {
const kelto::test::FakeDeviceModel kDevice = kelto::test::fakedevices::stick();
int viaController() { return DeviceManager::instance()->joystickMotorController()->setMotor(0x11); }
const char kReport[] = "24 FF 28 11";
const std::size_t kReportLength = 55;
DeviceTask taskOfType(int32_t type) { DeviceTask task; task.type = type; return task; }
const int32_t kKnownType = JoystickMotorTask;
} // namespace
#elif defined(KELTO_TEST_QUILLET)
#include "telemetry_plugins/quillet/DeviceManager.h"
#include "telemetry_plugins/quillet/TelemetryController.h"
namespace {
const kelto::test::FakeDeviceModel kDevice = kelto::test::fakedevices::trimWheel();
int viaController() { return DeviceManager::instance()->telemetryController()->setValue(0x2710, 1); }
// The value goes out high byte first: 0x2710 appears as 27 10, followed by the second argument,
// 01.
const char kReport[] = "24 FE 80 F1 1F 27 10 01";
const std::size_t kReportLength = 64;
DeviceTask taskOfType(int32_t type) { DeviceTask task; task.type = type; return task; }
const int32_t kKnownType = TelemetryTask;
} // namespace
#else
#error "build with KELTO_TEST_STROVEL, KELTO_TEST_ORVAN or KELTO_TEST_QUILLET"
#endif

using namespace kelto::test;

namespace {
// Outlives the device manager, whose SDK threads run until the process ends.
InstalledFakeHidBus &bus()
{
    // Created on the first call, which makes that call the moment the fake is installed. It is
    // never deleted, as a plain static object would be destroyed during exit.
    static auto *instance = new InstalledFakeHidBus;
    return *instance;
}
} // namespace

class TestDeviceManager : public QObject
{
    Q_OBJECT

private slots:
    // The steps form one slot because they share the single DeviceManager instance and build on
    // each other: the first check is possible only before init().
    void tasks()
    {
        // Must come before the call that warns; the test also fails if the warning does not
        // appear.
        QTest::ignoreMessage(QtWarningMsg, "DeviceManager not initialized!");
        QCOMPARE(DeviceManager::instance()->executeTask(taskOfType(kKnownType)), kelto::telemetry::kTaskNotRun);

        // Installs the fake bus before init(), so that the initialisation is counted there.
        bus();
        DeviceManager::instance()->init();
        DeviceManager::instance()->init(); // a second init starts nothing more
        QCOMPARE(bus().initCount(), 1);

        QTest::ignoreMessage(QtWarningMsg, "Unknown DeviceTaskType!");
        QCOMPARE(DeviceManager::instance()->executeTask(taskOfType(7)), kelto::telemetry::kTaskNotRun);

        QCOMPARE(viaController(), int(kelto::sdk::DeviceNotConnected));

        const int device = bus().plug(kDevice);
        // The device is noticed some time after plug(), so the command is repeated until it
        // succeeds.
        QVERIFY(QTest::qWaitFor([&] { return viaController() == kelto::sdk::Ok; }));
        // Ok can be returned before the write shows on the bus. Waiting for one also keeps the
        // loop below from passing on an empty list.
        QTRY_VERIFY(!bus().writes(device, kDevice.primary).empty());
        const std::vector<Bytes> written = bus().writes(device, kDevice.primary);
        for (const Bytes &r : written)
            QCOMPARE(hex(r), hex(report(kReport, kReportLength)));
    }
};

// Provides the application object for the event processing in qWaitFor(), without a GUI.
QTEST_GUILESS_MAIN(TestDeviceManager)
#include "tst_devicemanager.moc"

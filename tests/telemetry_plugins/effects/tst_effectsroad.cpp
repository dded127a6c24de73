// The whole road of the effects on the built programs: the stand-in
// simulator flies a looping flight, the telemetry process hands every sample
// to the three real plug-ins, and the fake devices (hidapi's functions
// preloaded into the process) log the reports they receive: the vibration
// levels on the yoke, the stick and the throttle, the screen record on the
// yoke, the trim value on the wheel.
#include "tests/support/TestAppDir.h"
#include "tests/fixtures/flights/SceneFlight.h"
#include "tests/tools/SimStandIn.h"

#include "telemetry_plugins/shared/ScreenDataRecord.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QtTest>

using namespace kelto::test;

namespace {

constexpr int kBoundMs = 60000;
constexpr int kFramesPerScene = 30;

bool copyFile(const QString &from, const QString &to)
{
    return QFile::copy(from, to) && QFile::setPermissions(to, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// The reports of one device from the fake's log, in the order written.
QList<QByteArray> reportsOf(const QByteArray &log, const QByteArray &device)
{
    QList<QByteArray> out;
    for (const QByteArray &line : log.split('\n')) {
        if (line.startsWith(device + ' '))
            out.append(QByteArray::fromHex(line.mid(device.size() + 1).replace(' ', "")));
    }
    return out;
}

// The levels of the motor reports that start with prefix (the level follows it).
QList<int> levels(const QList<QByteArray> &reports, const QByteArray &prefix)
{
    QList<int> out;
    for (const QByteArray &report : reports) {
        if (report.startsWith(prefix) && report.size() > prefix.size())
            out.append(quint8(report.at(prefix.size())));
    }
    return out;
}

// Lengths of the runs of zeros that lie between two non-zero levels.
QList<int> enclosedSilences(const QList<int> &levels)
{
    QList<int> out;
    int run = -1; // -1: no non-zero level seen yet
    for (int level : levels) {
        if (level != 0) {
            if (run > 0)
                out.append(run);
            run = 0;
        } else if (run >= 0) {
            ++run;
        }
    }
    return out;
}

// "51x30 0x1 51x30 ...": the levels as runs, for a failure's message.
QByteArray describeRuns(const QList<int> &levels)
{
    QByteArray out;
    for (int i = 0; i < levels.size();) {
        int end = i;
        while (end < levels.size() && levels.at(end) == levels.at(i))
            ++end;
        out += QByteArray::number(levels.at(i)) + 'x' + QByteArray::number(end - i) + ' ';
        i = end;
    }
    return out.trimmed();
}

} // namespace

class TestEffectsRoad : public QObject
{
    Q_OBJECT

private slots:
    void samplesReachTheDevices()
    {
        TestAppDir dir;
        const QString build = buildAppDir();
        const QString program = dir.filePath("KeltoTelemetryProcess");
        QVERIFY(copyFile(build + "/KeltoTelemetryProcess", program));
        for (const QFileInfo &lib : QDir(build).entryInfoList({"*.so", "*.so.*"}, QDir::Files))
            QVERIFY(QFile::copy(lib.absoluteFilePath(), dir.filePath(lib.fileName())));
        QVERIFY(QDir(dir.path()).mkdir("telemetryPlugins"));
        for (const char *name : {"OrvanTelemetryPlugin", "QuilletTelemetryPlugin", "StrovelTelemetryPlugin"})
            QVERIFY(QFile::copy(build + "/telemetryPlugins/" + name + ".so",
                                dir.filePath(QStringLiteral("telemetryPlugins/") + name + ".so")));

        // Buffet (51) with the trim wheel driven, silence once with the gear
        // up and the wheel released, buffet again, then the crash screen that
        // resets and silences the motors on every sample.
        const MSFSTelemetryData climb = buffetingClimb();
        MSFSTelemetryData gearUp = climb;
        gearUp.gearTotalPctExtended = 0;
        gearUp.autopilotMaster = 0;
        MSFSTelemetryData crashScreen = climb;
        crashScreen.cameraState = 31;
        const QString flight = dir.filePath("flight.csv");
        QVERIFY(writeReplay(flight, {{"climb", climb, kFramesPerScene},
                                     {"gear up", gearUp, kFramesPerScene},
                                     {"climb", climb, kFramesPerScene},
                                     {"crash screen", crashScreen, kFramesPerScene}}));

        SimStandIn simulator;
        QVERIFY2(simulator.start(0, {"--rate", "60", "--replay", flight}), qPrintable(simulator.errorString()));
        QVERIFY(simulator.writeConfig(dir.path()));

        const QString hidLog = dir.filePath("hid.log");
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("LD_PRELOAD", KELTO_FAKE_HIDAPI_PRELOAD);
        env.insert("KELTO_FAKE_HID_DEVICES", "yoke,stick,throttle,trimWheel");
        env.insert("KELTO_FAKE_HID_WRITE_LOG", hidLog);
        process.setProcessEnvironment(env);
        process.setProcessChannelMode(QProcess::ForwardedChannels);
        process.start(program, QStringList());
        QVERIFY(process.waitForStarted());
        struct EndOnExit
        {
            QProcess &process;
            ~EndOnExit()
            {
                process.kill(); // by its id
                process.waitForFinished(10000);
            }
        } end{process};

        // Read the log until two whole cycles of the flight are in it.
        QByteArray log;
        auto yokeLevels = [&] { return levels(reportsOf(log, "yoke"), QByteArray::fromHex("67E40C")); };
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                QFile file(hidLog);
                if (!file.open(QIODevice::ReadOnly))
                    return false;
                log = file.readAll();
                log.truncate(log.lastIndexOf('\n') + 1); // whole lines only
                return enclosedSilences(yokeLevels()).size() >= 4;
            }(),
            kBoundMs);

        // The yoke: 51 on both motors; silence once after the buffet, and on
        // every sample of the crash screen.
        const QList<QByteArray> yoke = reportsOf(log, "yoke");
        QVERIFY(yoke.contains(QByteArray::fromHex("67E40C3333") + QByteArray(50, '\0')));
        const QList<int> motor = yokeLevels();
        QVERIFY(std::all_of(motor.begin(), motor.end(), [](int l) { return l == 0 || l == 51; }));
        // A silence of any other length means levels were lost on the way:
        // the writer was kept from the device while they waited.
        const QList<int> silences = enclosedSilences(motor);
        const QByteArray runs = describeRuns(motor);
        QVERIFY2(silences.contains(1), runs);
        QVERIFY2(std::any_of(silences.begin(), silences.end(), [](int n) { return n >= kFramesPerScene / 2; }), runs);
        QVERIFY2(std::all_of(silences.begin(), silences.end(), [](int n) { return n == 1 || n >= kFramesPerScene / 2; }),
                 runs);

        // Its screen panel: the record of the sample, in two parts of 50 bytes.
        const ScreenDataRecord record = ScreenDataRecord::fromTelemetry(climb);
        const QByteArray expected = QByteArray(record.bytes(), sizeof record) + QByteArray(20, '\0');
        QVERIFY(yoke.contains(QByteArray::fromHex("67E4170200") + expected.left(50)));
        QVERIFY(yoke.contains(QByteArray::fromHex("67E4170201") + expected.mid(50)));

        // The stick and the throttle: the same levels.
        const QList<int> stick = levels(reportsOf(log, "stick"), QByteArray::fromHex("24FF28"));
        const QList<int> throttle = levels(reportsOf(log, "throttle"), QByteArray::fromHex("24FF37"));
        QVERIFY(stick.contains(51) && stick.contains(0));
        QVERIFY(throttle.contains(51) && throttle.contains(0));

        // The trim wheel: driven to 5000 on the autopilot, released without it.
        const QList<QByteArray> wheel = reportsOf(log, "trimWheel");
        QVERIFY(wheel.contains(QByteArray::fromHex("24FE80F11F138801") + QByteArray(56, '\0')));
        QVERIFY(wheel.contains(QByteArray::fromHex("24FE80F11F000000") + QByteArray(56, '\0')));
    }
};

QTEST_GUILESS_MAIN(TestEffectsRoad)
#include "tst_effectsroad.moc"

// The built telemetry process with the three built plug-ins and the stand-in
// simulator: every sample reaches the fake devices. The process runs its
// production HID path; the fake bus stands behind hidapi's functions
// (LD_PRELOAD) and writes every report to a log file.
#include "tests/support/TestAppDir.h"
#include "tests/support/TestFiles.h"
#include "tests/tools/SimStandIn.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QtTest>

using kelto::test::SimStandIn;
using kelto::test::TestAppDir;

namespace {
constexpr int kBoundMs = 60000;
const QString kTelemetryName = QStringLiteral("KeltoTelemetryProcess");

bool copyFile(const QString &from, const QString &to)
{
    return QFile::copy(from, to) && QFile::setPermissions(to, QFile::permissions(from));
}

// The process, its shared libraries and the three plug-ins, as the build made them.
bool install(const TestAppDir &dir)
{
    const QString build = kelto::test::buildAppDir();
    bool ok = copyFile(build + "/" + kTelemetryName, dir.filePath(kTelemetryName))
              && QDir().mkpath(dir.filePath("telemetryPlugins"));
    for (const QFileInfo &lib : QDir(build).entryInfoList({"*.so", "*.so.*"}, QDir::Files))
        ok = ok && copyFile(lib.absoluteFilePath(), dir.filePath(lib.fileName()));
    for (const char *name : {"OrvanTelemetryPlugin", "QuilletTelemetryPlugin", "StrovelTelemetryPlugin"}) {
        const QString file = QString("telemetryPlugins/%1.so").arg(name);
        ok = ok && copyFile(build + "/" + file, dir.filePath(file));
    }
    return ok;
}
} // namespace

class TestTelemetryDevices : public QObject
{
    Q_OBJECT

private slots:
    void samplesReachTheDevices()
    {
        TestAppDir dir;
        QVERIFY(install(dir));
        // Cockpit camera, airborne with the gear down at half the barber-pole
        // speed below the stall angle (motor value 0x33), autopilot on with
        // the trim at a quarter (wheel value 5000 = 0x1388).
        const QString flight = dir.filePath("flight.csv");
        kelto::test::writeFile(flight, "CAMERA STATE,SIM ON GROUND,GEAR TOTAL PCT EXTENDED,AIRSPEED TRUE,"
                                       "AIRSPEED BARBER POLE,STALL ALPHA,AUTOPILOT MASTER,ELEVATOR TRIM PCT EX1\n"
                                       "2,0,100,50,100,0.3,1,0.25\n");
        SimStandIn simulator;
        QVERIFY2(simulator.start(0, {"--replay", flight}), qPrintable(simulator.errorString()));
        QVERIFY(simulator.writeConfig(dir.path()));

        const QString hidLog = dir.filePath("hid-writes.log");
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("LD_PRELOAD", KELTO_FAKE_HIDAPI_PRELOAD);
        environment.insert("KELTO_FAKE_HID_DEVICES", "yoke,stick,throttle,trimWheel");
        environment.insert("KELTO_FAKE_HID_WRITE_LOG", hidLog);
        QProcess telemetry;
        telemetry.setProcessEnvironment(environment);
        telemetry.setWorkingDirectory(dir.path());
        telemetry.setProcessChannelMode(QProcess::MergedChannels);
        telemetry.start(dir.filePath(kTelemetryName), QStringList());
        QVERIFY(telemetry.waitForStarted(10000));

        const QStringList wanted = {
            "yoke 67 E4 0C 33 33 00", "yoke 67 E4 17 02 00", "yoke 67 E4 17 02 01", "stick 24 FF 28 33 00",
            "throttle 24 FF 37 33 00", "trimWheel 24 FE 80 F1 1F 13 88 01 00",
        };
        auto missing = [&] {
            const QString log = QString::fromUtf8(kelto::test::readAll(hidLog));
            QStringList out;
            for (const QString &line : wanted)
                if (!log.contains(line))
                    out << line;
            return out;
        };
        const bool reached = QTest::qWaitFor([&] { return missing().isEmpty(); }, kBoundMs);
        const QByteArray output = telemetry.readAll();
        telemetry.kill();
        telemetry.waitForFinished(10000);
        QVERIFY2(reached, qPrintable(missing().join(", ") + "\n" + QString::fromUtf8(output)));
    }
};

QTEST_GUILESS_MAIN(TestTelemetryDevices)
#include "tst_telemetrydevices.moc"

// The scene files of the two vibration plug-ins: what a file's values become,
// the fall-back to the built-in defaults at construction, and reloads that
// change the parameters but not what is running.
#include "tests/support/MessageLog.h"
#include "tests/support/TestFiles.h"
#include "tests/telemetry_plugins/effects/EffectsTestKit.h"

#include "telemetry_plugins/shared/FFBScene.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

#include <memory>

using namespace kelto::test;
using kelto::telemetry::FFBScene;

namespace {

// Every parameter, so a comparison shows which one differs.
QString describe(const FFBScene &s)
{
    QString text;
    // Numbers print with the stream's default six significant digits, so 0.9f reads 0.9 and a
    // smaller difference than that does not show.
    QTextStream out(&text);
    const auto &w = s.windBuffet;
    out << "wind " << w.enabled << ' ' << w.ratio << ' ' << w.speed1 << ' ' << w.speed2 << ' ' << w.speed3 << ' '
        << w.motor1 << ' ' << w.motor2 << ' ' << w.motor3 << ' ' << w.motor4 << '\n';
    const auto &st = s.stall;
    out << "stall " << st.enabled << ' ' << st.ratio << ' ' << st.irregularMotor << ' ' << st.timeMin << ' '
        << st.timeMax << ' ' << st.regularMotor << ' ' << st.onTime << ' ' << st.offTime << '\n';
    const auto &t = s.touchdown;
    out << "touchdown " << t.enabled << ' ' << t.ratio << ' ' << t.duration << ' ' << t.motor << '\n';
    const auto &c = s.crash;
    out << "crash " << c.enabled << ' ' << c.ratio << ' ' << c.speed1 << ' ' << c.speed2 << ' ' << c.duration << ' '
        << c.motor << '\n';
    return text;
}

// Has to name the same files as MixerRig's constructor, because loadsTheFile replaces and removes
// through this path the file that the rig wrote.
QString sceneFileOf(Form form)
{
    return form == Form::Yoke ? QStringLiteral("telemetryPlugins/StrovelFFBScene.json")
                              : QStringLiteral("config/TessikFFBScene.json");
}

} // namespace

// Lets Form be the type of a test data column and be read back with QFETCH.
Q_DECLARE_METATYPE(Form)

class TestFFBScene : public QObject
{
    Q_OBJECT

private slots:
    void values_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("expected");
        const FFBScene defaults;
        // Applies change to a copy of the defaults, so a row names only the fields it expects to
        // differ, and every other field is still compared.
        auto with = [&](auto change) {
            FFBScene scene = defaults;
            change(scene);
            return describe(scene);
        };
        QTest::newRow("empty object: all on, defaults") << QByteArray("{}") << describe(defaults);
        // 0 is a number and not a JSON boolean, so it does not switch the stall effect off.
        QTest::newRow("enabled as a number counts as missing")
            << QByteArray(R"({"stall": {"enabled": 0}})") << describe(defaults);
        QTest::newRow("enabled false") << QByteArray(R"({"crash": {"enabled": false}})")
                                       << with([](FFBScene &s) { s.crash.enabled = false; });
        // Each section is given only in part; the fields left out, such as stall.timeMax, have to
        // keep their defaults.
        QTest::newRow("every section read")
            << QByteArray(R"({"windBuffet": {"speed3": 0.9, "motor4": 0.5},
                              "stall": {"timeMin": 50, "offTime": 250, "regularMotor": 0.7},
                              "touchdown": {"duration": 800, "ratio": 0.5},
                              "crash": {"duration": 2500, "speed2": 0.05}})")
            << with([](FFBScene &s) {
                   s.windBuffet.speed3 = 0.9f;
                   s.windBuffet.motor4 = 0.5f;
                   s.stall.timeMin = 50;
                   s.stall.offTime = 250;
                   s.stall.regularMotor = 0.7f;
                   s.touchdown.duration = 800;
                   s.touchdown.ratio = 0.5f;
                   s.crash.duration = 2500;
                   s.crash.speed2 = 0.05f;
               });
        // Text is not converted to a number, even when it reads as one.
        QTest::newRow("number as text") << QByteArray(R"({"windBuffet": {"motor2": "0.5"}})") << describe(defaults);
        QTest::newRow("section not an object") << QByteArray(R"({"touchdown": 5})") << describe(defaults);
        // 2.5 is not a whole number of milliseconds. It is neither rounded nor cut to 2; the
        // default stays.
        QTest::newRow("fraction for milliseconds") << QByteArray(R"({"crash": {"duration": 2.5}})")
                                                   << describe(defaults);
    }

    // Times end up added to the wall clock: outside 0 .. 60000 ms a file's
    // value keeps the default and is reported.
    void timesOutOfRange_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QStringList>("reported");
        const FFBScene defaults;
        // Both ends of the range belong to it: 0 and 60000 are taken over and nothing is reported.
        FFBScene edges = defaults;
        edges.stall.timeMin = 0;
        edges.stall.timeMax = 60000;
        QTest::newRow("0 and 60000 are times") << QByteArray(R"({"stall": {"timeMin": 0, "timeMax": 60000}})")
                                               << describe(edges) << QStringList();
        QTest::newRow("just beyond a minute") << QByteArray(R"({"touchdown": {"duration": 60001}})")
                                              << describe(defaults) << QStringList{"touchdown.duration=60001"};
        // Each time is judged on its own: -20 is refused and reported, while the 300 beside it in
        // the same section is applied.
        QTest::newRow("negative") << QByteArray(R"({"stall": {"onTime": -20, "offTime": 300}})")
                                  << [&] {
                                         FFBScene scene = defaults;
                                         scene.stall.offTime = 300;
                                         return describe(scene);
                                     }()
                                  << QStringList{"stall.onTime=-20"};
        // This is 2^63 - 1024, the largest double below 2^63. It still fits a signed 64-bit
        // integer, so only the range check can refuse it. The report prints it with 17 significant
        // digits.
        QTest::newRow("near 2^63") << QByteArray(R"({"crash": {"duration": 9223372036854774784}})")
                                   << describe(defaults) << QStringList{"crash.duration=9.2233720368547748e+18"};
        // 1e19 does not fit a signed 64-bit integer at all, and 3e9 fits one but not a signed
        // 32-bit integer. The stall time is reported first although the file gives the crash
        // first: the order of the reports does not follow the file.
        QTest::newRow("beyond 64 bits") << QByteArray(R"({"crash": {"duration": 1e19}, "stall": {"timeMax": 3e9}})")
                                        << describe(defaults)
                                        << QStringList{"stall.timeMax=3000000000", "crash.duration=1e+19"};
    }

    void timesOutOfRange()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, expected);
        QFETCH(QStringList, reported);
        QStringList outOfRange;
        // The second argument collects an entry for each refused time; values() leaves it out and
        // checks only the scene.
        QCOMPARE(describe(FFBScene::fromJson(QJsonDocument::fromJson(json).object(), &outOfRange)), expected);
        QCOMPARE(outOfRange, reported);
    }

    void values()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, expected);
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(json, &error);
        // Text that does not parse yields an empty object, and that yields the defaults. Without
        // this check a typing error in a row that expects the defaults would go unnoticed.
        QCOMPARE(error.error, QJsonParseError::NoError);
        QCOMPARE(describe(FFBScene::fromJson(document.object())), expected);
    }

    void fallsBackToDefaults_data()
    {
        QTest::addColumn<Form>("form");
        // null: no file; "<dir>", "<fifo>", "<zero>": a folder, a FIFO with a
        // scene to read, a link to /dev/zero in its place; "<huge>": a valid
        // scene far larger than any real one.
        QTest::addColumn<QByteArray>("content");
        // Two messages are expected in the log: cause says why the file was not used, fallback
        // that the built-in parameters are in force.
        QTest::addColumn<QString>("cause");
        QTest::addColumn<QString>("fallback");
        const QString yoke = QStringLiteral("未找到/解析StrovelFFBScene.json，使用内置默认震动参数");
        const QString stick = QStringLiteral("未找到/解析TessikFFBScene.json，使用内置默认震动参数");
        QTest::newRow("yoke, no file") << Form::Yoke << QByteArray() << QStringLiteral("FFB配置文件不存在:") << yoke;
        // The object breaks off after the key, so the file opens but does not parse.
        QTest::newRow("yoke, not JSON") << Form::Yoke << QByteArray("{\"stall\": ") << QStringLiteral("JSON解析失败:")
                                        << yoke;
        // Valid JSON, but the root is an array, which has its own message apart from the parse
        // error.
        QTest::newRow("yoke, array") << Form::Yoke << QByteArray("[]")
                                     << QStringLiteral("StrovelFFBScene.json根节点必须是对象") << yoke;
        // Something exists at the path, so the message is the one for a failed open and not the
        // one for a missing file.
        QTest::newRow("yoke, unreadable") << Form::Yoke << QByteArray("<dir>")
                                          << QStringLiteral("打开StrovelFFBScene.json失败:") << yoke;
        QTest::newRow("yoke, FIFO") << Form::Yoke << QByteArray("<fifo>")
                                    << QStringLiteral("打开StrovelFFBScene.json失败:") << yoke;
        QTest::newRow("yoke, huge") << Form::Yoke << QByteArray("<huge>")
                                    << QStringLiteral("打开StrovelFFBScene.json失败:") << yoke;
        // /dev/zero never reaches an end, so reading it whole would not return.
        QTest::newRow("stick, link to /dev/zero") << Form::StickAndThrottle << QByteArray("<zero>")
                                                  << QStringLiteral("打开TessikFFBScene.json失败:") << stick;
        QTest::newRow("stick, FIFO") << Form::StickAndThrottle << QByteArray("<fifo>")
                                     << QStringLiteral("打开TessikFFBScene.json失败:") << stick;
        QTest::newRow("stick, no file") << Form::StickAndThrottle << QByteArray() << QStringLiteral("FFB配置文件不存在:")
                                        << stick;
        QTest::newRow("stick, array") << Form::StickAndThrottle << QByteArray("[1]")
                                      << QStringLiteral("TessikFFBScene.json根节点必须是对象") << stick;
        QTest::newRow("stick, unreadable") << Form::StickAndThrottle << QByteArray("<dir>")
                                           << QStringLiteral("打开TessikFFBScene.json失败:") << stick;
    }

    void fallsBackToDefaults()
    {
        QFETCH(Form, form);
        QFETCH(QByteArray, content);
        QFETCH(QString, cause);
        QFETCH(QString, fallback);
        // Has to exist before the controller, which reads the scene file and logs while it is
        // being constructed.
        MessageLog log;
        TestAppDir appDir;
        const QString path = appDir.filePath(sceneFileOf(form));
        // Declared after appDir so that it is destroyed first. Its destructor opens the FIFO by
        // path to release a waiting writer; with the folder already gone that open would fail and
        // the join could block.
        std::unique_ptr<FifoWithWriter> fifo;
        if (content == "<dir>") {
            QVERIFY(QDir().mkpath(path));
        } else if (content == "<fifo>") {
            QVERIFY(QDir().mkpath(QFileInfo(path).path()));
            // A motor value of 0.5 differs from the default, so a controller that did read the
            // FIFO fails the comparison of scenes below.
            fifo = std::make_unique<FifoWithWriter>(path, R"({"crash": {"motor": 0.5}})");
            QVERIFY(fifo->isValid());
        } else if (content == "<zero>") {
            QVERIFY(QDir().mkpath(QFileInfo(path).path()));
            QVERIFY(QFile::link("/dev/zero", path));
        } else if (content == "<huge>") {
            // 1048578 bytes that parse as an empty object. Reading them would give the defaults
            // too, so for this row only the logged messages show that the file was refused.
            QVERIFY(writeScene(appDir, sceneFileOf(form), "{" + QByteArray(1024 * 1024, ' ') + "}"));
        } else if (!content.isNull())
            QVERIFY(writeScene(appDir, sceneFileOf(form), content));

        // The motor callbacks can do nothing, as no sample is sent: construction alone is under
        // test.
        const auto ignore = [](quint8) {};
        MSFS2024MotorEffectController controller(
            form == Form::Yoke ? kelto::telemetry::MotorSceneForm::yoke([](quint8, quint8) {})
                               : kelto::telemetry::MotorSceneForm::stickAndThrottle(ignore, ignore));
        QCOMPARE(describe(controller.scene()), describe(FFBScene()));
        // The whole log is the failure message, so a changed wording can be seen at once.
        QVERIFY2(log.contains(cause), qPrintable(log.all().join('\n')));
        QVERIFY(log.contains(fallback));
        // The folder is there for the user to put a file into.
        QVERIFY(QFileInfo(QFileInfo(appDir.filePath(sceneFileOf(form))).path()).isDir());
    }

    void loadsTheFile_data()
    {
        QTest::addColumn<Form>("form");
        // Both columns hold the start of a message; the test appends the file's full path.
        QTest::addColumn<QString>("loaded");
        QTest::addColumn<QString>("reloaded");
        QTest::newRow("yoke") << Form::Yoke << QStringLiteral("成功加载Yoke FFB震动配置文件:")
                              << QStringLiteral("[reloadFFBConfig] 成功重载Yoke FFB震动配置文件:");
        QTest::newRow("stick") << Form::StickAndThrottle << QStringLiteral("成功加载FFB震动配置文件:")
                               << QStringLiteral("[reloadFFBConfig] 成功重载Tessik FFB震动配置文件:");
    }

    // A reload that fails keeps the parameters in force; one that succeeds
    // replaces them.
    void loadsTheFile()
    {
        QFETCH(Form, form);
        QFETCH(QString, loaded);
        QFETCH(QString, reloaded);
        MessageLog log;
        // The rig writes the scene before it constructs its controller, so this value is loaded by
        // the constructor and not by a reload.
        MixerRig rig(form, R"({"crash": {"motor": 0.5}})");
        const QString path = rig.appDir.filePath(sceneFileOf(form));
        QVERIFY(log.contains(loaded + path));
        QCOMPARE(rig.controller.scene().crash.motor, 0.5f);

        // First of two failing reloads: the file is there but breaks off after the brace. The
        // second finds no file at all.
        QVERIFY(writeScene(rig.appDir, sceneFileOf(form), "{"));
        QVERIFY(!rig.controller.reloadFFBConfig());
        QVERIFY(log.contains("[reloadFFBConfig] JSON解析失败:"));
        QVERIFY(QFile::remove(path));
        QVERIFY(!rig.controller.reloadFFBConfig());
        QVERIFY(log.contains("[reloadFFBConfig] FFB配置文件不存在:" + path));
        // Still the value from the first load. A reload that fell back to the defaults, as
        // construction does, would fail here.
        QCOMPARE(rig.controller.scene().crash.motor, 0.5f);

        // 0.25 differs from both the default and the 0.5 loaded before, so it can only come from
        // this file.
        QVERIFY(writeScene(rig.appDir, sceneFileOf(form), R"({"crash": {"motor": 0.25}})"));
        QVERIFY(rig.controller.reloadFFBConfig());
        QVERIFY(log.contains(reloaded + path));
        QCOMPARE(rig.controller.scene().crash.motor, 0.25f);
    }

    // A crash duration near 2^63 in the file: the crash still gets its
    // default pulse (the end time must not wrap), and the log says why.
    void hugeCrashDurationKeepsTheDefault()
    {
        MessageLog log;
        MixerRig rig(Form::Yoke, R"({"crash": {"duration": 9223372036854774784}})");
        // Only the start of the message is checked; the refused number follows the equals sign.
        QVERIFY(log.contains("FFB配置时间超出范围(0-60000 ms)，使用默认值:crash.duration="));
        QCOMPARE(rig.controller.scene().crash.duration, qint64(1000));
        // Samples come 16 ms apart. The crash starts at 0 ms and lasts 1000, so samples 0 to 62
        // (992 ms) send 255, which makes 63 levels. The sample at 1008 ms sends a single 0, and
        // the six after it send nothing.
        QCOMPARE(rig.run(rig.beforeCrash(), 70), repeated(255, 63) << 0); // 0 .. 1104 ms
    }

    // A crash pulse running when the file is reloaded goes on at the new
    // level and ends when it was due; the new length applies to the next.
    void reloadKeepsRunningPulses()
    {
        // No scene file is written, so the pulse starts with the built-in length of 1000 ms at
        // full level.
        MixerRig rig;
        const MSFSTelemetryData data = rig.beforeCrash();
        // The clock stands at 400 ms after these 25 samples, with the pulse still running.
        rig.run(data, 25); // 0 .. 384 ms of 1000

        QVERIFY(writeScene(rig.appDir, sceneFileOf(Form::Yoke), R"({"crash": {"motor": 0.5, "duration": 5000}})"));
        QVERIFY(rig.controller.reloadFFBConfig());
        // Half of 255 is 127.5, sent as 128. From 400 to 992 ms there are 38 samples, which with
        // the 25 before the reload make the same 63 as an undisturbed pulse; the 0 follows at 1008
        // ms. Had the 5000 ms applied to the running pulse, all 45 levels would be 128.
        QCOMPARE(rig.run(data, 45), repeated(128, 38) << 0); // 400 .. 992 ms
    }
};

// Runs on a QCoreApplication, so the test needs no display.
QTEST_GUILESS_MAIN(TestFFBScene)
#include "tst_ffbscene.moc"

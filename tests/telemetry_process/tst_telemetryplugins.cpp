// The telemetry plug-in host: the fixed load order, the fan-out in that
// order, commands by exact name, and what it refuses to load.
#include "tests/telemetry_process/TelemetryTestKit.h"
#include "tests/fixtures/plugins/FixturePlugins.h"
#include "platform/AppPaths.h"
#include "tests/support/MessageLog.h"
#include "tests/support/TestAppDir.h"
#include "telemetry_process/PluginManager.h"
#include "telemetry_process/TelemetryPluginInterface.h"

#include <QDir>
#include <QFile>
#include <QtTest>

#include <memory>

using namespace kelto::test;

namespace {
const QString kOrvan = QStringLiteral("OrvanTelemetryPlugin");
const QString kQuillet = QStringLiteral("QuilletTelemetryPlugin");
const QString kStrovel = QStringLiteral("StrovelTelemetryPlugin");

// Names come in the order the manager holds its plug-ins, so a comparison with this list checks
// load order as well as content.
QStringList loadedNames()
{
    QStringList names;
    for (TelemetryPluginInterface *plugin : PluginManager::instance()->plugins())
        names << plugin->pluginName();
    return names;
}

// The warnings of a file that was not loaded, in the order they come.
QStringList failure(const QString &plugin, const QString &reason)
{
    // The texts must match the host's log character for character, including the two leading
    // spaces of the second line. isRefusal and the tests also call this with an empty reason, to
    // get just the fixed start of that line.
    return {"❌ 插件加载失败：" + plugin + ".so", "  错误信息：" + reason};
}

// The two warnings of a refused file: its name, then the reason, which names
// the refused path first.
bool isRefusal(const QStringList &warnings, int at, const QString &plugin, const QString &reasonEnd)
{
    // The size test comes first because at() must not be given an index past the end; at + 1 is
    // the highest one read. The reason line is matched at its start and its end, since the path
    // between them lies in a temporary directory and differs from run to run.
    return warnings.size() > at + 1 && warnings.at(at) == failure(plugin, "").at(0)
           && warnings.at(at + 1).startsWith(failure(plugin, "").at(1)) && warnings.at(at + 1).endsWith(reasonEnd);
}

// Keeps the two kinds of failure line and drops the rest of the log, so that a file that fails
// takes two neighbouring entries: with three failures the pairs start at 0, 2 and 4.
QStringList warningsOf(const MessageLog &log)
{
    QStringList out;
    for (const QString &line : log.all()) {
        if (line.startsWith(QStringLiteral("❌")) || line.startsWith(QStringLiteral("  错误信息")))
            out << line;
    }
    return out;
}
} // namespace

// The tests share one PluginManager through instance(), so each builds its own application
// directory first, then loads, and leaves the unloading to cleanup().
class TestTelemetryPlugins : public QObject
{
    Q_OBJECT

private slots:
    void cleanup()
    {
        // Qt Test runs this after each test function, also after a failed one. Without it the
        // plug-ins of one test would still be in the shared manager when the next one loads.
        PluginManager::instance()->forgetPluginsForTesting();
    }

    void withoutFolderNothingLoads()
    {
        const TestAppDir dir;
        const MessageLog log;
        QVERIFY(!PluginManager::instance()->loadPlugins());
        // loadPlugins() reports failure but leaves the missing folder behind as a real directory,
        // ready for files to be put in.
        QVERIFY(QFileInfo(dir.filePath("telemetryPlugins")).isDir());
        const QStringList warnings = warningsOf(log);
        // Three plug-ins at two lines each. The pairs follow the host's load order, which the
        // indices 0, 2 and 4 below rely on.
        QCOMPARE(warnings.size(), 6);
        QVERIFY(isRefusal(warnings, 0, kOrvan, "does not exist"));
        QVERIFY(isRefusal(warnings, 2, kQuillet, "does not exist"));
        QVERIFY(isRefusal(warnings, 4, kStrovel, "does not exist"));
        // With nothing loaded, a sample is simply dropped and a command returns false; neither
        // needs a successful loadPlugins() first.
        PluginManager::instance()->dispatchTelemetryData(sample(1)); // to nobody
        QVERIFY(!PluginManager::instance()->callPluginCommand(kOrvan, "reloadFFBConfig"));
    }

    void loadOrderFanOutAndCommands()
    {
        const TestAppDir dir;
        // Installed in reverse: the order is the host's, not the folder's.
        QVERIFY(installTelemetryPlugins(dir.path(), {kStrovel, kQuillet, kOrvan}));
        // Must exist before loadPlugins(), because the first events expected are the initialize
        // calls made during loading.
        EventRecorder recorder;
        const MessageLog log;
        QVERIFY(PluginManager::instance()->loadPlugins());
        QCOMPARE(recorder.take(), QStringList({kOrvan + " initialize", kQuillet + " initialize",
                                               kStrovel + " initialize"}));
        QVERIFY(log.contains("✅ 加载插件成功：" + kOrvan));

        // The text member is set as well, to show that plug-ins receive the whole record and not
        // just its numbers: it comes back at the end of each event.
        MSFSTelemetryData data = sample(5);
        data.gpsWpNextId = "KSEA";
        PluginManager::instance()->dispatchTelemetryData(data);
        QCOMPARE(recorder.take(), QStringList({kOrvan + " data 5 KSEA", kQuillet + " data 5 KSEA",
                                               kStrovel + " data 5 KSEA"}));

        // The false here is the plug-in's own answer: the recorder below still shows the call
        // arriving. A false for an unknown name, as further down, leaves no event.
        QVERIFY(!PluginManager::instance()->callPluginCommand(kQuillet, "reloadFFBConfig"));
        QVERIFY(PluginManager::instance()->callPluginCommand(kOrvan, "reloadFFBConfig"));
        QCOMPARE(recorder.take(),
                 QStringList({kQuillet + " reloadFFBConfig", kOrvan + " reloadFFBConfig"}));
        QVERIFY(log.contains("向插件[" + kQuillet + "]执行命令:reloadFFBConfig结果:false"));

        // Differs from the loaded name in letter case alone, so a lookup that ignored case would
        // deliver the command and record an event.
        QVERIFY(!PluginManager::instance()->callPluginCommand("orvantelemetryplugin", "reloadFFBConfig"));
        QVERIFY(recorder.take().isEmpty());
        QVERIFY(log.contains("callPluginCommand 找不到插件:orvantelemetryplugin"));
    }

    void refusedFilesCostOnlyThemselves()
    {
        const TestAppDir dir;
        const TestAppDir elsewhere; // outside the application directory
        QVERIFY(installTelemetryPlugins(dir.path(), {kOrvan}));
        QVERIFY(installTelemetryPlugins(elsewhere.path(), {kStrovel}));
        const QString folder = dir.filePath("telemetryPlugins/");
        // A Qt plug-in of another interface, under the trim wheel's name.
        QVERIFY(QFile::copy(fixtureplugins::builtPluginPath(fixtureplugins::kNoInterfaceUid),
                            folder + kQuillet + ".so"));
        // A working plug-in, but reached through a link.
        QVERIFY(QFile::link(elsewhere.filePath("telemetryPlugins/" + kStrovel + ".so"),
                            folder + kStrovel + ".so"));
        // Set after both directories exist and before loading, so that the host searches dir and
        // the link's target lies outside the application directory.
        kelto::platform::setApplicationDirPathForTesting(dir.path());

        EventRecorder recorder;
        const MessageLog log;
        // One loaded plug-in is enough for true; the two failures show up in the log alone.
        QVERIFY(PluginManager::instance()->loadPlugins());
        QCOMPARE(loadedNames(), QStringList{kOrvan});
        const QStringList warnings = warningsOf(log);
        // Two failed files at two lines each: the wrong interface at 0 and 1, the link at 2 and 3.
        // The plug-in that loads adds none.
        QCOMPARE(warnings.size(), 4);
        QCOMPARE(warnings.at(0), failure(kQuillet, "").at(0));
        // The wording belongs to the loader, so the check is just that some text follows the fixed
        // start of the line.
        QVERIFY(warnings.at(1).size() > failure(kQuillet, "").at(1).size()); // the loader's text
        QVERIFY(isRefusal(warnings, 2, kStrovel, "is a symbolic link"));
    }

    void linkedFolderIsRefused()
    {
        const TestAppDir dir;
        const TestAppDir elsewhere;
        QVERIFY(installTelemetryPlugins(elsewhere.path()));
        // Here the folder itself is the link, while the files in it are the ones installed
        // normally, so a check of each file alone would not notice it.
        QVERIFY(QFile::link(elsewhere.filePath("telemetryPlugins"), dir.filePath("telemetryPlugins")));
        kelto::platform::setApplicationDirPathForTesting(dir.path());
        const MessageLog log;
        QVERIFY(!PluginManager::instance()->loadPlugins());
        // A refused folder is still reported once per plug-in, three times two lines, rather than
        // once for the folder.
        QCOMPARE(warningsOf(log).size(), 6);
        QVERIFY(isRefusal(warningsOf(log), 0, kOrvan, "is a symbolic link"));
    }
};

QTEST_GUILESS_MAIN(TestTelemetryPlugins)
#include "tst_telemetryplugins.moc"

#include "core/CommonUtils.h"
#include "core/ConfigManager.h"
#include "platform/ProcessControl.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/SettingsFiles.h"
#include "tests/support/TestAppDir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using kelto::test::TestAppDir;
namespace utils = kelto::utils;

class TestCommonUtils : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestAppDir> m_app;

    static QSettings uuidStore()
    {
        return QSettings(QSettings::NativeFormat, QSettings::UserScope, "Kelto", "Kelto Lumra");
    }

private slots:
    void init()
    {
        m_app = std::make_unique<TestAppDir>();
        ConfigManager::instance()->resetForTesting();
    }
    void cleanup()
    {
        ConfigManager::instance()->resetForTesting();
        m_app.reset();
    }

    void clientUuidIsCreatedOnceAndKept()
    {
        uuidStore().remove("clientUUID");
        const QString first = utils::generateClientUUID();
        QVERIFY2(QRegularExpression("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[0-9a-f]{4}-[0-9a-f]{12}$")
                     .match(first).hasMatch(),
                 qPrintable(first));
        QCOMPARE(utils::generateClientUUID(), first);
        QCOMPARE(utils::readClientUUID(), first);
        // The store lives under the test's own XDG_CONFIG_HOME, in a store of its own.
        QVERIFY(uuidStore().fileName().startsWith(qEnvironmentVariable("XDG_CONFIG_HOME")));
        QVERIFY(QFile(uuidStore().fileName()).exists());

        uuidStore().remove("clientUUID");
        const QString second = utils::generateClientUUID();
        QVERIFY(second != first);
        QCOMPARE(utils::generateClientUUID(), second);
    }

    void storedUuidIsReturnedTrimmed()
    {
        QVERIFY(utils::writeClientUUID("  0f0e0d0c-0b0a-4908-8706-050403020100 \t"));
        QCOMPARE(utils::generateClientUUID(), QStringLiteral("0f0e0d0c-0b0a-4908-8706-050403020100"));
    }

    void pluginUidRule_data()
    {
        QTest::addColumn<QString>("uid");
        QTest::addColumn<bool>("safe");
        QTest::addColumn<QString>("fileName");
        QTest::newRow("dotted") << "com.kelto.plugin.a.b" << true << "com_kelto_plugin_a_b.so";
        QTest::newRow("single") << "plugin" << true << "plugin.so";
        QTest::newRow("empty") << "" << false << "";
        QTest::newRow("slash") << "com/kelto" << false << "";
        QTest::newRow("backslash") << "com\\kelto" << false << "";
        QTest::newRow("dot dot") << "com..kelto" << false << "";
        QTest::newRow("parent") << ".." << false << "";
        QTest::newRow("escape") << "../../etc" << false << "";
    }
    void pluginUidRule()
    {
        QFETCH(QString, uid);
        QFETCH(bool, safe);
        QFETCH(QString, fileName);
        QCOMPARE(utils::isSafePluginUid(uid), safe);
        QCOMPARE(utils::pluginDllFileName(uid), fileName);
        if (safe) {
            QCOMPARE(utils::pluginDllPath(uid), m_app->path() + "/devicePlugins/" + uid + "/" + fileName);
            QCOMPARE(utils::pluginCoverFileName(uid), fileName.chopped(3) + ".png");
            QVERIFY(!utils::pluginDllExists(uid));
            QVERIFY(QDir().mkpath(QFileInfo(utils::pluginDllPath(uid)).absolutePath()));
            QVERIFY(utils::writeFileBytes("ELF", utils::pluginDllPath(uid)));
            QVERIFY(utils::pluginDllExists(uid));
        } else {
            QVERIFY(utils::pluginDllPath(uid).isEmpty());
            QVERIFY(utils::pluginCoverFileName(uid).isEmpty());
            QVERIFY(!utils::pluginDllExists(uid));
        }
    }

    void elideText_data()
    {
        QTest::addColumn<int>("maxWidth");
        QTest::addColumn<QString>("text");
        const QString longText = QStringLiteral("A rather long device name that will not fit 设备名称");
        QTest::newRow("tiny width, wide text") << 16 << longText;
        QTest::newRow("zero width, wide text") << 0 << longText;
        QTest::newRow("tiny width, narrow text") << 16 << QStringLiteral("i");
        QTest::newRow("tiny width, empty") << 10 << QString();
        QTest::newRow("fits exactly") << -1 << longText; // maxWidth - 16 == text width
        QTest::newRow("medium") << 120 << longText;
        QTest::newRow("wide") << 2000 << longText;
        QTest::newRow("just too narrow") << -2 << longText; // one pixel short
    }
    void elideText()
    {
        QFETCH(int, maxWidth);
        QFETCH(QString, text);
        QFont font;
        font.setPixelSize(14);
        const QFontMetrics metrics(font);
        const int textWidth = metrics.horizontalAdvance(text);
        const int dots = metrics.horizontalAdvance("...");
        if (maxWidth == -1)
            maxWidth = textWidth + 16;
        if (maxWidth == -2)
            maxWidth = textWidth + 15;
        const QString result = utils::elideText(font, maxWidth, text);
        const int available = qMax(maxWidth - 16, dots);
        if (available >= textWidth) {
            QCOMPARE(result, text);
            return;
        }
        QVERIFY(result.endsWith("..."));
        const QString prefix = result.chopped(3);
        QVERIFY(text.startsWith(prefix));
        QVERIFY(metrics.horizontalAdvance(prefix) <= available - dots);
        // The longest prefix that fits is kept.
        if (prefix.size() < text.size() && available - dots > 0)
            QVERIFY(metrics.horizontalAdvance(text.left(prefix.size() + 1)) > available - dots);
        if (maxWidth <= 16)
            QCOMPARE(result, QStringLiteral("..."));
    }

    void writeAndReadFileBytes()
    {
        const QString path = m_app->filePath("deep/er/file.bin");
        QVERIFY(!utils::writeFileBytes(QByteArray(), path));
        QVERIFY(!QFileInfo::exists(path));
        QVERIFY(!utils::writeFileBytes("x", QString()));
        QVERIFY(utils::writeFileBytes("hello", path));
        QCOMPARE(utils::readFileBytes(path), QByteArray("hello"));
        QVERIFY(utils::writeFileBytes("h", path));
        QCOMPARE(utils::readFileBytes(path), QByteArray("h"));
        QVERIFY(utils::readFileBytes(m_app->filePath("missing")).isEmpty());
    }

    // A write that fails part-way (the file may not grow that far) is
    // reported and leaves the old file whole, beside no temporary file.
    void failedWriteKeepsTheOldFile()
    {
        const QString path = m_app->filePath("kept/file.bin");
        QVERIFY(utils::writeFileBytes("old content", path));
        const std::optional<bool> written = kelto::test::runWithFileSizeLimit(
            4096, [&] { return utils::writeFileBytes(QByteArray(64 * 1024, 'x'), path); });
        QVERIFY(written.has_value());
        QVERIFY(!*written);
        QCOMPARE(utils::readFileBytes(path), QByteArray("old content"));
        QCOMPARE(QDir(m_app->filePath("kept")).entryList(QDir::Files), QStringList{"file.bin"});
    }

    // The name is this application directory's executable: the same name
    // installed elsewhere keeps running.
    void killProcessByNameEndsOnlyOurCopy()
    {
        const QString name = QStringLiteral("kelto-companion");
        QTemporaryDir elsewhere;
        QProcess ours;
        QProcess theirs;
        for (const QString &folder : {m_app->path(), elsewhere.path()}) {
            QVERIFY(QFile::copy(QFileInfo("/bin/sleep").canonicalFilePath(), folder + "/" + name));
            QVERIFY(QFile::setPermissions(folder + "/" + name, QFile::ReadOwner | QFile::ExeOwner));
        }
        ours.start(m_app->filePath(name), {"60"});
        theirs.start(elsewhere.filePath(name), {"60"});
        QVERIFY(ours.waitForStarted(5000) && theirs.waitForStarted(5000));

        QVERIFY(utils::killProcessByName(name, 5000));
        QVERIFY(ours.waitForFinished(5000));
        QCOMPARE(kelto::platform::findProcessesByExecutable(elsewhere.filePath(name)),
                 QList<qint64>{theirs.processId()});
        theirs.kill();
        QVERIFY(theirs.waitForFinished(5000));
    }

    // Only files are replaced: a device stays the device it is.
    void deviceIsNoTarget()
    {
        if (!QFileInfo::exists("/dev/full"))
            QSKIP("no /dev/full here");
        QVERIFY(!utils::writeFileBytes(QByteArray(64 * 1024, 'x'), "/dev/full"));
        QVERIFY(!QFileInfo("/dev/full").isFile());
    }

    void makeUniqueFileName_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::newRow("no dot") << "/tmp/avatar" << "avatar_" << "";
        QTest::newRow("suffix") << "C:/x/shot.png" << "shot_" << ".png";
        QTest::newRow("several dots") << "/a/b/my.shot.v2.jpeg" << "my.shot.v2_" << ".jpeg";
        QTest::newRow("bare name") << "a.b" << "a_" << ".b";
    }
    void makeUniqueFileName()
    {
        QFETCH(QString, path);
        QFETCH(QString, before);
        QFETCH(QString, after);
        const QString first = utils::makeUniqueFileName(path);
        const QString second = utils::makeUniqueFileName(path);
        QVERIFY(first != second);
        const QRegularExpression form("^" + QRegularExpression::escape(before)
                                      + "[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}"
                                      + QRegularExpression::escape(after) + "$");
        QVERIFY2(form.match(first).hasMatch(), qPrintable(first));
    }

    void saveResourceImage()
    {
        const QString existing = m_app->filePath("covers/existing.png");
        QVERIFY(utils::writeFileBytes("not even a picture", existing));
        QVERIFY(utils::saveResourceImage(":/no/such/resource.png", existing));
        QCOMPARE(utils::readFileBytes(existing), QByteArray("not even a picture"));

        QVERIFY(!utils::saveResourceImage(":/no/such/resource.png", m_app->filePath("covers/new.png")));
        QVERIFY(!QFileInfo::exists(m_app->filePath("covers/new.png")));

        // A resource path without the leading ":" is taken as a resource too.
        const QString resource = "/qt-project.org/styles/commonstyle/images/standardbutton-apply-16.png";
        if (!QFileInfo::exists(":" + resource))
            QSKIP("Qt's built-in style pictures are not linked in");
        const QString copy = m_app->filePath("covers/sub/apply.png");
        QVERIFY(utils::saveResourceImage(resource, copy));
        QCOMPARE(QImage(copy).size(), QImage(":" + resource).size());
    }

    void packageVersion()
    {
        kelto::test::registerSettingsFiles({kelto::settings::kAppVersionInfo});
        QCOMPARE(utils::packageVersion("com.kelto.plugin.never"), QString());
        ConfigManager::instance()->setValue("AppVersionInfo",
                                            "Info/com_kelto_plugin_wheel_versionNumber", "2.1.0");
        QCOMPARE(utils::packageVersion("com.kelto.plugin.wheel"), QStringLiteral("2.1.0"));
    }

    void formatDateTimeIsEnglish()
    {
        QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
        const QDateTime when(QDate(2024, 3, 5), QTime(14, 7));
        QCOMPARE(utils::formatDateTime(when, "dddd, MMMM d yyyy hh:mm AP"),
                 QStringLiteral("Tuesday, March 5 2024 02:07 PM"));
        QLocale::setDefault(QLocale::c());
    }

    void drawRoundedPixmap_data()
    {
        QTest::addColumn<QVector<bool>>("flags"); // top-left, top-right, bottom-left, bottom-right
        QTest::newRow("top-left only") << QVector<bool>{true, false, false, false};
        QTest::newRow("all four") << QVector<bool>{true, true, true, true};
        QTest::newRow("bottom two") << QVector<bool>{false, false, true, true};
        QTest::newRow("none") << QVector<bool>{false, false, false, false};
    }
    void drawRoundedPixmap()
    {
        QFETCH(QVector<bool>, flags);
        QImage canvas(40, 40, QImage::Format_ARGB32_Premultiplied);
        canvas.fill(Qt::transparent);
        QPixmap red(10, 10);
        red.fill(Qt::red);
        {
            QPainter painter(&canvas);
            utils::drawRoundedPixmap(&painter, QRect(0, 0, 40, 40), red, 12, flags[0], flags[1],
                                     flags[2], flags[3]);
            QVERIFY(!painter.hasClipping());
        }
        const QPoint corners[4] = {{0, 0}, {39, 0}, {0, 39}, {39, 39}};
        for (int i = 0; i < 4; ++i) {
            const bool painted = qAlpha(canvas.pixel(corners[i])) > 0;
            QVERIFY2(painted == !flags[i], qPrintable(QString("corner %1").arg(i)));
        }
        QCOMPARE(canvas.pixelColor(20, 20), QColor(Qt::red));
    }
};

QTEST_MAIN(TestCommonUtils)
#include "tst_commonutils.moc"

#include "core/GlobalI18n.h"
#include "core/TranslationKeys.h"
#include "tests/fixtures/StandInServer.h"
#include "platform/SystemLanguage.h"
#include "tests/support/MessageLog.h"
#include "tests/support/TestAppDir.h"
#include "tests/support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QSettings>
#include <QtTest>

#include <memory>

using kelto::test::MessageLog;
using kelto::test::StandInServer;
using kelto::test::TestAppDir;

class TestGlobalI18n : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestAppDir> m_app;
    std::unique_ptr<StandInServer> m_server;

    // Resolves the path against the folder of the running test, so it works only between init()
    // and cleanup(), while m_app is set.
    void writeFile(const QString &relative, const QByteArray &content)
    {
        kelto::test::writeFile(m_app->filePath(relative), content);
    }
    void writeLanguageIni(const QByteArray &value)
    {
        writeFile("config/language.ini", "[Language]\nCUR_LANGUAGE=" + value + "\n");
    }
    // The two packs hold different texts for the same key, so a single tr() call shows which one
    // was loaded.
    void writePacks(bool chinese, bool english)
    {
        if (chinese)
            writeFile("translations/keltolumra_zh_CN.json",
                      R"({"projectVersionNum":"V1","KeltoLumra_LeftSideBar_Item_Home":"首页"})");
        if (english)
            writeFile("translations/keltolumra_en_US.json",
                      R"({"projectVersionNum":"V1","KeltoLumra_LeftSideBar_Item_Home":"Home"})");
    }
    // Reads the file itself and not through QSettings, so a test sees what really reached the
    // disk. A missing file or entry gives a null string. The 13 skipped characters are the length
    // of "CUR_LANGUAGE=", so "CUR_LANGUAGE=en_US" gives "en_US".
    QString storedLanguage()
    {
        QFile file(m_app->filePath("config/language.ini"));
        if (!file.open(QIODevice::ReadOnly))
            return QString();
        for (const QByteArray &line : file.readAll().split('\n')) {
            if (line.startsWith("CUR_LANGUAGE="))
                return QString::fromUtf8(line.mid(13)).trimmed();
        }
        return QString();
    }

private slots:
    void init()
    {
        m_app = std::make_unique<TestAppDir>();
        // The version check that every instance starts goes to the stand-in
        // (unscripted: 404, so nothing is downloaded).
        m_server = std::make_unique<StandInServer>();
        QVERIFY(m_server->listen());
        // Set before any instance exists, because the version check starts with the instance and
        // would otherwise go to the usual address.
        GlobalI18n::setTranslationBaseUrlForTesting(m_server->baseUrl());
    }
    void cleanup()
    {
        // The instance goes first, while its server and folder still exist. The overrides are
        // static and would otherwise carry over into the next test.
        GlobalI18n::deleteInstance();
        kelto::platform::setSystemUiLanguageChineseForTesting(-1);
        GlobalI18n::setTranslationBaseUrlForTesting(QString());
        m_server.reset();
        m_app.reset();
    }

    // The rows fix the order of precedence: a forced language beats the file, a valid file value
    // beats the system language, and an invalid value falls back to the system language with a
    // warning.
    void chooseLanguage_data()
    {
        QTest::addColumn<QByteArray>("iniValue"); // null: no language file
        QTest::addColumn<bool>("systemChinese");
        QTest::addColumn<int>("forced");          // -1: none
        QTest::addColumn<int>("expected");
        QTest::addColumn<bool>("invalidWarning");
        QTest::newRow("no file, Chinese system") << QByteArray() << true << -1 << 0 << false;
        QTest::newRow("no file, other system") << QByteArray() << false << -1 << 1 << false;
        QTest::newRow("en_US with blanks") << QByteArray("\"  en_US  \"") << true << -1 << 1 << false;
        QTest::newRow("zh_CN") << QByteArray("zh_CN") << false << -1 << 0 << false;
        // In this and the next two rows the system language is the opposite of what the invalid
        // value seems to name. "EN_US" on a Chinese system must give 0, so a parser that ignores
        // case would fail here by giving 1.
        QTest::newRow("capitals") << QByteArray("EN_US") << true << -1 << 0 << true;
        QTest::newRow("the word English") << QByteArray("English") << true << -1 << 0 << true;
        QTest::newRow("lower-case zh_cn") << QByteArray("zh_cn") << false << -1 << 1 << true;
        // An empty byte array that is not null: the file is written, with nothing after the equals
        // sign. QByteArray() in the first two rows writes no file at all, which is no reason for a
        // warning.
        QTest::newRow("empty value") << QByteArray("") << false << -1 << 1 << true;
        QTest::newRow("forced wins") << QByteArray("zh_CN") << true << 1 << 1 << false;
    }
    void chooseLanguage()
    {
        QFETCH(QByteArray, iniValue);
        QFETCH(bool, systemChinese);
        QFETCH(int, forced);
        QFETCH(int, expected);
        QFETCH(bool, invalidWarning);
        writePacks(true, true);
        if (!iniValue.isNull())
            writeLanguageIni(iniValue);
        kelto::platform::setSystemUiLanguageChineseForTesting(systemChinese ? 1 : 0);
        // Comes before instance(), as a forced language decides only at creation. The call also
        // writes language.ini, which the last check reads back.
        if (forced >= 0)
            GlobalI18n::setForcedLanguage(forced);

        MessageLog log;
        QVERIFY(!GlobalI18n::hasInstance());
        GlobalI18n *i18n = GlobalI18n::instance();
        QVERIFY(GlobalI18n::hasInstance());
        QCOMPARE(i18n->language(), expected);
        QCOMPARE(i18n->tr(KeltoLumra_LeftSideBar_Item_Home),
                 expected == 0 ? QStringLiteral("首页") : QStringLiteral("Home"));
        QCOMPARE(log.contains("language.ini CUR_LANGUAGE 配置无效，使用系统默认"), invalidWarning);
        if (forced >= 0)
            QCOMPARE(storedLanguage(), forced == 1 ? QStringLiteral("en_US") : QStringLiteral("zh_CN"));
    }

    void readTranslationPack_data()
    {
        QTest::addColumn<QByteArray>("content"); // null: no file
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QVariantMap>("texts");
        QTest::newRow("meta left out") << QByteArray(R"({"name":"n","comment":"c","projectId":2,
            "projectVersionNum":"V2","projectVersionCreateTime":"t","Name":"x","k":"v"})")
                                       << true << QVariantMap{{"Name", "x"}, {"k", "v"}};
        // A value that is no string keeps its key but becomes an empty text, also for objects and
        // null.
        QTest::newRow("non-string values") << QByteArray(R"({"num":5,"obj":{"a":"b"},"nul":null})")
                                           << true
                                           << QVariantMap{{"num", ""}, {"obj", ""}, {"nul", ""}};
        // An array parses as JSON, so the pack is valid though it can hold no texts; broken or
        // missing content makes it invalid.
        QTest::newRow("array root") << QByteArray("[\"a\",\"b\"]") << true << QVariantMap();
        QTest::newRow("not json") << QByteArray("{\"k\":") << false << QVariantMap();
        QTest::newRow("missing") << QByteArray() << false << QVariantMap();
    }
    void readTranslationPack()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, valid);
        QFETCH(QVariantMap, texts);
        if (!content.isNull())
            writeFile("translations/keltolumra_zh_CN.json", content);
        const TranslationPack pack = GlobalI18n::readTranslationPack(GlobalI18n::translationFilePath(0));
        QCOMPARE(pack.valid, valid);
        QMap<QString, QString> expected;
        for (auto it = texts.cbegin(); it != texts.cend(); ++it)
            expected.insert(it.key(), it.value().toString());
        QCOMPARE(pack.texts, expected);
        // Only this row sets the descriptive members; they land in fields of the pack and must
        // stay out of its texts.
        if (QByteArray(QTest::currentDataTag()) == "meta left out") {
            QCOMPARE(pack.name, QStringLiteral("n"));
            QCOMPARE(pack.projectId, 2);
            QCOMPARE(pack.projectVersionNum, QStringLiteral("V2"));
        }
    }

    // tr() returns the text exactly as stored unless it is missing or blank; then it returns the
    // key. No fallback to another language is involved, since the chosen pack exists.
    void trRules()
    {
        writeLanguageIni("zh_CN");
        writeFile("translations/keltolumra_zh_CN.json", R"({
            "KeltoLumra_LeftSideBar_Item_Home": "   ",
            "KeltoLumra_TitleBar_Label_AppName": "  Kelto Lumra  ",
            "KeltoLumra_AvatarPopup_Label_JoinKeltoClub": "加入俱乐部",
            "KeltoLumra_LoggedInWidget_Label_JoinKeltoClub": "加入Kelto俱乐部",
            "KeltoLumra_SystemTrayIcon_Exit": 3,
            "name": "KeltoLumra_SystemTrayIcon_OpenMainWindow"})");
        GlobalI18n *i18n = GlobalI18n::instance();
        // Three blanks count as no text, while the blanks around a real text in the next check are
        // kept.
        QCOMPARE(i18n->tr(KeltoLumra_LeftSideBar_Item_Home), KeltoLumra_LeftSideBar_Item_Home);
        QCOMPARE(i18n->tr(KeltoLumra_TitleBar_Label_AppName), QStringLiteral("  Kelto Lumra  "));
        QCOMPARE(i18n->tr(KeltoLumra_AvatarPopup_Label_JoinKeltoClub), QStringLiteral("加入俱乐部"));
        QCOMPARE(i18n->tr(KeltoLumra_LoggedInWidget_Label_JoinKeltoClub), QStringLiteral("加入Kelto俱乐部"));
        QCOMPARE(i18n->tr(KeltoLumra_SystemTrayIcon_Exit), KeltoLumra_SystemTrayIcon_Exit);
        // The member "name" is taken as a description of the pack and not as a text, so its value
        // must not come back here.
        QCOMPARE(i18n->tr("name"), QStringLiteral("name"));
        QCOMPARE(i18n->tr(KeltoLumra_MainWidget_Hint_ToTrayTip), KeltoLumra_MainWidget_Hint_ToTrayTip);
        // A literal goes through the table too.
        QCOMPARE(i18n->tr("KeltoLumra_AvatarPopup_Label_JoinKeltoClub"), QStringLiteral("加入俱乐部"));
    }

    void fallBack_data()
    {
        QTest::addColumn<bool>("chinesePack");
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("homeText");
        QTest::newRow("English missing, Chinese present") << true << 0 << "首页";
        QTest::newRow("both missing: the built-in English text") << false << 1 << "Home";
    }
    // No English pack is ever written. With a Chinese one the instance switches to index 0 and its
    // text; with neither it stays at 1 and uses the built-in pack. The warning is expected in both
    // rows.
    void fallBack()
    {
        QFETCH(bool, chinesePack);
        QFETCH(int, language);
        QFETCH(QString, homeText);
        writeLanguageIni("en_US");
        writePacks(chinesePack, false);
        MessageLog log;
        GlobalI18n *i18n = GlobalI18n::instance();
        QCOMPARE(i18n->language(), language);
        QCOMPARE(i18n->tr(KeltoLumra_LeftSideBar_Item_Home), homeText);
        QVERIFY(log.contains("当前语言翻译文件缺失，降级加载中文"));
    }

    // The packs built into the program stand in until a pack was downloaded;
    // a downloaded pack, even of the other language, wins over them.
    void builtInPacks_data()
    {
        QTest::addColumn<QByteArray>("language");
        QTest::addColumn<QByteArray>("downloadedChinese"); // null: none
        QTest::addColumn<QByteArray>("downloadedEnglish");
        QTest::addColumn<int>("expectedLanguage");
        QTest::addColumn<QString>("exitText");
        // These texts differ from the built-in ones, "退出" and "Quit", so the result shows where a
        // text came from.
        const QByteArray zh = R"({"KeltoLumra_SystemTrayIcon_Exit": "离开"})";
        const QByteArray en = R"({"KeltoLumra_SystemTrayIcon_Exit": "Leave"})";
        const QByteArray other = R"({"KeltoLumra_LeftSideBar_Item_Home": "首页"})";
        QTest::newRow("fresh, Chinese") << QByteArray("zh_CN") << QByteArray() << QByteArray() << 0 << "退出";
        QTest::newRow("fresh, English") << QByteArray("en_US") << QByteArray() << QByteArray() << 1 << "Quit";
        QTest::newRow("downloaded Chinese wins") << QByteArray("zh_CN") << zh << QByteArray() << 0 << "离开";
        QTest::newRow("downloaded English wins") << QByteArray("en_US") << zh << en << 1 << "Leave";
        QTest::newRow("English chosen, only Chinese downloaded") << QByteArray("en_US") << zh << QByteArray() << 0 << "离开";
        // The built-in pack holds this key, yet the key itself is expected: once a downloaded pack
        // is in use, its gaps are not filled from the built-in one.
        QTest::newRow("downloaded pack without the key") << QByteArray("zh_CN") << other << QByteArray() << 0
                                                         << KeltoLumra_SystemTrayIcon_Exit;
    }
    void builtInPacks()
    {
        QFETCH(QByteArray, language);
        QFETCH(QByteArray, downloadedChinese);
        QFETCH(QByteArray, downloadedEnglish);
        QFETCH(int, expectedLanguage);
        QFETCH(QString, exitText);
        writeLanguageIni(language);
        if (!downloadedChinese.isNull())
            writeFile("translations/keltolumra_zh_CN.json", downloadedChinese);
        if (!downloadedEnglish.isNull())
            writeFile("translations/keltolumra_en_US.json", downloadedEnglish);
        GlobalI18n *i18n = GlobalI18n::instance();
        QCOMPARE(i18n->language(), expectedLanguage);
        QCOMPARE(i18n->tr(KeltoLumra_SystemTrayIcon_Exit), exitText);
    }

    // Every key of the program has a text in both built-in packs, the packs
    // hold no other keys, and both texts of a key take the same placeholders.
    void builtInPacksCoverEveryKey()
    {
        // Reads the header as text and collects the names of the constants. KELTO_SOURCE_DIR must
        // point at the source tree, and the pattern below fits only definitions written with
        // exactly its wording and spacing.
        const QByteArray header = kelto::test::readAll(qEnvironmentVariable("KELTO_SOURCE_DIR")
                                                       + "/core/TranslationKeys.h");
        QSet<QString> keys;
        QRegularExpressionMatchIterator it =
            QRegularExpression(R"(inline const QString (KeltoLumra_\w+) =)").globalMatch(QString::fromUtf8(header));
        while (it.hasNext())
            keys.insert(it.next().captured(1));
        // Guards against an empty set, with which the loop below would pass without checking
        // anything. It also relies on a constant's value being the same as its name.
        QVERIFY(keys.contains(KeltoLumra_LeftSideBar_Item_Home));

        const TranslationPack zh = GlobalI18n::readTranslationPack(GlobalI18n::builtInTranslationPath(0));
        const TranslationPack en = GlobalI18n::readTranslationPack(GlobalI18n::builtInTranslationPath(1));
        QVERIFY(zh.valid && en.valid);
        const QRegularExpression placeholder(R"(%\d)");
        // Collects the placeholders sorted but with repeats, so word order may differ between
        // languages while the number of uses may not. "%2 of %1" matches "%1: %2", but "%1 %1"
        // does not match "%1".
        auto placeholders = [&](const QString &text) {
            QStringList found;
            QRegularExpressionMatchIterator m = placeholder.globalMatch(text);
            while (m.hasNext())
                found << m.next().captured(0);
            found.sort();
            return found;
        };
        for (const QString &key : qAsConst(keys)) {
            QVERIFY2(!zh.texts.value(key).trimmed().isEmpty(), qPrintable("no Chinese text: " + key));
            QVERIFY2(!en.texts.value(key).trimmed().isEmpty(), qPrintable("no English text: " + key));
            QVERIFY2(placeholders(zh.texts.value(key)) == placeholders(en.texts.value(key)), qPrintable(key));
        }
        // The loop finds keys without a text; comparing the whole sets also finds texts whose key
        // is not in the header.
        QCOMPARE(QSet<QString>(zh.texts.keyBegin(), zh.texts.keyEnd()), keys);
        QCOMPARE(QSet<QString>(en.texts.keyBegin(), en.texts.keyEnd()), keys);
    }

    void setLanguageAppliesAtNextStart()
    {
        writePacks(true, true);
        // With a Chinese system the 1 read after the restart below can only come from
        // language.ini.
        kelto::platform::setSystemUiLanguageChineseForTesting(1);
        GlobalI18n *i18n = GlobalI18n::instance();
        QCOMPARE(i18n->language(), 0);

        QString error;
        // Stores the choice and leaves the running object alone: language and texts stay Chinese
        // until a new instance reads the file.
        QVERIFY(i18n->setLanguage(1, error));
        QVERIFY(error.isEmpty());
        QCOMPARE(i18n->language(), 0);
        QCOMPARE(i18n->tr(KeltoLumra_LeftSideBar_Item_Home), QStringLiteral("首页"));
        QCOMPARE(storedLanguage(), QStringLiteral("en_US"));
        // The folder it created holds settings files: owner-only.
        QCOMPARE(QFileInfo(m_app->filePath("config")).permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup),
                 QFileDevice::Permissions());

        GlobalI18n::deleteInstance();
        QCOMPARE(GlobalI18n::instance()->language(), 1);
    }

    void forcedLanguageAfterCreationOnlyWritesTheFile()
    {
        writeLanguageIni("zh_CN");
        writePacks(true, true);
        GlobalI18n *i18n = GlobalI18n::instance();
        GlobalI18n::setForcedLanguage(1);
        QCOMPARE(i18n->language(), 0);
        QCOMPARE(storedLanguage(), QStringLiteral("en_US"));
        // deleteInstance forgets the forced language; the stored choice remains.
        GlobalI18n::deleteInstance();
        // Another length than the file QSettings just wrote: its cache takes a
        // file of the same size and time stamp for unchanged.
        writeLanguageIni("zh_CN  ");
        QCOMPARE(GlobalI18n::instance()->language(), 0);
    }

    void languageWriteFailures_data()
    {
        QTest::addColumn<QString>("blocker"); // relative path that gets in the way
        QTest::addColumn<bool>("asFolder");
        QTest::addColumn<QString>("error");
        QTest::newRow("translations is a file") << "translations" << false << "无法创建translations目录";
        QTest::newRow("config is a file") << "config" << false << "无法创建config目录";
        QTest::newRow("language.ini is a folder") << "config/language.ini" << true
                                                  << "language.ini 写入失败（无写权限或文件被占用）";
    }
    void languageWriteFailures()
    {
        QFETCH(QString, blocker);
        QFETCH(bool, asFolder);
        QFETCH(QString, error);
        // Creating the folder "inside" also creates one named language.ini, which then cannot be
        // opened for writing as a file.
        if (asFolder)
            QVERIFY(QDir().mkpath(m_app->filePath(blocker + "/inside")));
        else
            writeFile(blocker, "in the way");
        kelto::platform::setSystemUiLanguageChineseForTesting(1);

        QString text;
        // No usable language.ini exists here, so the Chinese system decides and the instance
        // starts with 0. The failed change must report the row's text and leave that 0 alone.
        QVERIFY(!GlobalI18n::instance()->setLanguage(1, text));
        QCOMPARE(text, error);
        QCOMPARE(GlobalI18n::instance()->language(), 0);
        GlobalI18n::deleteInstance();

        // The command-line language applies to this run even when it cannot be stored.
        MessageLog log;
        GlobalI18n::setForcedLanguage(1);
        // setLanguage() fails when the translations folder cannot be created, but storing a forced
        // language does not need that folder, so this row expects no failure in the log.
        const bool storeFails = blocker != "translations";
        QCOMPARE(log.contains("命令行指定启动语言写回 language.ini 失败:"), storeFails);
        QCOMPARE(GlobalI18n::instance()->language(), 1);
    }

    void translationFilePaths()
    {
        QCOMPARE(GlobalI18n::translationFilePath(0), m_app->path() + "/translations/keltolumra_zh_CN.json");
        QCOMPARE(GlobalI18n::translationFilePath(1), m_app->path() + "/translations/keltolumra_en_US.json");
        QCOMPARE(GlobalI18n::translationFilePath(7), GlobalI18n::translationFilePath(0));
        QCOMPARE(GlobalI18n::languageIniPath(), m_app->path() + "/config/language.ini");
    }

    // The two spellings of a language index: the update check sends no
    // language for an unknown index, while packs and language.ini fall back
    // to Chinese.
    void languageCodes_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("api");
        QTest::addColumn<QString>("file");
        QTest::newRow("chinese") << 0 << "zh-CN" << "zh_CN";
        QTest::newRow("english") << 1 << "en-US" << "en_US";
        QTest::newRow("two") << 2 << QString() << "zh_CN";
        QTest::newRow("negative") << -1 << QString() << "zh_CN";
    }

    void languageCodes()
    {
        QFETCH(int, index);
        QFETCH(QString, api);
        QFETCH(QString, file);
        QCOMPARE(kelto::i18n::apiCode(index), api);
        QCOMPARE(kelto::i18n::fileCode(index), file);
    }

    void fileCodesParse_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<int>("index");
        QTest::newRow("chinese") << "zh_CN" << 0;
        // Parsing ignores case, unlike the check of language.ini above, which turns "zh_cn" down
        // with a warning. The hyphen of the other spelling is not accepted, and -1 means no match.
        QTest::newRow("english lower case") << "en_us" << 1;
        QTest::newRow("api spelling") << "en-US" << -1;
        QTest::newRow("empty") << QString() << -1;
    }

    void fileCodesParse()
    {
        QFETCH(QString, code);
        QFETCH(int, index);
        QCOMPARE(kelto::i18n::fromFileCode(code), index);
    }
};

// Runs the tests with a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TestGlobalI18n)
#include "tst_globali18n.moc"

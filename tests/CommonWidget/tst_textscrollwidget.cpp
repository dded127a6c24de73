/*
 * Checks the list of update cards: their order, the version step each one shows, how text from the
 * server is displayed, and when the list scrolls. The installed versions come from ConfigManager,
 * which is filled once before the first test, while the new versions come from the records passed
 * in. The setup must therefore run before any card is built.
 */
#include "tests/CommonWidget/WidgetTestEnv.h"

#include "CommonWidget/CTextScrollWidget.h"
#include "core/ConfigManager.h"
#include "tests/support/SettingsFiles.h"

#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QtTest>

namespace {
// Fills only the fields these tests look at; the rest keep their defaults.
SoftwareUpdateInfo record(const QString &uid, const QString &to, const QString &remark, const QString &name)
{
    SoftwareUpdateInfo info;
    info.uid = uid;
    info.to = to;
    info.remark = remark;
    info.versionName = name;
    return info;
}
} // namespace

class TestTextScrollWidget : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<kelto::test::WidgetTestEnv> m_env;

private slots:
    // The order counts: the environment comes first, then the reset, then the registration of the
    // settings file, and only then the values. Each key is the package id with its dots turned
    // into underscores, so com.kelto.plugin.b is stored under com_kelto_plugin_b.
    void initTestCase()
    {
        m_env = std::make_unique<kelto::test::WidgetTestEnv>();
        ConfigManager::instance()->resetForTesting();
        kelto::test::registerSettingsFiles({kelto::settings::kAppVersionInfo});
        ConfigManager::instance()->setValue(QStringLiteral("AppVersionInfo"),
                                            QStringLiteral("Info/com_kelto_software_keltolumra_versionNumber"),
                                            QStringLiteral("1.6.9"));
        ConfigManager::instance()->setValue(QStringLiteral("AppVersionInfo"),
                                            QStringLiteral("Info/com_kelto_plugin_b_versionNumber"),
                                            QStringLiteral("2.0.0"));
    }
    void cleanupTestCase()
    {
        // The settings are reset while the environment still exists.
        ConfigManager::instance()->resetForTesting();
        m_env.reset();
    }

    // A QMap is sorted by key, so the order of the inserts has no effect. By key the program would
    // come last, after both plugins; finding it at index 0 shows that it is moved to the front on
    // purpose.
    void programFirstThenByPackageId()
    {
        QMap<QString, SoftwareUpdateInfo> updates;
        updates.insert("com.kelto.plugin.c", record("com.kelto.plugin.c", "3.1.0", "c notes", "Plugin C 3.1"));
        updates.insert("com.kelto.software.keltolumra",
                       record("com.kelto.software.keltolumra", "1.7.0", "app notes", "Lumra 1.7"));
        updates.insert("com.kelto.plugin.b", record("com.kelto.plugin.b", "2.1.0", "b notes", "Plugin B 2.1"));
        CTextScrollWidget list;
        list.setSoftwareUpdateInfo(updates);
        const auto items = list.items();
        QCOMPARE(items.size(), 3);
        QCOMPARE(items.at(0)->nameText(), QStringLiteral("Lumra 1.7"));
        QCOMPARE(items.at(0)->versionStepText(), QStringLiteral("V1.6.9 → V1.7.0"));
        QCOMPARE(items.at(1)->nameText(), QStringLiteral("Plugin B 2.1"));
        QCOMPARE(items.at(1)->versionStepText(), QStringLiteral("V2.0.0 → V2.1.0"));
        // Never installed: an empty installed version.
        QCOMPARE(items.at(2)->versionStepText(), QStringLiteral("V → V3.1.0"));

        // A second call appends.
        list.setSoftwareUpdateInfo({{"com.kelto.plugin.d", record("com.kelto.plugin.d", "1", "", "D")}});
        QCOMPARE(list.items().size(), 4);
    }

    // Tags must appear as typed and never be rendered, so every label in the card has to be plain
    // text. The notes also lose their empty line: two line breaks in a row become one.
    void serverTextIsPlain()
    {
        const QString remark = QStringLiteral("<b>bold</b> & <a href='x'>link</a>\n\nsecond\nthird");
        CTextScrollItem item(record("com.kelto.plugin.x", "1.0", remark, QStringLiteral("<i>name</i>")), nullptr);
        const auto labels = item.findChildren<QLabel *>();
        for (QLabel *label : labels)
            QCOMPARE(label->textFormat(), Qt::PlainText);
        QCOMPARE(item.nameText(), QStringLiteral("<i>name</i>"));
        QCOMPARE(item.notesText(), QStringLiteral("<b>bold</b> & <a href='x'>link</a>\nsecond\nthird"));
    }

    void longNotesMakeTallerCardsAndScroll()
    {
        const QString shortNotes = QStringLiteral("one line");
        QString longNotes;
        for (int i = 0; i < 30; ++i)
            longNotes += QStringLiteral("line %1 of the release notes\n").arg(i);
        CTextScrollItem small(record("a", "1", shortNotes, "A"), nullptr);
        CTextScrollItem tall(record("b", "1", longNotes, "B"), nullptr);
        QCOMPARE(small.width(), 475);
        // The tall card has 29 more lines than the small one, so 300 pixels ask for little more
        // than 10 a line and hold for any ordinary font.
        QVERIFY(tall.height() > small.height() + 300);

        CTextScrollWidget list;
        list.setSoftwareUpdateInfo({{"b", record("b", "1", longNotes, "B")}});
        list.show();
        // The scroll range is known only after the layout has run in the event loop, so the check
        // is retried and not made once.
        QTRY_VERIFY(list.scrollArea()->verticalScrollBar()->maximum() > 0);
        // The class name shows that the list has replaced Qt's own scroll bar.
        QCOMPARE(QByteArray(list.scrollArea()->verticalScrollBar()->metaObject()->className()),
                 QByteArray("CCustomScrollBar"));
    }
};

QTEST_MAIN(TestTextScrollWidget)
#include "tst_textscrollwidget.moc"

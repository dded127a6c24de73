// The game launch block with its tab bar and add button, and the game editor
// it opens: a name another hand-added game has is refused and the editor stays
// open; a Steam game cannot be changed; a custom cover survives going back to
// the automatic choice.
#include "CommonWidget/CTipPopup.h"
#include "HomePage/CEditWidget.h"
#include "HomePage/CGameWidget.h"
#include "HomePage/CMyGameScrollItem.h"
#include "HomePage/CMyGameWidget.h"
#include "core/TranslationKeys.h"
#include "tests/HomePage/HomePageTestEnv.h"

#include <QLabel>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QToolButton>

using kelto::settings::kManualAddGameList;

namespace {

// Callers build their HomePageTestEnv before calling this and pass the result to the CEditWidget
// constructor as its second argument.
QString keyText(const QString &key)
{
    return GlobalI18n::instance()->tr(key);
}

// The name is the group both keys sit in: "Falcon" gives "Falcon/coverPath" and "Falcon/gamePath",
// so a second call with the same name overwrites the first. Call it before building a widget that
// should find the game.
void addStoredGame(const QString &name, const QString &path)
{
    HomePageTestEnv::config()->setValue(kManualAddGameList, name + "/coverPath", "/covers/" + name + ".png");
    HomePageTestEnv::config()->setValue(kManualAddGameList, name + "/gamePath", path);
}

// Searches from the window, because the editor is not looked for inside the block. Returns null
// when the press opened nothing, so callers check it first.
CEditWidget *openAddEditor(QWidget &window, CGameWidget &block)
{
    QTest::mousePress(block.optionBar()->manualAddButton(), Qt::LeftButton);
    return window.findChild<CEditWidget *>();
}

// signalEdit passes references, which QSignalSpy cannot hold.
struct EditRecorder
{
    // The lambda holds a raw pointer to this recorder, so it must not be copied, and it must stay
    // in scope while the editor can still emit.
    explicit EditRecorder(CEditWidget *editor)
    {
        // The strings are copied at the moment of the signal, in the order name, path, cover;
        // edits.at(0).at(2) is therefore the cover of the first edit.
        QObject::connect(editor, &CEditWidget::signalEdit, editor,
                         [this](QString &name, QString &path, QString &cover) { edits << QStringList{name, path, cover}; });
    }
    QList<QStringList> edits;
    int size() const { return edits.size(); }
};

// Tests whether a popup exists below the panel, not whether it is visible, so it also holds when
// the window is never shown.
bool toastShown(CEditWidget *editor)
{
    return editor->panel()->findChild<CTipPopup *>() != nullptr;
}

} // namespace

// Each test creates its environment before any widget, so the widgets are destroyed first and
// never outlive the settings they work with.
class TestGameEditor : public QObject
{
    Q_OBJECT

private slots:
    void blockOpensOnTheOwnGamesWhenThereIsOne_data()
    {
        QTest::addColumn<bool>("hasGame");
        QTest::newRow("no own game") << false;
        QTest::newRow("one own game") << true;
    }
    void blockOpensOnTheOwnGamesWhenThereIsOne()
    {
        QFETCH(bool, hasGame);
        HomePageTestEnv env;
        if (hasGame)
            addStoredGame("Falcon", "/games/Falcon.exe");
        QWidget window;
        auto *block = new CGameWidget(&window);
        CManualAddButton *add = block->optionBar()->manualAddButton();
        // Page 0 holds the recommendations and page 1 the own games; the bar's index has to agree
        // with the stack's.
        QCOMPARE(block->pageStack()->currentIndex(), hasGame ? 1 : 0);
        QCOMPARE(block->optionBar()->currentIndex(), hasGame ? 1 : 0);
        QCOMPARE(add->disabledLook(), !hasGame);
        QCOMPARE(add->opacity(), hasGame ? 1.0 : 0.5);
        // The press reaches the button in its dimmed look too, so the row without a game proves
        // that the press is ignored there.
        QTest::mousePress(add, Qt::LeftButton);
        QCOMPARE(window.findChild<CEditWidget *>() != nullptr, hasGame);

        // A tab press shows its page and arms or dims the button.
        QSignalSpy tabs(block->optionBar(), &CGameOptionBar::signalGameOptionButtonClicked);
        QTest::mousePress(block->optionBar()->recommendTab(), Qt::LeftButton);
        QCOMPARE(block->pageStack()->currentIndex(), 0);
        QVERIFY(add->disabledLook());
        QTest::mousePress(block->optionBar()->myGameTab(), Qt::LeftButton);
        QCOMPARE(block->pageStack()->currentIndex(), 1);
        QVERIFY(!add->disabledLook());
        // The spy was created after the block opened and after the add button was pressed, so 2
        // counts just the two tab presses.
        QCOMPARE(tabs.size(), 2);
    }

    void barKeepsToTheRightEdge_data()
    {
        QTest::addColumn<int>("language");
        QTest::newRow("Chinese") << 0;
        QTest::newRow("English") << 1;
    }
    void barKeepsToTheRightEdge()
    {
        QFETCH(int, language);
        HomePageTestEnv env(language);
        CGameWidget block;
        CGameOptionBar *bar = block.optionBar();
        // The right edge stays fixed while the label widths change with the language: a bar 300
        // wide would have to start at x 866.
        QCOMPARE(bar->x() + bar->width(), 1166);
        QCOMPARE(bar->manualAddButton()->x() + bar->manualAddButton()->width(), bar->width());
    }

    void sameExecutableTwiceIsRefused()
    {
        HomePageTestEnv env;
        addStoredGame("Seed", "/games/Seed.exe"); // opens the block on the own games
        QWidget window;
        window.resize(1298, 800);
        auto *block = new CGameWidget(&window);
        CManualAddButton *add = block->optionBar()->manualAddButton();

        CEditWidget *editor = openAddEditor(window, *block);
        QVERIFY(editor);
        // The editor leaves a 2-pixel border on each side of the window: 1298 - 4 = 1294 wide and
        // 800 - 4 = 796 high.
        QCOMPARE(editor->geometry(), QRect(2, 2, 1294, 796));
        QCOMPARE(add->state(), int(CManualAddButton::Pressed));
        editor->slotOnUpdateGamePath("/games/Falcon.exe");
        // The confirming button is found by position, as the last QToolButton below the editor.
        // Another tool button created after it would receive this click instead.
        QTest::mouseClick(editor->findChildren<QToolButton *>().last(), Qt::LeftButton);
        QCOMPARE(block->myGameWidget()->tiles().size(), 2);
        QCOMPARE(add->state(), int(CManualAddButton::Normal)); // the editor closed
        // No event loop runs between these steps, so an editor waiting for deleteLater would still
        // be a child of the window, and the next findChild could return it instead of the new one.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        editor = openAddEditor(window, *block);
        QVERIFY(editor);
        // The folder differs but the file name gives "Falcon" again, and the name alone decides
        // the refusal.
        editor->slotOnUpdateGamePath("/other/folder/Falcon.exe");
        EditRecorder edits(editor);
        editor->slotOnOKClicked();
        QCOMPARE(edits.size(), 0);
        QVERIFY(toastShown(editor));
        QVERIFY(!editor->isHidden());
        QCOMPARE(add->state(), int(CManualAddButton::Pressed)); // still open: still pressed
        editor->slotOnClose();
        QCOMPARE(add->state(), int(CManualAddButton::Normal));
        // The refused attempt must leave the first path in place, since both would be stored under
        // the same "Falcon" group.
        QCOMPARE(HomePageTestEnv::config()->value(kManualAddGameList, "Falcon/gamePath", {}).toString(),
                 QString("/games/Falcon.exe"));
    }

    void okWithoutExecutableAddsNothing()
    {
        HomePageTestEnv env;
        QWidget window;
        CEditWidget *editor = new CEditWidget(&window, keyText(KeltoLumra_EditWidget_Text_AddGameManually), "", "", "/c.png");
        auto *list = new CMyGameWidget(&window);
        // The list is wired to the editor by hand, without a CGameWidget, so an edit that did get
        // out would reach the store and fail the last two checks.
        connect(editor, &CEditWidget::signalEdit, list, &CMyGameWidget::slotOnAdd);
        QSignalSpy closed(editor, &CEditWidget::signalClose);
        editor->slotOnOKClicked();
        QCOMPARE(closed.size(), 1);
        QVERIFY(!list->hasGames());
        QVERIFY(HomePageTestEnv::config()->allValues(kManualAddGameList).isEmpty());
    }

    void steamGameCannotBeChanged()
    {
        HomePageTestEnv env;
        QWidget window;
        auto *editor = new CEditWidget(&window, keyText(KeltoLumra_EditWidget_Text_EditCoverInfo), "X-Plane 12",
                                       "steam://rungameid/2014780", "/covers/x.png");
        EditRecorder edits(editor);
        QSignalSpy paths(editor->selectBox(), &CSelectBox::signalUpdateGamePath);
        editor->selectBox()->slotOnClicked(); // no file dialog for a Steam game
        // The slot reports the unchanged path at once; the count is read without running an event
        // loop.
        QCOMPARE(paths.size(), 1);
        QCOMPARE(editor->gamePath(), QString("steam://rungameid/2014780"));
        // Presses the last label inside the radio, as a user would, instead of calling the slot.
        // The mode must stay 0, automatic.
        QTest::mousePress(editor->customRadio()->findChildren<QLabel *>().last(), Qt::LeftButton);
        QCOMPARE(editor->coverMode(), 0);
        QVERIFY(editor->autoRadio()->isSelected());
        QSignalSpy closed(editor, &CEditWidget::signalClose);
        editor->slotOnOKClicked();
        // Confirming still closes the editor, but no edit is sent for the Steam path.
        QCOMPARE(edits.size(), 0);
        QCOMPARE(closed.size(), 1);
    }

    void editRefusesANameTaken_data()
    {
        QTest::addColumn<QString>("newPath");
        QTest::addColumn<bool>("refused");
        QTest::newRow("the executable already stored") << "/games/Other.exe" << true;
        QTest::newRow("another game's name, other folder") << "/elsewhere/Other.exe" << true;
        QTest::newRow("a free name") << "/games/Third.exe" << false;
        // The game's own stored name does not count as taken, otherwise moving an executable
        // without renaming it would be impossible.
        QTest::newRow("own name, moved") << "/moved/Mine.exe" << false;
    }
    void editRefusesANameTaken()
    {
        QFETCH(QString, newPath);
        QFETCH(bool, refused);
        HomePageTestEnv env;
        addStoredGame("Mine", "/games/Mine.exe");
        addStoredGame("Other", "/games/Other.exe");
        QWidget window;
        auto *editor = new CEditWidget(&window, keyText(KeltoLumra_EditWidget_Text_EditCoverInfo), "Mine",
                                       "/games/Mine.exe", "/covers/Mine.png");
        EditRecorder edits(editor);
        // The name to check comes from the new file: "/elsewhere/Other.exe" gives "Other", which
        // is stored, while "/games/Third.exe" gives "Third", which is free.
        editor->slotOnUpdateGamePath(newPath);
        editor->slotOnOKClicked();
        QCOMPARE(edits.size(), refused ? 0 : 1);
        QCOMPARE(toastShown(editor), refused);
        // Holds in both outcomes: neither a refusal nor an accepted edit may touch the other
        // game's entry.
        QCOMPARE(HomePageTestEnv::config()->value(kManualAddGameList, "Other/gamePath", {}).toString(),
                 QString("/games/Other.exe"));
    }

    void customCoverSurvivesGoingBackToAuto()
    {
        HomePageTestEnv env;
        QWidget window;
        auto *editor = new CEditWidget(&window, keyText(KeltoLumra_EditWidget_Text_AddGameManually), "", "",
                                       "/default/cover.png");
        QCOMPARE(editor->coverPathText(), QString("/default/cover.png"));
        // The slot recognises the choice by its text, which is translated, so the test passes the
        // radio's own text rather than a literal.
        editor->slotOnRadioBtnClicked(editor->customRadio()->text());
        QCOMPARE(editor->coverMode(), 1);
        QVERIFY(editor->coverPathLabel()->font().underline());
        const QString cropped = env.app->filePath("gameCoverPath/crop_tmp_1.png");
        editor->slotOnImageCropperPopupWindowClose(QString()); // cancelled: nothing changes
        QCOMPARE(editor->coverPath(), QString("/default/cover.png"));
        editor->slotOnImageCropperPopupWindowClose(cropped);
        editor->slotOnRadioBtnClicked(editor->autoRadio()->text());
        QCOMPARE(editor->coverMode(), 0);
        QVERIFY(!editor->coverPathLabel()->font().underline());
        editor->slotOnUpdateGamePath("/games/Falcon.exe");
        EditRecorder edits(editor);
        editor->slotOnOKClicked();
        QCOMPARE(edits.size(), 1);
        QCOMPARE(edits.edits.at(0).at(0), QString("Falcon"));
        // The mode is automatic again when OK is pressed, yet the cropped file is sent and not the
        // default cover given at construction.
        QCOMPARE(edits.edits.at(0).at(2), cropped);
    }
};

// The test class is declared in a .cpp file, so its moc output has to be included after it or the
// Q_OBJECT members would not link.
QTEST_MAIN(TestGameEditor)
#include "tst_gameeditor.moc"

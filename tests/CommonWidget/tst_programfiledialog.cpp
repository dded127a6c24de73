// The dialog that asks for a game's program lists the programs of both kinds
// under its programs choice, and every file under "all files".

#include "CommonWidget/ProgramFileDialog.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

void writeFile(const QString &path, QFile::Permissions permissions)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("#!/bin/sh\n");
    file.close();
    QVERIFY(file.setPermissions(permissions));
}

// The names the dialog's list shows for its current folder, once it has read it.
QStringList listedNames(QFileDialog &dialog, int expected)
{
    auto *view = dialog.findChild<QAbstractItemView *>(QStringLiteral("listView"));
    if (!view)
        return {QStringLiteral("no list view")};
    QStringList names;
    QTest::qWaitFor([&] {
        names.clear();
        const QModelIndex root = view->rootIndex();
        for (int row = 0; row < view->model()->rowCount(root); ++row)
            names << view->model()->index(row, 0, root).data().toString();
        return names.size() == expected;
    }, 5000);
    names.sort();
    return names;
}

} // namespace

class ProgramFileDialogTest : public QObject
{
    Q_OBJECT

private slots:
    void programsOfBothKindsThenAllFiles()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QFile::Permissions plain = QFile::ReadOwner | QFile::WriteOwner;
        const QFile::Permissions runnable = plain | QFile::ExeOwner;
        writeFile(dir.filePath("X-Plane-x86_64"), runnable); // a native program has no ending
        writeFile(dir.filePath("DCS.exe"), plain);           // Windows programs carry no execute bit
        writeFile(dir.filePath("LAUNCHER.EXE"), plain);
        writeFile(dir.filePath("readme.txt"), plain);
        writeFile(dir.filePath("settings.cfg"), plain);
        QVERIFY(QFile::link(dir.filePath("X-Plane-x86_64"), dir.filePath("xplane")));
        QVERIFY(QFile::link(dir.filePath("missing"), dir.filePath("dangling")));
        QVERIFY(QDir(dir.path()).mkdir("Resources"));

        std::unique_ptr<QFileDialog> dialog(kelto::widgets::createProgramFileDialog(
            nullptr, QStringLiteral("Choose the game's program"), dir.path(),
            QStringLiteral("Programs (*.exe);;All files (*)")));
        dialog->show();
        QCOMPARE(listedNames(*dialog, 5),
                 (QStringList{"DCS.exe", "LAUNCHER.EXE", "Resources", "X-Plane-x86_64", "xplane"}));

        auto *choice = dialog->findChild<QComboBox *>(QStringLiteral("fileTypeCombo"));
        QVERIFY(choice);
        QCOMPARE(choice->count(), 2);
        QCOMPARE(choice->itemText(0), QStringLiteral("Programs")); // no patterns that would mislead
        QTest::keyClick(choice, Qt::Key_Down); // as a user picks the next choice
        QCOMPARE(listedNames(*dialog, 7), (QStringList{"DCS.exe", "LAUNCHER.EXE", "Resources", "X-Plane-x86_64",
                                                       "readme.txt", "settings.cfg", "xplane"}));
        QTest::keyClick(choice, Qt::Key_Up);
        QCOMPARE(listedNames(*dialog, 5),
                 (QStringList{"DCS.exe", "LAUNCHER.EXE", "Resources", "X-Plane-x86_64", "xplane"}));
    }
};

QTEST_MAIN(ProgramFileDialogTest)
#include "tst_programfiledialog.moc"

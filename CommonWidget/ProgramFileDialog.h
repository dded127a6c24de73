#pragma once

#include <QString>

class QFileDialog;
class QWidget;

namespace kelto::widgets {

// The open-file dialog that asks for a game's program. filters is a file
// dialog filter list, "Programs (*.exe);;All files (*)": its first entry is
// the programs choice, which lists every program of this system
// (kelto::platform::isProgramFile) whatever its patterns say, since native
// programs have no ending a pattern could name; the other entries are taken
// as they are. The dialog is Qt's own, the one that can filter that way.
QFileDialog *createProgramFileDialog(QWidget *parent, const QString &title, const QString &folder,
                                     const QString &filters);

// Runs that dialog; the chosen path, or empty when it was cancelled.
QString chooseProgramFile(QWidget *parent, const QString &title, const QString &folder, const QString &filters);

} // namespace kelto::widgets

#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace kelto::gallery {

// Visits one scene of the whole main window: a page or a popup over it, in
// one language, named as its picture is (mainwindow_<language>_<index>_<page>
// with a suffix for a state or popup). Returns false when the visit failed.
using SceneVisitor = std::function<bool(const QString &name, QWidget &window)>;

// Builds the main window in each language and brings up every page and
// popup in turn for the visitor. Every service address points at a closed
// local port, so nothing leaves the machine and the pages show their offline
// states. Returns the number of failed visits.
int visitWindowScenes(const SceneVisitor &visit);

// Saves a picture of every scene as <dir>/<name>.png. Returns the process
// exit code.
int saveWindowShots(const QString &dir);

} // namespace kelto::gallery

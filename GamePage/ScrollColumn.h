#pragma once

class QScrollArea;
class QWidget;

namespace kelto::games {

// The game page's transparent, frameless vertical scroll area over the whole
// of owner, scrolling content with the toolkit's slim bar (always shown).
QScrollArea *addScrollColumn(QWidget *owner, QWidget *content);

} // namespace kelto::games

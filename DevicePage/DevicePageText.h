#pragma once

#include <QString>

class QLabel;

namespace kelto::devicepage {

// The translated text of a key (the key itself when the pack has none).
QString translated(const QString &key);
// A QLabel style sheet with the page's font: "QLabel{font-family: ...}".
QString labelSheet(int pixelSize, int weight, const QString &colour);
// Shows text that came from outside (server rows) as plain text, never markup.
void setPlainText(QLabel *label, const QString &text);

} // namespace kelto::devicepage

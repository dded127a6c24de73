#pragma once

// The plain parts of the sign-in popups, placed by absolute geometry under
// an object name that their style sheet selects.

#include <QRect>
#include <QString>

class QLabel;
class QToolButton;
class QWidget;

namespace kelto::account {

QLabel *addLabel(QWidget *parent, const QString &objectName, const QRect &geometry, const QString &text,
                 Qt::Alignment alignment = Qt::AlignCenter);
QToolButton *addButton(QWidget *parent, const QString &objectName, const QRect &geometry, const QString &text);

} // namespace kelto::account

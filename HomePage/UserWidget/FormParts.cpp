/*
 * Creates labels and tool buttons as children of the given parent, which therefore deletes them,
 * with name, geometry and text set; the returned pointer is for further set-up and does not pass
 * ownership.
 */
#include "HomePage/UserWidget/FormParts.h"

#include <QLabel>
#include <QToolButton>

namespace kelto::account {

QLabel *addLabel(QWidget *parent, const QString &objectName, const QRect &geometry, const QString &text,
                 Qt::Alignment alignment)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(objectName);
    label->setGeometry(geometry);
    label->setAlignment(alignment);
    return label;
}

QToolButton *addButton(QWidget *parent, const QString &objectName, const QRect &geometry, const QString &text)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(objectName);
    button->setGeometry(geometry);
    button->setText(text);
    return button;
}

} // namespace kelto::account

#include "CommonWidget/ComboBoxParts.h"

#include "core/AppConstants.h"

#include <QMargins>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace kelto::widgets::combo {

void setRowSelected(QWidget *row, int &state, bool &selected, bool value)
{
    selected = value;
    state = value ? 2 : 0;
    row->update();
}

QColor paintRowState(QPainter &painter, const QWidget *row, int state, const QColor &selection)
{
    if (state == 1) {
        painter.fillRect(row->rect(), look::white(25));
        return look::white();
    }
    if (state == 2) {
        QColor tint(selection);
        tint.setAlpha(25);
        painter.fillRect(row->rect(), tint);
        painter.setPen(QPen(selection, 2));
        painter.drawLine(0, 0, 0, 29);
        return selection;
    }
    return look::white(153);
}

void paintRowText(QPainter &painter, const QRect &area, const QString &text, const QColor &colour)
{
    painter.setFont(look::font(14));
    painter.setPen(colour);
    painter.drawText(area, Qt::AlignLeft | Qt::AlignVCenter, text);
}

QVBoxLayout *setUpList(QScrollArea *area, QWidget *container, int spacing, const QMargins &margins)
{
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setContentsMargins(0, 0, 0, 0);
    area->setWidgetResizable(true);
    area->setStyleSheet(AppConstants::kTransparentScrollAreaStyle);

    container->setStyleSheet(AppConstants::kTransparentWidgetStyle);
    auto *layout = new QVBoxLayout(container);
    layout->setSpacing(spacing);
    layout->setContentsMargins(margins);
    return layout;
}

} // namespace kelto::widgets::combo

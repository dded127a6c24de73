/*
 * Paints a fixed 52 by 18 tag by hand: the style-sheet background first, then a faint orange
 * shape, then the translated caption on top.
 */
#include "DevicePage/CInUseTip.h"

#include "CommonWidget/WidgetLook.h"
#include "DevicePage/DevicePageText.h"
#include "core/TranslationKeys.h"

#include <QPainter>
#include <QPolygon>

CInUseTip::CInUseTip(QWidget *parent)
    : QWidget(parent)
{
    setFixedSize(52, 18);
}

void CInUseTip::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    kelto::widgets::look::paintStyleSheet(this, painter);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing
                           | QPainter::SmoothPixmapTransform);
    // No pen, so the shape gets no outline; drawText needs one, hence the pen set again further
    // down.
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 85, 0, 25));
    // The top right corner is cut from (45, 0) to (52, 11).
    painter.drawPolygon(QPolygon({QPoint(0, 0), QPoint(45, 0), QPoint(52, 11), QPoint(52, 18), QPoint(0, 18)}));
    QFont font(QString::fromLatin1(kelto::widgets::look::kFontFamily));
    font.setPointSize(10);
    painter.setFont(font);
    painter.setPen(QColor("#FF5500"));
    painter.drawText(QRect(6, 2, 40, 15), Qt::AlignCenter,
                     kelto::devicepage::translated(KeltoLumra_DeviceItem_Label_InUse));
}

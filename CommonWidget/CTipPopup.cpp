/*
 * Stacks one label per line, fixes the widget at the size the layout asks for and paints the
 * bubble behind the labels. The style index chooses the text colour at construction and the paint
 * path later: 1 gives a tinted fill alone, any other value a dark fill with a faint outline.
 */
#include "CommonWidget/CTipPopup.h"

#include "CommonWidget/WidgetLook.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace look = kelto::widgets::look;

CTipPopup::CTipPopup(QStringList lines, QWidget *parent, int styleIndex)
    : QWidget(parent)
    , m_whiteSheet(look::labelTextSheet(14, QStringLiteral("rgba(255, 255, 255, 1)")))
    , m_orangeSheet(look::labelTextSheet(14, QString::fromLatin1(look::kPrimaryHover)))
    , m_styleIndex(styleIndex)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(8);
    for (const QString &line : lines) {
        auto *label = new QLabel(line, this);
        label->setTextFormat(Qt::PlainText);
        label->setStyleSheet(styleIndex == 1 ? m_orangeSheet : m_whiteSheet);
        label->setContentsMargins(0, 2, 0, 3);
        layout->addWidget(label);
    }
    // Must follow the loop, since the hint counts only labels already added. An empty list leaves
    // just the margins, 24 x 24.
    setFixedSize(layout->sizeHint());
}

void CTipPopup::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    look::paintStyleSheet(this, painter);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform | QPainter::TextAntialiasing);
    // The 1 px inset keeps the outline, whose pen is centred on this edge, inside the widget.
    const QRectF bubble(1, 1, width() - 2, height() - 2);
    if (m_styleIndex == 1) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(255, 128, 9, 51));
        painter.drawRoundedRect(bubble, 4, 4);
        return;
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(QStringLiteral("#2B2C2E")));
    painter.drawRoundedRect(bubble, 4, 4);
    painter.setPen(QPen(QColor(255, 255, 255, 20), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(bubble, 4, 4);
}

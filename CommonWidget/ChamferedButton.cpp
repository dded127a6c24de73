/*
 * Paints a button in fixed layers: the common start of the paint, the shape, the icon, then the
 * text. Subclasses change single layers through the virtual hooks, while the pointer state from
 * the base picks the colours.
 */
#include "CommonWidget/ChamferedButton.h"

#include <QPainter>

namespace kelto::widgets {

ChamferedButton::ChamferedButton(const Look &look, ClickOn clickOn, AfterRelease afterRelease, QWidget *parent,
                                 const QString &text)
    : PointerButton(clickOn, afterRelease, parent)
    , m_look(look)
    , m_text(text)
{
}

// The state is used as an index without a check, so a class with further states must override this
// and handle them first.
QColor ChamferedButton::fill(int state) const
{
    return m_look.colours.fill[state];
}

QColor ChamferedButton::textColour(int state) const
{
    return m_look.colours.text[state];
}

void ChamferedButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    look::beginButtonPaint(this, painter);
    switch (m_look.shape) {
    case Shape::Hexagon:
        look::fillShape(painter, look::chamferedHexagon(rect(), m_look.chamfer), fill(pointerState()));
        break;
    case Shape::HexagonInner:
        look::fillShape(painter, look::chamferedHexagonInner(rect(), m_look.chamfer), fill(pointerState()));
        break;
    case Shape::None:
        break;
    }
    paintIcon(painter);
    // Asked once per paint, so the empty test and the drawing use the same text.
    const QString text = paintedText();
    if (!text.isEmpty())
        look::drawCentredText(painter, textRect(), text, textColour(pointerState()), m_look.fontSize);
}

} // namespace kelto::widgets

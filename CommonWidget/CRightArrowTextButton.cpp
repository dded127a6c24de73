/*
 * Places a text link and its arrow from one text size measured in the constructor: an advance of
 * 50 px puts the arrow at x 54 and makes the widget 74 px wide.
 */
#include "CommonWidget/CRightArrowTextButton.h"

#include "CommonWidget/WidgetLook.h"

namespace look = kelto::widgets::look;

namespace {
constexpr int kArrowSize = 20;
constexpr int kArrowGap = 4;
} // namespace

CRightArrowTextButton::CRightArrowTextButton(const QString &text, QWidget *parent)
    : PixmapTextButton(text, State::Normal, parent)
    , m_textSize(look::textAdvance(text, kFontSize), kHeight)
{
    setFixedSize(m_textSize.width() + kArrowGap + kArrowSize, kHeight);
}

QRect CRightArrowTextButton::pixmapRect() const
{
    return QRect(m_textSize.width() + kArrowGap, 0, kArrowSize, kArrowSize);
}

QRect CRightArrowTextButton::textRect() const
{
    return QRect(QPoint(0, 0), m_textSize);
}

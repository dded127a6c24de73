/*
 * Sizes a text link to its text and tells the base class where pixmap and text go.
 */
#include "CommonWidget/CIconTextButton.h"

#include "CommonWidget/WidgetLook.h"

namespace look = kelto::widgets::look;

namespace {
constexpr int kIconSize = 16;
// The 16 px icon plus a gap of 8; a text advance of 50 gives a button 74 wide.
constexpr int kTextLeft = 24;
} // namespace

CIconTextButton::CIconTextButton(const QString &text, QWidget *parent)
    : PixmapTextButton(text, State::Hover, parent)
{
    updateSize();
}

CIconTextButton::CIconTextButton(QWidget *parent)
    : PixmapTextButton(QString(), State::Hover, parent)
{
}

void CIconTextButton::updateSize()
{
    setFixedSize(look::textAdvance(linkText(), kFontSize) + kTextLeft, kHeight);
}

void CIconTextButton::setText(const QString &text)
{
    setLinkText(text);
    // The width is measured from linkText(), so the new text must be stored first.
    updateSize();
    update();
}

QRect CIconTextButton::pixmapRect() const
{
    return QRect(0, 2, kIconSize, kIconSize);
}

QRect CIconTextButton::textRect() const
{
    return QRect(kTextLeft, 0, width() - kTextLeft, kHeight);
}

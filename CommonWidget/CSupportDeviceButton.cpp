/*
 * Builds the button from an icon label and a text label, restyled together by showLook whenever
 * the pointer state is shown. The text label's natural width decides the button's width, worked
 * out by layoutText in the constructor and again at each show.
 */
#include "CommonWidget/CSupportDeviceButton.h"

#include "CommonWidget/WidgetLook.h"
#include "core/TranslationKeys.h"

#include <QLabel>

namespace look = kelto::widgets::look;

CSupportDeviceButton::CSupportDeviceButton(QWidget *parent)
    // The text is a label, so the look paints no text.
    : ChamferedButton({look::secondaryColours(), 16}, ClickOn::Press, AfterRelease::Keep, parent)
    , m_iconDefaultSheet(look::labelImageSheet(":/resource/image/CommonWidget/ButtonWidget/CSupportDeviceButton_icon_default_4x.png"))
    , m_iconHoverSheet(look::labelImageSheet(":/resource/image/CommonWidget/ButtonWidget/CSupportDeviceButton_icon_hover_4x.png"))
    , m_textNormalSheet(look::labelTextSheet(16, QStringLiteral("rgba(255, 255, 255, 0.6)")))
    , m_textHoverSheet(look::labelTextSheet(16, QString::fromLatin1(look::kWhite)))
    , m_iconLabel(new QLabel(this))
    , m_textLabel(new QLabel(this))
{
    pointer().setShow([this](int state) { showLook(state); });
    pointer().holdPressed(true);
    setFixedHeight(40);
    m_iconLabel->setGeometry(13, 8, 24, 24);
    m_iconLabel->setStyleSheet(m_iconDefaultSheet);
    m_textLabel->setText(look::text(KeltoLumra_CSupportDeviceButton_Text));
    m_textLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // The sheet carries the font size, so it must be set before layoutText measures the label.
    m_textLabel->setStyleSheet(m_textNormalSheet);
    layoutText();
}

void CSupportDeviceButton::layoutText()
{
    // Going back to the natural size first keeps the 4 px added below from piling up with each
    // show.
    m_textLabel->adjustSize();
    const int t = m_textLabel->width();
    // The text starts 4 px after the icon, which ends at x 37. With t at 100 the label spans 41 to
    // 145 and the button is 153 wide, leaving 8 px on the right.
    m_textLabel->setGeometry(41, 8, t + 4, 24);
    setFixedWidth(t + 53);
}

void CSupportDeviceButton::showEvent(QShowEvent *event)
{
    ChamferedButton::showEvent(event);
    layoutText();
}

void CSupportDeviceButton::showLook(int state)
{
    // Hovered and pressed both show the hover icon and the white text.
    const bool hoverLook = state != look::PointerCycle::Normal;
    m_iconLabel->setStyleSheet(hoverLook ? m_iconHoverSheet : m_iconDefaultSheet);
    m_textLabel->setStyleSheet(hoverLook ? m_textHoverSheet : m_textNormalSheet);
}

void CSupportDeviceButton::resetState()
{
    // Goes through the pointer state instead of calling showLook, so the recorded state and the
    // look don't drift apart.
    pointer().setState(look::PointerCycle::Normal);
}

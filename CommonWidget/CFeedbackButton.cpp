/*
 * Turns pointer events on the widget into one of three looks and a click signal. The event filter
 * sorts each event and calls showLook, which records the state for the painted plate and swaps the
 * style sheets of the icon and text labels. The plate colour comes from m_state in paintEvent,
 * while the labels carry their own look, so both have to change together through showLook.
 */
#include "CommonWidget/CFeedbackButton.h"

#include "CommonWidget/WidgetLook.h"

#include <QEvent>
#include <QLabel>
#include <QPainter>

namespace look = kelto::widgets::look;

namespace {
// The layout centres everything on y 18; the height keeps the icon's 6 px
// margin below it as above it.
constexpr int kHeight = 36;
constexpr int kTextCentre = 18;
} // namespace

CFeedbackButton::CFeedbackButton(const QString &text, QWidget *parent)
    : QWidget(parent)
    , m_iconDefaultSheet(look::labelImageSheet(":/resource/image/SettingsPage/CFeedbackButton_icon_default_4x.png"))
    , m_iconHoverSheet(look::labelImageSheet(":/resource/image/SettingsPage/CFeedbackButton_icon_hover_4x.png"))
    , m_textNormalSheet(look::labelTextSheet(14, QStringLiteral("rgba(255, 255, 255, 0.80)")))
    , m_textActiveSheet(look::labelTextSheet(14, QStringLiteral("rgba(255, 255, 255, 1)")))
    , m_iconLabel(new QLabel(this))
    , m_textLabel(new QLabel(text, this))
{
    m_iconLabel->setStyleSheet(m_iconDefaultSheet);
    m_textLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_textLabel->setStyleSheet(m_textNormalSheet);
    look::installPointerRule(this);
    setFixedHeight(kHeight);
    layoutContent();
    // The minimum width exists only once layoutContent has measured the text, so this must stay
    // after that call.
    resize(minimumWidth(), kHeight);
}

// The text starts at x 42, six pixels after the icon ends at 36, and 12 px stay free on its right,
// giving the 54. A 60 x 20 hint puts the text at y 8 and makes the minimum width 114.
void CFeedbackButton::layoutContent()
{
    const QSize hint = m_textLabel->sizeHint();
    m_iconLabel->setGeometry(12, 6, 24, 24);
    m_textLabel->setGeometry(42, kTextCentre - hint.height() / 2, hint.width(), hint.height());
    setMinimumWidth(hint.width() + 54);
}

void CFeedbackButton::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutContent();
}

void CFeedbackButton::showLook(int state, bool active)
{
    m_state = state;
    m_iconLabel->setStyleSheet(active ? m_iconHoverSheet : m_iconDefaultSheet);
    m_textLabel->setStyleSheet(active ? m_textActiveSheet : m_textNormalSheet);
    layoutContent();
    update();
}

bool CFeedbackButton::eventFilter(QObject *watched, QEvent *event)
{
    const bool result = QWidget::eventFilter(watched, event);
    if (watched != this)
        return result;
    switch (look::pointerEvent(event)) {
    case look::PointerEvent::Press:
        showLook(2, true);
        break;
    case look::PointerEvent::Release:
        // The signal goes out before the look is reset, so directly connected slots run with the
        // pressed look still on. A release outside only resets. The look returns to normal, not
        // hover, even with the pointer still inside.
        if (look::releasedInside(this, event))
            emit signalClicked();
        showLook(0, false);
        break;
    case look::PointerEvent::HoverEnter:
        showLook(1, true);
        break;
    case look::PointerEvent::HoverLeave:
        showLook(0, false);
        break;
    case look::PointerEvent::None:
        break;
    }
    return result;
}

void CFeedbackButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    look::paintStyleSheet(this, painter);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // Indexed by m_state without a range check, so showLook may only be given 0, 1 or 2.
    static const QColor fills[3] = {look::white(25), look::white(76), QColor(look::kFeedbackPressed)};
    painter.setPen(Qt::NoPen);
    painter.setBrush(fills[m_state]);
    painter.drawRoundedRect(rect(), 2, 2, Qt::AbsoluteSize);
}

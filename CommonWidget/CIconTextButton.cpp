#include "CommonWidget/CIconTextButton.h"

#include "CommonWidget/WidgetLook.h"

#include <QMouseEvent>
#include <QPainter>

namespace look = kelto::widgets::look;

namespace {
constexpr int kFontSize = 14;
constexpr int kIconSize = 16;
constexpr int kTextLeft = 24;
constexpr int kHeight = 20;
} // namespace

CIconTextButton::CIconTextButton(const QString &text, QWidget *parent)
    : QWidget(parent)
    , m_text(text)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_MouseTracking);
    updateSize();
}

CIconTextButton::CIconTextButton(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_MouseTracking);
}

void CIconTextButton::updateSize()
{
    setFixedSize(look::textAdvance(m_text, kFontSize) + kTextLeft, kHeight);
}

void CIconTextButton::setPixmaps(const QPixmap &normal, const QPixmap &hover, const QPixmap &pressed)
{
    m_normal = normal;
    m_hover = hover;
    m_pressed = pressed;
    update();
}

void CIconTextButton::setText(const QString &text)
{
    m_text = text;
    updateSize();
    update();
}

void CIconTextButton::setState(int state)
{
    m_state = state;
    update();
}

void CIconTextButton::enterEvent(QEvent *)
{
    setState(1);
}

void CIconTextButton::leaveEvent(QEvent *)
{
    setState(0);
}

void CIconTextButton::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        setState(2);
}

void CIconTextButton::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_state != 2)
        return;
    if (rect().contains(event->pos()))
        emit signalClicked();
    setState(1);
}

void CIconTextButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const QPixmap &pixmap = m_state == 2 ? m_pressed : m_state == 1 ? m_hover : m_normal;
    const QColor colour(m_state == 2 ? look::kAccent : m_state == 1 ? look::kWhite : look::kPixmapTextNormal);
    if (!pixmap.isNull()) {
        const qreal dpr = devicePixelRatioF();
        const QPixmap scaled = pixmap.scaled(qRound(kIconSize * dpr), qRound(kIconSize * dpr), Qt::IgnoreAspectRatio,
                                             Qt::SmoothTransformation);
        painter.drawPixmap(QRect(0, 2, kIconSize, kIconSize), scaled);
    }
    painter.setPen(colour);
    painter.setFont(look::font(kFontSize));
    painter.drawText(QRect(kTextLeft, 0, width() - kTextLeft, kHeight), Qt::AlignLeft | Qt::AlignVCenter, m_text);
}

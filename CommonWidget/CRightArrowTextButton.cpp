#include "CommonWidget/CRightArrowTextButton.h"

#include "CommonWidget/WidgetLook.h"

#include <QMouseEvent>
#include <QPainter>

namespace look = kelto::widgets::look;

namespace {
constexpr int kFontSize = 14;
constexpr int kArrowSize = 20;
constexpr int kArrowGap = 4;
constexpr int kHeight = 20;
} // namespace

CRightArrowTextButton::CRightArrowTextButton(const QString &text, QWidget *parent)
    : QWidget(parent)
    , m_text(text)
    , m_textSize(look::textAdvance(text, kFontSize), kHeight)
{
    setFixedSize(m_textSize.width() + kArrowGap + kArrowSize, kHeight);
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_MouseTracking);
}

void CRightArrowTextButton::setPixmaps(const QPixmap &normal, const QPixmap &hover, const QPixmap &pressed)
{
    m_normal = normal;
    m_hover = hover;
    m_pressed = pressed;
    update();
}

void CRightArrowTextButton::setState(int state)
{
    m_state = state;
    update();
}

void CRightArrowTextButton::enterEvent(QEvent *)
{
    setState(1);
}

void CRightArrowTextButton::leaveEvent(QEvent *)
{
    setState(0);
}

void CRightArrowTextButton::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        setState(2);
}

void CRightArrowTextButton::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_state != 2)
        return;
    if (rect().contains(event->pos()))
        emit signalClicked();
    setState(0);
}

void CRightArrowTextButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const QPixmap &pixmap = m_state == 2 ? m_pressed : m_state == 1 ? m_hover : m_normal;
    const QColor colour(m_state == 2 ? look::kAccent : m_state == 1 ? look::kWhite : look::kPixmapTextNormal);
    const int a = m_textSize.width();
    painter.setPen(colour);
    painter.setFont(look::font(kFontSize));
    painter.drawText(QRect(0, 0, a, kHeight), Qt::AlignLeft | Qt::AlignVCenter, m_text);
    if (!pixmap.isNull()) {
        const qreal dpr = devicePixelRatioF();
        const QPixmap scaled = pixmap.scaled(qRound(kArrowSize * dpr), qRound(kArrowSize * dpr),
                                             Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        painter.drawPixmap(QRect(a + kArrowGap, 0, kArrowSize, kArrowSize), scaled);
    }
}

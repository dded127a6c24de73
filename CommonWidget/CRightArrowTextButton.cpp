#include "CommonWidget/CRightArrowTextButton.h"

#include "CommonWidget/WidgetLook.h"

#include <QMouseEvent>
#include <QPainter>

namespace look = kelto::widgets::look;
using Link = look::PixmapTextLink;

namespace {
constexpr int kArrowSize = 20;
constexpr int kArrowGap = 4;
} // namespace

CRightArrowTextButton::CRightArrowTextButton(const QString &text, QWidget *parent)
    : QWidget(parent)
    , m_link(this, look::PointerCycle::Normal)
    , m_text(text)
    , m_textSize(look::textAdvance(text, Link::kFontSize), Link::kHeight)
{
    setFixedSize(m_textSize.width() + kArrowGap + kArrowSize, Link::kHeight);
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_MouseTracking);
}

void CRightArrowTextButton::setPixmaps(const QPixmap &normal, const QPixmap &hover, const QPixmap &pressed)
{
    m_link.setPixmaps(normal, hover, pressed);
}

void CRightArrowTextButton::enterEvent(QEvent *)
{
    m_link.enter();
}

void CRightArrowTextButton::leaveEvent(QEvent *)
{
    m_link.leave();
}

void CRightArrowTextButton::mousePressEvent(QMouseEvent *event)
{
    m_link.press(event);
}

void CRightArrowTextButton::mouseReleaseEvent(QMouseEvent *event)
{
    m_link.release(event, [this] { emit signalClicked(); });
}

void CRightArrowTextButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    Link::setRenderHints(painter);
    // The arrow follows the text.
    const int a = m_textSize.width();
    m_link.drawText(painter, QRect(0, 0, a, Link::kHeight), m_text);
    m_link.drawPixmap(painter, QRect(a + kArrowGap, 0, kArrowSize, kArrowSize));
}

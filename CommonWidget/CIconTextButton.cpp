#include "CommonWidget/CIconTextButton.h"

#include "CommonWidget/WidgetLook.h"

#include <QMouseEvent>
#include <QPainter>

namespace look = kelto::widgets::look;
using Link = look::PixmapTextLink;

namespace {
constexpr int kIconSize = 16;
constexpr int kTextLeft = 24;
} // namespace

CIconTextButton::CIconTextButton(const QString &text, QWidget *parent)
    : CIconTextButton(parent)
{
    m_text = text;
    updateSize();
}

CIconTextButton::CIconTextButton(QWidget *parent)
    : QWidget(parent)
    , m_link(this, look::PointerCycle::Hover)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_MouseTracking);
}

void CIconTextButton::updateSize()
{
    setFixedSize(look::textAdvance(m_text, Link::kFontSize) + kTextLeft, Link::kHeight);
}

void CIconTextButton::setPixmaps(const QPixmap &normal, const QPixmap &hover, const QPixmap &pressed)
{
    m_link.setPixmaps(normal, hover, pressed);
}

void CIconTextButton::setText(const QString &text)
{
    m_text = text;
    updateSize();
    update();
}

void CIconTextButton::enterEvent(QEvent *)
{
    m_link.enter();
}

void CIconTextButton::leaveEvent(QEvent *)
{
    m_link.leave();
}

void CIconTextButton::mousePressEvent(QMouseEvent *event)
{
    m_link.press(event);
}

void CIconTextButton::mouseReleaseEvent(QMouseEvent *event)
{
    m_link.release(event, [this] { emit signalClicked(); });
}

void CIconTextButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    Link::setRenderHints(painter);
    m_link.drawPixmap(painter, QRect(0, 2, kIconSize, kIconSize));
    m_link.drawText(painter, QRect(kTextLeft, 0, width() - kTextLeft, Link::kHeight), m_text);
}

#include "CommonWidget/CCommonButtonWidgetB.h"

#include "CommonWidget/ButtonPaint.h"
#include "CommonWidget/WidgetLook.h"

#include <QEvent>
#include <QPainter>

namespace look = kelto::widgets::look;

CCommonButtonWidgetB::CCommonButtonWidgetB(const QSize &size, const QString &text, QWidget *parent)
    : QWidget(parent)
    , m_text(text)
    , m_fontSize(size.width() <= 48 ? 12 : 14)
{
    setFixedSize(size);
    look::installPointerRule(this);
}

void CCommonButtonWidgetB::setState(int state)
{
    m_state = state;
    update();
}

bool CCommonButtonWidgetB::eventFilter(QObject *watched, QEvent *event)
{
    const bool result = QWidget::eventFilter(watched, event);
    if (watched != this)
        return result;
    switch (look::pointerEvent(event)) {
    case look::PointerEvent::Press:
        setState(2);
        emit signalClicked();
        break;
    case look::PointerEvent::HoverEnter:
        setState(1);
        break;
    case look::PointerEvent::HoverLeave:
        setState(0);
        break;
    case look::PointerEvent::Release:
    case look::PointerEvent::None:
        break;
    }
    return result;
}

void CCommonButtonWidgetB::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    look::paintStyleSheet(this, painter);
    look::setButtonRenderHints(painter);
    static const QColor texts[3] = {look::white(102), look::white(), QColor(look::kAccent)};
    look::drawCentredText(painter, rect(), m_text, texts[m_state], m_fontSize);
}

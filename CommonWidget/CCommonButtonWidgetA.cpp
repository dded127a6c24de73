#include "CommonWidget/CCommonButtonWidgetA.h"

#include "CommonWidget/ButtonPaint.h"
#include "CommonWidget/WidgetLook.h"

#include <QEvent>
#include <QPainter>

namespace look = kelto::widgets::look;

CCommonButtonWidgetA::CCommonButtonWidgetA(const QSize &size, const QString &text, QWidget *parent)
    : QWidget(parent)
    , m_text(text)
{
    setFixedSize(size);
    look::installPointerRule(this);
}

void CCommonButtonWidgetA::setState(int state)
{
    m_state = state;
    update();
}

bool CCommonButtonWidgetA::eventFilter(QObject *watched, QEvent *event)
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

void CCommonButtonWidgetA::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    look::paintStyleSheet(this, painter);
    look::setButtonRenderHints(painter);
    static const QColor fills[3] = {look::white(25), look::white(76), QColor(255, 85, 0, 76)};
    static const QColor texts[3] = {look::white(153), look::white(), QColor(255, 85, 0, 255)};
    look::fillShape(painter, look::chamferedHexagon(rect(), m_chamfer), fills[m_state]);
    look::drawCentredText(painter, rect(), m_text, texts[m_state], m_fontSize);
}

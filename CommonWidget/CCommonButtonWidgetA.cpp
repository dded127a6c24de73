#include "CommonWidget/CCommonButtonWidgetA.h"

#include "CommonWidget/ButtonPaint.h"
#include "CommonWidget/WidgetLook.h"

#include <QPainter>

namespace look = kelto::widgets::look;
using Pointer = look::PointerCycle;

CCommonButtonWidgetA::CCommonButtonWidgetA(const QSize &size, const QString &text, QWidget *parent)
    : QWidget(parent)
    , m_text(text)
    , m_pointer(this, Pointer::ClickOn::Press, Pointer::AfterRelease::Keep)
{
    setFixedSize(size);
    look::installPointerRule(this);
}

bool CCommonButtonWidgetA::eventFilter(QObject *watched, QEvent *event)
{
    const bool result = QWidget::eventFilter(watched, event);
    if (m_pointer.handle(watched, event))
        emit signalClicked();
    return result;
}

void CCommonButtonWidgetA::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    look::beginButtonPaint(this, painter);
    static const look::StateColours colours{{look::white(25), look::white(76), QColor(255, 85, 0, 76)},
                                            {look::white(153), look::white(), QColor(255, 85, 0, 255)}};
    look::fillShape(painter, look::chamferedHexagon(rect(), m_chamfer), colours.fill[m_pointer.state()]);
    look::drawCentredText(painter, rect(), m_text, colours.text[m_pointer.state()], m_fontSize);
}

#include "CommonWidget/CCommonButtonWidgetB.h"

#include "CommonWidget/ButtonPaint.h"
#include "CommonWidget/WidgetLook.h"

#include <QPainter>

namespace look = kelto::widgets::look;
using Pointer = look::PointerCycle;

CCommonButtonWidgetB::CCommonButtonWidgetB(const QSize &size, const QString &text, QWidget *parent)
    : QWidget(parent)
    , m_text(text)
    , m_pointer(this, Pointer::ClickOn::Press, Pointer::AfterRelease::Keep)
    , m_fontSize(size.width() <= 48 ? 12 : 14)
{
    setFixedSize(size);
    look::installPointerRule(this);
}

bool CCommonButtonWidgetB::eventFilter(QObject *watched, QEvent *event)
{
    const bool result = QWidget::eventFilter(watched, event);
    if (m_pointer.handle(watched, event))
        emit signalClicked();
    return result;
}

void CCommonButtonWidgetB::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    look::beginButtonPaint(this, painter);
    static const QColor texts[3] = {look::white(102), look::white(), QColor(look::kAccent)};
    look::drawCentredText(painter, rect(), m_text, texts[m_pointer.state()], m_fontSize);
}

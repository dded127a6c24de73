#include "CommonWidget/COkCancelButton.h"

#include "CommonWidget/ButtonPaint.h"
#include "CommonWidget/WidgetLook.h"
#include "core/TranslationKeys.h"

#include <QPainter>

namespace look = kelto::widgets::look;
using Pointer = look::PointerCycle;

COkCancelButton::COkCancelButton(int type, const QSize &size, QWidget *parent)
    : QWidget(parent)
    , m_type(type)
    , m_pointer(this, Pointer::ClickOn::Release, Pointer::AfterRelease::Keep)
{
    setFixedSize(size);
    look::installPointerRule(this);
}

bool COkCancelButton::eventFilter(QObject *watched, QEvent *event)
{
    const bool result = QWidget::eventFilter(watched, event);
    if (m_pointer.handle(watched, event))
        emit signalClicked();
    return result;
}

void COkCancelButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    look::paintStyleSheet(this, painter);
    if (m_type != 0 && m_type != 1)
        return;
    look::setButtonRenderHints(painter);
    const bool confirm = m_type == 0;
    const look::StateColours &colours = confirm ? look::primaryColours() : look::secondaryColours();
    const int state = m_pointer.state();
    look::fillShape(painter, look::chamferedHexagon(rect(), m_chamfer), colours.fill[state]);
    look::drawCentredText(painter, rect(),
                          look::text(confirm ? KeltoLumra_OkCancelBtn_Btn_Confirm : KeltoLumra_OkCancelBtn_Btn_Cancel),
                          colours.text[state], m_fontSize);
}

#include "CommonWidget/COkCancelButton.h"

#include "CommonWidget/ButtonPaint.h"
#include "CommonWidget/WidgetLook.h"
#include "core/TranslationKeys.h"

#include <QEvent>
#include <QPainter>

namespace look = kelto::widgets::look;

COkCancelButton::COkCancelButton(int type, const QSize &size, QWidget *parent)
    : QWidget(parent)
    , m_type(type)
{
    setFixedSize(size);
    look::installPointerRule(this);
}

void COkCancelButton::setState(int state)
{
    m_state = state;
    update();
}

bool COkCancelButton::eventFilter(QObject *watched, QEvent *event)
{
    const bool result = QWidget::eventFilter(watched, event);
    if (watched != this)
        return result;
    switch (look::pointerEvent(event)) {
    case look::PointerEvent::Press:
        setState(2);
        break;
    case look::PointerEvent::Release:
        emit signalClicked();
        break;
    case look::PointerEvent::HoverEnter:
        setState(1);
        break;
    case look::PointerEvent::HoverLeave:
        setState(0);
        break;
    case look::PointerEvent::None:
        break;
    }
    return result;
}

void COkCancelButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    look::paintStyleSheet(this, painter);
    if (m_type != 0 && m_type != 1)
        return;
    look::setButtonRenderHints(painter);
    static const QColor confirmFills[3] = {QColor(look::kAccent), QColor(look::kPrimaryHover),
                                           QColor(look::kPrimaryPressed)};
    static const QColor cancelFills[3] = {look::white(25), look::white(76), QColor(look::kAccent)};
    static const QColor confirmTexts[3] = {look::white(), look::white(), look::white()};
    static const QColor cancelTexts[3] = {look::white(153), look::white(), look::white()};
    const bool confirm = m_type == 0;
    look::fillShape(painter, look::chamferedHexagon(rect(), m_chamfer),
                    confirm ? confirmFills[m_state] : cancelFills[m_state]);
    look::drawCentredText(painter, rect(),
                          look::text(confirm ? KeltoLumra_OkCancelBtn_Btn_Confirm : KeltoLumra_OkCancelBtn_Btn_Cancel),
                          confirm ? confirmTexts[m_state] : cancelTexts[m_state], m_fontSize);
}

#include "CommonWidget/CSubmitButton.h"

#include "CommonWidget/ButtonPaint.h"
#include "CommonWidget/WidgetLook.h"
#include "core/TranslationKeys.h"

#include <QEvent>
#include <QPainter>

namespace look = kelto::widgets::look;

namespace {
constexpr int kSubmitting = 3;
}

CSubmitButton::CSubmitButton(QWidget *parent)
    : QWidget(parent)
{
    setFixedSize(120, 36);
    look::installPointerRule(this);
}

void CSubmitButton::setState(int state)
{
    m_state = state;
    update();
}

void CSubmitButton::setDisabledState()
{
    setState(kSubmitting);
}

bool CSubmitButton::eventFilter(QObject *watched, QEvent *event)
{
    const bool result = QWidget::eventFilter(watched, event);
    if (watched != this || m_state == kSubmitting)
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

void CSubmitButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    look::paintStyleSheet(this, painter);
    look::setButtonRenderHints(painter);
    static const QColor fills[4] = {QColor(look::kAccent), QColor(look::kPrimaryHover),
                                    QColor(look::kPrimaryPressed), QColor(255, 85, 0, 102)};
    look::fillShape(painter, look::chamferedHexagon(rect(), m_chamfer), fills[m_state]);
    const bool submitting = m_state == kSubmitting;
    look::drawCentredText(painter, rect(),
                          look::text(submitting ? KeltoLumra_SubmitBtn_Btn_Submitting : KeltoLumra_SubmitBtn_Btn_Submit),
                          submitting ? look::white(102) : look::white(), m_fontSize);
}

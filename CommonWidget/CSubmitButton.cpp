#include "CommonWidget/CSubmitButton.h"

#include "CommonWidget/ButtonPaint.h"
#include "CommonWidget/WidgetLook.h"
#include "core/TranslationKeys.h"

#include <QPainter>

namespace look = kelto::widgets::look;
using Pointer = look::PointerCycle;

namespace {
constexpr int kSubmitting = 3;
}

CSubmitButton::CSubmitButton(QWidget *parent)
    : QWidget(parent)
    , m_pointer(this, Pointer::ClickOn::Release, Pointer::AfterRelease::Keep)
{
    setFixedSize(120, 36);
    look::installPointerRule(this);
}

void CSubmitButton::setDisabledState()
{
    m_pointer.setState(kSubmitting);
}

bool CSubmitButton::eventFilter(QObject *watched, QEvent *event)
{
    const bool result = QWidget::eventFilter(watched, event);
    if (m_pointer.state() != kSubmitting && m_pointer.handle(watched, event))
        emit signalClicked();
    return result;
}

void CSubmitButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    look::beginButtonPaint(this, painter);
    const bool submitting = m_pointer.state() == kSubmitting;
    const look::StateColours &colours = look::primaryColours();
    look::fillShape(painter, look::chamferedHexagon(rect(), m_chamfer),
                    submitting ? QColor(255, 85, 0, 102) : colours.fill[m_pointer.state()]);
    look::drawCentredText(painter, rect(),
                          look::text(submitting ? KeltoLumra_SubmitBtn_Btn_Submitting : KeltoLumra_SubmitBtn_Btn_Submit),
                          submitting ? look::white(102) : colours.text[m_pointer.state()], m_fontSize);
}

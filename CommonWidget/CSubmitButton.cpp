/*
 * Adds a fourth state to the three pointer states. Once setDisabledState has locked it, fill,
 * textColour and paintedText return their submitting values; for other states the two colours come
 * from ChamferedButton.
 */
#include "CommonWidget/CSubmitButton.h"

#include "CommonWidget/WidgetLook.h"
#include "core/TranslationKeys.h"

namespace look = kelto::widgets::look;

namespace {
constexpr int kSubmitting = 3; // after 0 normal, 1 hover, 2 pressed
}

CSubmitButton::CSubmitButton(QWidget *parent)
    : ChamferedButton({look::primaryColours(), 16}, ClickOn::Release, AfterRelease::Keep, parent)
{
    setFixedSize(120, 36);
}

void CSubmitButton::setDisabledState()
{
    pointer().lock(kSubmitting);
}

QColor CSubmitButton::fill(int state) const
{
    // An alpha of 102 out of 255 is 40 percent, used for the fill and the text alike so they fade
    // together.
    return state == kSubmitting ? QColor(255, 85, 0, 102) : ChamferedButton::fill(state);
}

QColor CSubmitButton::textColour(int state) const
{
    return state == kSubmitting ? look::white(102) : ChamferedButton::textColour(state);
}

QString CSubmitButton::paintedText() const
{
    return look::text(pointerState() == kSubmitting ? KeltoLumra_SubmitBtn_Btn_Submitting
                                                    : KeltoLumra_SubmitBtn_Btn_Submit);
}

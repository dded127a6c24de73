/*
 * Maps the type to a look once, at construction, and to a text whenever the base class asks for
 * it.
 */
#include "CommonWidget/COkCancelButton.h"

#include "CommonWidget/WidgetLook.h"
#include "core/TranslationKeys.h"

namespace look = kelto::widgets::look;
using kelto::widgets::ChamferedButton;

namespace {
constexpr int kConfirm = 0;
constexpr int kCancel = 1;

ChamferedButton::Look lookOf(int type)
{
    if (type == kConfirm)
        return {look::primaryColours(), 16};
    if (type == kCancel)
        return {look::secondaryColours(), 16};
    return {{}, 16, 0, ChamferedButton::Shape::None};
}
} // namespace

// The base class is built before m_type is set, so lookOf has to work from the constructor
// argument.
COkCancelButton::COkCancelButton(int type, const QSize &size, QWidget *parent)
    : ChamferedButton(lookOf(type), ClickOn::Release, AfterRelease::Keep, parent)
    , m_type(type)
{
    setFixedSize(size);
}

QString COkCancelButton::paintedText() const
{
    if (m_type == kConfirm)
        return look::text(KeltoLumra_OkCancelBtn_Btn_Confirm);
    if (m_type == kCancel)
        return look::text(KeltoLumra_OkCancelBtn_Btn_Cancel);
    // An empty text goes with Shape::None for the other types.
    return QString();
}

/*
 * Configures the painted button without a shape, so its fill colours stay default and only the
 * text colour follows the pointer state.
 */
#include "CommonWidget/CCommonButtonWidgetB.h"

#include "CommonWidget/WidgetLook.h"

namespace look = kelto::widgets::look;

CCommonButtonWidgetB::CCommonButtonWidgetB(const QSize &size, const QString &text, QWidget *parent)
    : ChamferedButton({{{}, {look::white(102), look::white(), QColor(look::kAccent)}},
                       size.width() <= 48 ? 12 : 14, 0, Shape::None},
                      ClickOn::Press, AfterRelease::Keep, parent, text)
{
    setFixedSize(size);
}

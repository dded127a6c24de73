#include "CommonWidget/CCommonButtonWidgetA.h"

#include "CommonWidget/WidgetLook.h"

namespace look = kelto::widgets::look;

CCommonButtonWidgetA::CCommonButtonWidgetA(const QSize &size, const QString &text, QWidget *parent)
    : ChamferedButton({{{look::white(25), look::white(76), QColor(255, 85, 0, 76)},
                        {look::white(153), look::white(), QColor(255, 85, 0, 255)}},
                       12, 6},
                      ClickOn::Press, AfterRelease::Keep, parent, text)
{
    setFixedSize(size);
}

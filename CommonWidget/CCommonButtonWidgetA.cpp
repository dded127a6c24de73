/*
 * Configures the chamfered painted button with white fills that turn orange when pressed, 12 px
 * text and a 6 px chamfer, has it click on press, and fixes it to the size passed in.
 */
#include "CommonWidget/CCommonButtonWidgetA.h"

#include "CommonWidget/WidgetLook.h"

namespace look = kelto::widgets::look;

namespace {
constexpr int kFontSize = 12;
constexpr int kChamfer = 6; // one less than the rest of the family
} // namespace

CCommonButtonWidgetA::CCommonButtonWidgetA(const QSize &size, const QString &text, QWidget *parent)
    : ChamferedButton({{{look::white(25), look::white(76), QColor(255, 85, 0, 76)},
                        {look::white(153), look::white(), QColor(255, 85, 0, 255)}},
                       kFontSize, kChamfer},
                      ClickOn::Press, AfterRelease::Keep, parent, text)
{
    setFixedSize(size);
}

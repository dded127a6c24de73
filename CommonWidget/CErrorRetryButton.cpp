#include "CommonWidget/CErrorRetryButton.h"

#include "CommonWidget/WidgetLook.h"

namespace look = kelto::widgets::look;
using Pointer = look::PointerCycle;

namespace {
const QString kClass = QStringLiteral("CErrorRetryButton");
}

CErrorRetryButton::CErrorRetryButton(QWidget *parent)
    // Pressed shows the hover image, and a click leaves it on until the hover leaves.
    : PointerButton(ClickOn::Release, AfterRelease::Keep, parent)
{
    pointer().setShow(look::StateSheets(
        this, look::selfImageSheet(kClass, "://resource/image/CommonWidget/ButtonWidget/error_retry_default_4x.png"),
        look::selfImageSheet(kClass, "://resource/image/CommonWidget/ButtonWidget/error_retry_hover_4x.png"),
        look::selfImageSheet(kClass, "://resource/image/CommonWidget/ButtonWidget/error_retry_hover_4x.png")));
    setFixedSize(77, 32);
    pointer().setState(Pointer::Normal);
    // A class-name sheet replaced before the first polish would keep
    // painting the first one; polished now, every later sheet applies.
    ensurePolished();
}

#include "CommonWidget/CErrorRetryButton.h"

#include "CommonWidget/WidgetLook.h"

namespace look = kelto::widgets::look;
using Pointer = look::PointerCycle;

namespace {
const QString kClass = QStringLiteral("CErrorRetryButton");
}

CErrorRetryButton::CErrorRetryButton(QWidget *parent)
    : QWidget(parent)
    // Pressed shows the hover image, and a click leaves it on until the hover leaves.
    , m_pointer(this, Pointer::ClickOn::Release, Pointer::AfterRelease::Keep,
                look::StateSheets(this,
                                  look::selfImageSheet(kClass, "://resource/image/CommonWidget/ButtonWidget/error_retry_default_4x.png"),
                                  look::selfImageSheet(kClass, "://resource/image/CommonWidget/ButtonWidget/error_retry_hover_4x.png"),
                                  look::selfImageSheet(kClass, "://resource/image/CommonWidget/ButtonWidget/error_retry_hover_4x.png")))
{
    setFixedSize(77, 32);
    look::installPointerRule(this);
    m_pointer.setState(Pointer::Normal);
    // A class-name sheet replaced before the first polish would keep
    // painting the first one; polished now, every later sheet applies.
    ensurePolished();
}

bool CErrorRetryButton::eventFilter(QObject *watched, QEvent *event)
{
    const bool result = QWidget::eventFilter(watched, event);
    if (m_pointer.handle(watched, event))
        emit signalClicked();
    return result;
}

void CErrorRetryButton::paintEvent(QPaintEvent *)
{
    look::paintStyleSheet(this);
}

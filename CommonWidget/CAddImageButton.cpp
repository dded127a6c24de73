#include "CommonWidget/CAddImageButton.h"

#include "CommonWidget/WidgetLook.h"

namespace look = kelto::widgets::look;

CAddImageButton::CAddImageButton(QWidget *parent)
    : QWidget(parent)
    , m_pointer(look::imageLabelCycle(this, QSize(60, 60),
                                      QStringLiteral("://resource/image/CommonWidget/ButtonWidget/addImageButton_default_4x.png"),
                                      QStringLiteral("://resource/image/CommonWidget/ButtonWidget/addImageButton_hover_4x.png"),
                                      QStringLiteral("://resource/image/CommonWidget/ButtonWidget/addImageButton_clicked_4x.png")))
{
    look::installPointerRule(this);
}

bool CAddImageButton::eventFilter(QObject *watched, QEvent *event)
{
    const bool result = QWidget::eventFilter(watched, event);
    if (m_pointer.handle(watched, event))
        emit signalClicked();
    return result;
}

void CAddImageButton::paintEvent(QPaintEvent *)
{
    look::paintStyleSheet(this);
}

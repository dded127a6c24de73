/*
 * Builds a 60 x 60 button whose three images are handed to the base class's pointer state as its
 * display; the base is told to click on release and go back to the normal look afterwards.
 */
#include "CommonWidget/CAddImageButton.h"

namespace look = kelto::widgets::look;

CAddImageButton::CAddImageButton(QWidget *parent)
    : PointerButton(ClickOn::Release, AfterRelease::Normal, parent)
{
    pointer().setShow(look::imageLabel(this, QSize(60, 60),
                                       QStringLiteral("://resource/image/CommonWidget/ButtonWidget/addImageButton_default_4x.png"),
                                       QStringLiteral("://resource/image/CommonWidget/ButtonWidget/addImageButton_hover_4x.png"),
                                       QStringLiteral("://resource/image/CommonWidget/ButtonWidget/addImageButton_clicked_4x.png")));
}

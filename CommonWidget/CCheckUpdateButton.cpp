/*
 * Builds a 20 x 20 icon button by giving the base class's pointer state a label with three images,
 * and asks for a click on release followed by the normal look.
 */
#include "CommonWidget/CCheckUpdateButton.h"

namespace look = kelto::widgets::look;

CCheckUpdateButton::CCheckUpdateButton(QWidget *parent)
    : PointerButton(ClickOn::Release, AfterRelease::Normal, parent)
{
    pointer().setShow(look::imageLabel(this, QSize(20, 20),
                                       QStringLiteral("://resource/image/SettingsPage/CCheckUpdateButton_default_4x.png"),
                                       QStringLiteral("://resource/image/SettingsPage/CCheckUpdateButton_hover_4x.png"),
                                       QStringLiteral("://resource/image/SettingsPage/CCheckUpdateButton_clicked_4x.png")));
}

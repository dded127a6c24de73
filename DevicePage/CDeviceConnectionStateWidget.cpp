/*
 * Shows an icon with a caption beside it, grey while disconnected and green while connected. The
 * constructor builds the disconnected look, which matches the initial flag; setConnected then
 * swaps both style sheets and the text together. Both paths end in layoutParts, because the widget
 * takes its fixed width from the caption, whose length depends on the state and the language.
 */
#include "DevicePage/CDeviceConnectionStateWidget.h"

#include "CommonWidget/WidgetLook.h"
#include "DevicePage/DevicePageText.h"
#include "core/TranslationKeys.h"

#include <QLabel>

using namespace kelto::devicepage;

CDeviceConnectionStateWidget::CDeviceConnectionStateWidget(QWidget *parent)
    : QWidget(parent)
    , disconnectedTextSheet(labelSheet(12, 400, "#A9A9A9"))
    , connectedTextSheet(labelSheet(12, 400, "#04E000"))
    , disconnectedIcon("QLabel{image: url(://resource/image/DevicePage/CDeviceConnectionStateWidget_icon_disconnected_4x.png);}")
    , connectedIcon("QLabel{image: url(://resource/image/DevicePage/CDeviceConnectionStateWidget_icon_connected_4x.png);}")
    , ownSheet("CDeviceConnectionStateWidget{border: none; background: transparent;}")
{
    setStyleSheet(ownSheet);
    iconLabel = new QLabel(this);
    iconLabel->setGeometry(0, 2, 24, 16);
    iconLabel->setStyleSheet(disconnectedIcon);
    textLabel = new QLabel(this);
    textLabel->setFixedHeight(20);
    textLabel->setStyleSheet(disconnectedTextSheet);
    textLabel->setText(translated(KeltoLumra_DeviceConnState_Label_Disconnected));
    layoutParts();
}

void CDeviceConnectionStateWidget::setConnected(bool connected)
{
    connectedState = connected;
    iconLabel->setStyleSheet(connected ? connectedIcon : disconnectedIcon);
    textLabel->setStyleSheet(connected ? connectedTextSheet : disconnectedTextSheet);
    textLabel->setText(translated(connected ? KeltoLumra_DeviceConnState_Label_Connected
                                    : KeltoLumra_DeviceConnState_Label_Disconnected));
    layoutParts();
}

QString CDeviceConnectionStateWidget::text() const
{
    return textLabel->text();
}

void CDeviceConnectionStateWidget::layoutParts()
{
    // The width comes from the current text and style sheet, so both must be set before this call.
    textLabel->adjustSize();
    textLabel->setFixedHeight(20);
    // Icon 24 plus gap 6 puts the text at x = 30; a caption 60 wide gives 24 + 60 + 6 = 90.
    setFixedSize(iconLabel->width() + textLabel->width() + 6, 20);
    iconLabel->move(0, 2);
    textLabel->move(30, 0);
}

void CDeviceConnectionStateWidget::paintEvent(QPaintEvent *)
{
    // A plain QWidget subclass does not draw its own style sheet background, so the helper has to
    // do it.
    kelto::widgets::look::paintStyleSheet(this);
}

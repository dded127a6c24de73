/*
 * Builds a device tile from stacked child widgets and switches it between normal, hover and
 * selected looks. The constructor lays out background, thumbnail, shortened name and a hidden
 * in-use tag from one catalogue row. The style setters change the background and name sheets
 * together with the selected and hovered flags, so flags and look stay in step. The tile does not
 * handle the mouse itself; its owner decides when to call them.
 */
#include "DevicePage/CDeviceItem.h"

#include "CommonWidget/CDeviceImageWidget.h"
#include "CommonWidget/WidgetLook.h"
#include "DevicePage/CInUseTip.h"
#include "DevicePage/DevicePageText.h"
#include "CommonWidget/PaintUtils.h"

#include <QFont>
#include <QLabel>

using kelto::devicepage::labelSheet;


CDeviceItem::CDeviceItem(const kelto::var::PluginInfo &row, QWidget *parent)
    : QWidget(parent)
    , info(row)
    , normalNameStyle(labelSheet(16, 440, "rgba(255,255,255,0.6)"))
    , hoverNameStyle(labelSheet(16, 440, "rgba(255,255,255,1)"))
    , selectedNameStyle(labelSheet(16, 440, "#FF5500"))
    , normalBackgroundStyle("QLabel{image: url(:/resource/image/DevicePage/DeviceScrollWidget/device_background_default.svg);}")
    , hoverBackgroundStyle("QLabel{image: url(:/resource/image/DevicePage/DeviceScrollWidget/device_background_hover.svg);}")
    , selectedBackgroundStyle("QLabel{image: url(:/resource/image/DevicePage/DeviceScrollWidget/device_background_selected.svg);}")
{
    setFixedSize(130, 160);
    backgroundLabel = new QLabel(this);
    backgroundLabel->setGeometry(0, 0, 130, 119);
    backgroundLabel->setStyleSheet(normalBackgroundStyle);
    // Created after the background and given the same rectangle, so it is stacked on top of it.
    imageWidget = new CDeviceImageWidget(QSize(130, 119), QRect(14, 9, 102, 101), info.thumbnailData, this);
    imageWidget->setGeometry(0, 0, 130, 119);
    nameLabel = new QLabel(this);
    nameLabel->setGeometry(0, 127, 130, 27);
    nameLabel->setAlignment(Qt::AlignCenter);
    nameLabel->setStyleSheet(normalNameStyle);
    // Elided in the font the label's sheet gives it, so the cut falls where the label ends.
    const QFont font = kelto::widgets::look::font(16, 440);
    // The cut is made at 130, the label's own width; the tooltip below still gives the full name.
    kelto::devicepage::setPlainText(nameLabel, kelto::widgets::elideText(font, 130, info.pluginName));
    // Escaped inside markup, so a name from the server is shown as it is written.
    nameLabel->setToolTip("<span>" + info.pluginName.toHtmlEscaped() + "</span>");
    // Created last so that it lies above the thumbnail it overlaps.
    inUseTip = new CInUseTip(this);
    inUseTip->move(78, 0);
    inUseTip->hide();
}

QString CDeviceItem::nameText() const
{
    return nameLabel->text();
}

void CDeviceItem::setInUse(bool value)
{
    inUse = value;
    inUseTip->setVisible(value);
}

void CDeviceItem::setSelectedStyle()
{
    selected = true;
    // Selected and hovered are never both true, since selection takes over from hover.
    hovered = false;
    backgroundLabel->setStyleSheet(selectedBackgroundStyle);
    nameLabel->setStyleSheet(selectedNameStyle);
}

// Clears the selection as well as the hover, so a caller that only wants to end a hover must check
// isSelected first.
void CDeviceItem::setNormalStyle()
{
    selected = false;
    hovered = false;
    backgroundLabel->setStyleSheet(normalBackgroundStyle);
    nameLabel->setStyleSheet(normalNameStyle);
}

void CDeviceItem::setHoverStyle()
{
    // A selected tile keeps its look while the pointer is over it.
    if (selected)
        return;
    hovered = true;
    backgroundLabel->setStyleSheet(hoverBackgroundStyle);
    nameLabel->setStyleSheet(hoverNameStyle);
}

void CDeviceItem::paintEvent(QPaintEvent *)
{
    kelto::widgets::look::paintStyleSheet(this);
}

/*
 * Declares a device tile that carries its own copy of the catalogue row and separate flags for
 * connection, use, selection and hover. Whoever owns the tile sets these flags; the tile does not
 * work them out.
 */
#pragma once

#include "DevicePage/devices/PluginInfo.h"

#include <QWidget>

class QLabel;
class CDeviceImageWidget;
class CInUseTip;

// One device tile of the device list: thumbnail, name and the in-use tag.
// Painted by its style sheet only.
class CDeviceItem : public QWidget
{
    Q_OBJECT
public:
    explicit CDeviceItem(const kelto::var::PluginInfo &info, QWidget *parent = nullptr);

    QString uid() const { return info.pluginUID; }
    // Stores the flag without changing the look; the list reads it back when it announces a
    // selection.
    void setConnected(bool connected) { this->connected = connected; }
    bool isConnected() const { return connected; }
    void setInUse(bool inUse);
    bool isInUse() const { return inUse; }
    bool isSelected() const { return selected; }
    bool isHovered() const { return hovered; }
    // Gives the text on the label, which may be shortened and so differ from the row's name.
    QString nameText() const;

    void setSelectedStyle();
    void setNormalStyle();
    void setHoverStyle();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    kelto::var::PluginInfo info;
    bool connected = false;
    bool inUse = false;
    bool selected = false;
    bool hovered = false;
    QString normalNameStyle;
    QString hoverNameStyle;
    QString selectedNameStyle;
    QString normalBackgroundStyle;
    QString hoverBackgroundStyle;
    QString selectedBackgroundStyle;
    QLabel *backgroundLabel = nullptr;
    CDeviceImageWidget *imageWidget = nullptr;
    QLabel *nameLabel = nullptr;
    CInUseTip *inUseTip = nullptr;
};

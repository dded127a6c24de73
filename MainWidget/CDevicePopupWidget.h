#pragma once

#include "DevicePage/devices/PluginInfo.h"

#include <QList>
#include <QString>
#include <QWidget>

class CDeviceImageWidget;
class QLabel;

// One row of the device popup: a connected device, or (with an empty record)
// the row that leads to the device list.
class CDevicePopupItem : public QWidget
{
    Q_OBJECT
public:
    explicit CDevicePopupItem(QWidget *parent = nullptr);
    void setPluginInfo(const kelto::var::PluginInfo &info);
    kelto::var::PluginInfo pluginInfo() const { return m_info; }
    bool isSelected() const { return m_selected; }
    void setSelectedLook();
    void setNormalLook();
    void setHoverLook();

    QLabel *nameLabel() const { return m_name; }
    CDeviceImageWidget *imageWidget() const { return m_image; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void setLook(const QString &backgroundSheet, const QString &colour);
    bool isDeviceListRow() const { return m_info.pluginUID.isEmpty(); }

    QLabel *m_background = nullptr;
    CDeviceImageWidget *m_image = nullptr;
    QLabel *m_name = nullptr;
    kelto::var::PluginInfo m_info;
    bool m_selected = false;
};

// The list beside the Device button while devices are connected: one row per
// device (the one in use selected) and, under a line, the device-list row.
// A press on a row emits its uid, empty for the device-list row.
class CDevicePopupWidget : public QWidget
{
    Q_OBJECT
public:
    explicit CDevicePopupWidget(QWidget *parent = nullptr);
    void setDeviceList(const QList<kelto::var::PluginInfo> &devices, const QString &usingUid);

    static int heightFor(int deviceCount) { return 48 * deviceCount + 88; }
    CDevicePopupItem *deviceListRow() const { return m_deviceListRow; }
    QList<CDevicePopupItem *> deviceRows() const { return m_rows; }

signals:
    void signalItemClicked(QString uid);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    CDevicePopupItem *m_deviceListRow = nullptr;
    QList<CDevicePopupItem *> m_rows;
};

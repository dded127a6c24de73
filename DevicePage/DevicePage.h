#pragma once

#include "DevicePage/devices/DeviceCatalogue.h"
#include "DevicePage/devices/PluginInfo.h"

#include <QPointer>
#include <QWidget>

class CDeviceWidget;

// The device page: shows the supported-device catalogue (DeviceCatalogue
// fetches, filters and caches it), hosts a plug-in's connection guide and
// answers the main window's questions about connected and in-use devices.
class DevicePage : public QWidget
{
    Q_OBJECT
public:
    explicit DevicePage(QWidget *parent = nullptr);

    QString guideUid() const;
    bool isGuideVisible() const;
    QList<kelto::var::PluginInfo> connectedPluginInfoList() const;
    QString usingUid() const;
    void setUsing(const QString &uid);

    CDeviceWidget *body() const { return deviceWidget; }
    DeviceCatalogue *catalogue() const { return m_catalogue; }

signals:
    // state: a DeviceCatalogue::ShowState
    void signalShowUI(int state, kelto::var::PluginCache cache);

public slots:
    void slotOnRefresh(int type);
    void slotOnShowConnectionGuideWidget(QString uid);
    void slotOnConnectionGuideWidgetClose();

private:
    CDeviceWidget *deviceWidget = nullptr;
    DeviceCatalogue *m_catalogue = nullptr;
    QPointer<QWidget> guideWidget;
    QString guideUidValue;
};

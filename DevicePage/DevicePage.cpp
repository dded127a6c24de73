/*
 * Joins the catalogue, the device widget and a plug-in's connection guide on one fixed-size page.
 * Catalogue changes are forwarded through signalShowUI to the device widget, whose refresh
 * requests and guide requests come back to this page. The guide and the device widget cover the
 * same area and take turns: opening a guide hides the list, closing it brings the list back.
 */
#include "DevicePage/DevicePage.h"

#include "DevicePage/CDeviceRefreshWidget.h"
#include "DevicePage/CDeviceWidget.h"
#include "DevicePage/DevicePageText.h"
#include "DevicePage/devices/PluginManager.h"
#include "common/DevicePluginInterface.h"

#include <QDebug>

using kelto::var::PluginInfo;

DevicePage::DevicePage(QWidget *parent)
    : QWidget(parent)
{
    setObjectName("DevicePage");
    resize(1210, 752);
    setFixedSize(1210, 752);
    m_catalogue = new DeviceCatalogue(this);
    deviceWidget = new CDeviceWidget(this);
    deviceWidget->setGeometry(0, 0, 1210, 752);
    deviceWidget->show();

    connect(this, &DevicePage::signalShowUI, deviceWidget, &CDeviceWidget::slotOnShowUI);
    connect(deviceWidget, &CDeviceWidget::signalRefresh, this, &DevicePage::slotOnRefresh);
    connect(m_catalogue, &DeviceCatalogue::catalogueChanged, this, &DevicePage::signalShowUI);
    connect(deviceWidget, &CDeviceWidget::signalGetOriginalImageReplySuccess, m_catalogue,
            &DeviceCatalogue::slotOnGetOriginalImageReplySuccess);
    connect(deviceWidget, &CDeviceWidget::signalShowConnectionGuideWidget, this,
            &DevicePage::slotOnShowConnectionGuideWidget);
    // Comes after the connections, so the first answer finds its listeners in place.
    m_catalogue->fetch();
}

void DevicePage::slotOnRefresh(int type)
{
    // Just these two refresh types reload the catalogue; other values are ignored.
    if (type != CDeviceRefreshWidget::Panel && type != CDeviceRefreshWidget::Badge)
        return;
    m_catalogue->refresh();
}

void DevicePage::slotOnShowConnectionGuideWidget(QString uid)
{
    // Stored before the plug-in is known to work; guideUid() gives it out only while a guide is
    // visible.
    guideUidValue = uid;
    deviceWidget->connectPlugin(uid); // a plug-in loaded earlier is used as it is
    // The cast gives null for a missing object or one without the interface, and the device list
    // then stays on screen.
    auto *plugin = qobject_cast<DevicePluginInterface *>(PluginManager::instance()->pluginInstance(uid));
    if (!plugin)
        return;
    QWidget *guide = plugin->getConnectionGuideWidget();
    if (!guide)
        return; // a plug-in that breaks its contract shows nothing; the list stays
    guideWidget = guide;
    // The page becomes the guide's parent and so its owner. Since setParent also hides a widget,
    // show() must come after it.
    guide->setParent(this);
    guide->setGeometry(0, 0, 1210, 752);
    // The guide is known here just as a QWidget, so its signal is looked up by name at run time.
    // The unique connection keeps the close slot from running twice per signal when a plug-in
    // hands out the same widget again.
    connect(guide, SIGNAL(signalClose()), this, SLOT(slotOnConnectionGuideWidgetClose()),
            Qt::UniqueConnection);
    guide->show();
    deviceWidget->hide();
}

// Hides the guide without deleting it; it remains a child of the page. The guide may already be
// gone, in which case the QPointer is null and just the list is restored.
void DevicePage::slotOnConnectionGuideWidgetClose()
{
    qDebug() << "DevicePage::slotOnConnectionGuideWidgetClose";
    if (guideWidget) {
        guideWidget->hide();
        guideWidget = nullptr;
    }
    guideUidValue.clear();
    deviceWidget->show();
}

QString DevicePage::guideUid() const
{
    return isGuideVisible() ? guideUidValue : QString();
}

bool DevicePage::isGuideVisible() const
{
    // Visible on screen: a guide left open behind another page, or in a
    // window sent to the tray, does not count.
    return guideWidget && guideWidget->isVisible();
}

QList<PluginInfo> DevicePage::connectedPluginInfoList() const
{
    return deviceWidget->connectedPluginInfoList();
}

QString DevicePage::usingUid() const
{
    return deviceWidget->usingUid();
}

void DevicePage::setUsing(const QString &uid)
{
    deviceWidget->setUsing(uid);
}

/*
 * Keeps a pair of widgets per plug-in uid and moves them into the two containers. showPlugin runs
 * attachPlugin, which runs ensurePluginWidgets to ask the plug-in for whatever is still absent;
 * then the attached widgets are hidden and the wanted pair is shown. Widgets are held by QPointer,
 * so one destroyed elsewhere reads as null and is requested again.
 */
#include "DevicePage/PluginUIManager.h"

#include "DevicePage/devices/PluginManager.h"
#include "common/DevicePluginInterface.h"

PluginUIManager::PluginUIManager(QWidget *mainContainer, QWidget *sideBarContainer, QObject *parent)
    : QObject(parent)
    , mainContainer(mainContainer)
    , sideBarContainer(sideBarContainer)
{
}

void PluginUIManager::ensurePluginWidgets(const QString &uid)
{
    // The lookup creates an empty record. It is removed again when there is no plug-in, because
    // callers take a uid without a record as nothing to show.
    PluginWidgets &record = pluginWidgets[uid];
    if (record.mainWidget && record.sideBarWidget)
        return;
    auto *plugin = qobject_cast<DevicePluginInterface *>(PluginManager::instance()->pluginInstance(uid));
    if (!plugin) {
        pluginWidgets.remove(uid);
        return;
    }
    if (!record.mainWidget)
        record.mainWidget = plugin->getMainWidget();
    if (record.sideBarWidget)
        return;
    record.sideBarWidget = plugin->getSideBarWidget();
}

// Reparents, sizes to the container's present rectangle and leaves the widget hidden. The contains
// check keeps a widget attached repeatedly from being listed twice.
void PluginUIManager::place(QWidget *widget, QWidget *container, QList<QPointer<QWidget>> &attached)
{
    if (!widget || !container)
        return;
    widget->setParent(container);
    widget->setGeometry(container->rect());
    widget->hide();
    if (!attached.contains(widget))
        attached.append(widget);
}

void PluginUIManager::attachPlugin(const QString &uid)
{
    if (uid.isEmpty())
        return;
    ensurePluginWidgets(uid);
    const auto it = pluginWidgets.constFind(uid);
    if (it == pluginWidgets.constEnd())
        return;
    // Drops the entries of destroyed widgets, which compare equal to a null QPointer.
    attachedMainWidgets.removeAll(QPointer<QWidget>());
    attachedSideBarWidgets.removeAll(QPointer<QWidget>());
    place(it->mainWidget, mainContainer, attachedMainWidgets);
    place(it->sideBarWidget, sideBarContainer, attachedSideBarWidgets);
}

void PluginUIManager::showPlugin(const QString &uid)
{
    if (uid.isEmpty() || uid == currentUid)
        return;
    attachPlugin(uid);
    const auto it = pluginWidgets.constFind(uid);
    if (it == pluginWidgets.constEnd())
        return;
    // Hides the attached pages, the new one included, before showing one, so two never stay
    // visible together.
    for (const QPointer<QWidget> &w : qAsConst(attachedMainWidgets)) {
        if (w)
            w->hide();
    }
    if (it->mainWidget)
        it->mainWidget->show();
    for (const QPointer<QWidget> &w : qAsConst(attachedSideBarWidgets)) {
        if (w)
            w->hide();
    }
    if (it->sideBarWidget)
        it->sideBarWidget->show();
    currentUid = uid;
}

void PluginUIManager::hidePlugin(const QString &uid)
{
    if (uid.isEmpty())
        return;
    const auto it = pluginWidgets.constFind(uid);
    if (it == pluginWidgets.constEnd())
        return;
    if (it->mainWidget)
        it->mainWidget->hide();
    if (it->sideBarWidget)
        it->sideBarWidget->hide();
    // Clearing matters: showPlugin returns early for the current uid and could not show this pair
    // again.
    if (uid == currentUid)
        currentUid.clear();
}

void PluginUIManager::hideCurrentPlugin()
{
    // Here uid refers to currentUid itself, so hidePlugin must clear it as its last step. With
    // nothing shown, the empty uid makes this a no-op.
    hidePlugin(currentUid);
}

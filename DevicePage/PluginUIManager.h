#pragma once

#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

// Places the page and side-bar widgets of loaded device plug-ins into the
// main window's two containers and shows the pair of one plug-in at a time.
// It does not switch the main window's page stack. GUI thread only.
class PluginUIManager : public QObject
{
    Q_OBJECT
public:
    PluginUIManager(QWidget *mainContainer, QWidget *sideBarContainer, QObject *parent = nullptr);

    void ensurePluginWidgets(const QString &uid);
    void attachPlugin(const QString &uid);
    void showPlugin(const QString &uid);
    void hidePlugin(const QString &uid);
    void hideCurrentPlugin();

    QString currentPluginUid() const { return currentUid; }

private:
    struct PluginWidgets
    {
        QPointer<QWidget> mainWidget;
        QPointer<QWidget> sideBarWidget;
    };
    static void place(QWidget *widget, QWidget *container, QList<QPointer<QWidget>> &attached);

    QMap<QString, PluginWidgets> pluginWidgets;
    QString currentUid;
    QWidget *mainContainer = nullptr;
    QWidget *sideBarContainer = nullptr;
    QList<QPointer<QWidget>> attachedMainWidgets;
    QList<QPointer<QWidget>> attachedSideBarWidgets;
};

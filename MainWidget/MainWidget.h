#pragma once

#include "core/SoftwareUpdateInfo.h"

#include <QMap>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

class CDevicePopupWidget;
class CLeftSideBar;
class CTitleBar;
class DevicePage;
class PluginUIManager;
class QMenu;
class QStackedWidget;
class QSystemTrayIcon;
namespace kelto::mainwidget {
class WakeUpServer;
}
namespace kelto::widgets {
class CDpiPixmapWidget;
}

// The main window: frameless, fixed 1298 x 800, with the title bar, the left
// navigation bar, the stack of six pages at fixed indices, a background that
// follows the page, the device popup beside the left bar, the tray icon and
// the wake-up server that a second start of the program talks to. It owns
// the navigation between the pages and the page of the device plug-in in use.
class MainWidget : public QWidget
{
    Q_OBJECT
public:
    // Stack indices; other parts of the program name pages by these numbers.
    enum Page {
        HomePageIndex = 0,
        DevicePageIndex = 1,
        GamePageIndex = 2,
        TutorialPageIndex = 3,
        SettingsPageIndex = 4,
        PluginPageIndex = 5, // the page of the device plug-in in use
    };

    explicit MainWidget(QWidget *parent = nullptr);
    ~MainWidget() override;

    // Hides the window; the tray icon stays and says so in a balloon. Where
    // the desktop has no tray the window is minimised instead: a hidden
    // window without a tray icon would have no way back.
    void hideToTray();
    void restoreWindow();
    void setBackground(int index);

    bool isWakeUpServerListening() const;
    QSystemTrayIcon *trayIcon() const { return m_trayIcon; }
    QStackedWidget *pageStack() const { return m_stack; }
    QWidget *page(int index) const;
    DevicePage *devicePage() const { return m_devicePage; }
    PluginUIManager *pluginUiManager() const { return m_pluginUi; }
    CTitleBar *titleBar() const { return m_titleBar; }
    CLeftSideBar *leftSideBar() const { return m_leftSideBar; }
    CDevicePopupWidget *devicePopup() const { return m_devicePopup; }
    QWidget *sideStrip() const { return m_sideStrip; }
    int backgroundIndex() const { return m_backgroundIndex; }
    QString backgroundPath() const;
    QWidget *updateWindow() const { return m_updateWindow; }

    // The update window for a non-empty update map, parented to the window
    // and placed by it; null opens none.
    using UpdateWindowFactory =
        std::function<QWidget *(QWidget *parent, const QMap<QString, SoftwareUpdateInfo> &updates)>;
    void setUpdateWindowFactoryForTesting(UpdateWindowFactory factory) { m_updateWindowFactory = factory; }
    // Test seam: whether the desktop offers a system tray (-1: ask Qt).
    static void setSystemTrayAvailableForTesting(int available);
    static bool isSystemTrayAvailable();
    // Test seam: what ends the program on a close (null: QCoreApplication::quit).
    static void setQuitFunctionForTesting(std::function<void()> quit);

public slots:
    void slotOnDevicePopupWidgetClicked(QString uid);
    void slotOnLeftSideBarClicked(int index);
    void slotOnDeviceCardWidgetClicked(QString uid);
    void slotOnStartUsing(QString uid);
    void slotOnPluginConnected(QString uid, bool connected);
    void slotOnSendCommonMsg(int code);
    void slotOnMinimizeWindow();
    void slotOnCloseWindow();
    void slotOnShowSoftwareUpdateWindow(QMap<QString, SoftwareUpdateInfo> updates);
    void slotOnClosePopup(QPoint pos);
    // The display layout changed: the next show centres the window.
    void slotOnDisplayChanged();

protected:
    void closeEvent(QCloseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    // One creation function per stack page, called in index order.
    QWidget *createHomePage();
    QWidget *createDevicePage();
    QWidget *createGamePage();
    QWidget *createTutorialPage();
    QWidget *createSettingsPage();
    static QWidget *createUpdateWindow(QWidget *parent, const QMap<QString, SoftwareUpdateInfo> &updates);

    void createPages();
    void createTrayIcon();
    void startWakeUpServer();
    void onNewLocalConnection();
    void showTrayBalloon();
    bool closesToTray() const;
    void showPage(int index, int background);
    void showDevicePopup();
    void refreshDevicePopup();
    void hideDevicePopup();
    void startUsingOnHomePage(const QString &uid);
    void fixOffScreenPosition();
    void centerOnPrimaryScreen();

    CTitleBar *m_titleBar = nullptr;
    CLeftSideBar *m_leftSideBar = nullptr;
    QStackedWidget *m_stack = nullptr;
    QWidget *m_homePage = nullptr;
    DevicePage *m_devicePage = nullptr;
    QWidget *m_pluginContainer = nullptr;
    QWidget *m_sideStrip = nullptr;
    PluginUIManager *m_pluginUi = nullptr;
    CDevicePopupWidget *m_devicePopup = nullptr;
    kelto::widgets::CDpiPixmapWidget *m_background = nullptr;
    int m_backgroundIndex = 0;
    QSystemTrayIcon *m_trayIcon = nullptr;
    QMenu *m_trayMenu = nullptr;
    kelto::mainwidget::WakeUpServer *m_server = nullptr;
    QPointer<QWidget> m_updateWindow;
    UpdateWindowFactory m_updateWindowFactory = &MainWidget::createUpdateWindow;
    bool m_needForceCenterAfterRestore = false;
};

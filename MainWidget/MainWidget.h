#pragma once

#include <QWidget>

class DevicePage;
class PluginUIManager;
class QMenu;
class QStackedWidget;
class QSystemTrayIcon;
namespace kelto::mainwidget {
class WakeUpServer;
}

// The main window: frameless, fixed 1298 x 800, with the tray icon and the
// wake-up server that a second start of the program talks to. Its page stack
// holds the pages built so far: the device page and the container of the
// device plug-in in use.
class MainWidget : public QWidget
{
    Q_OBJECT
public:
    explicit MainWidget(QWidget *parent = nullptr);
    ~MainWidget() override;

    // Hides the window; the tray icon stays and says so in a balloon.
    void hideToTray();

    bool isWakeUpServerListening() const;
    QSystemTrayIcon *trayIcon() const { return m_trayIcon; }

    // Stack pages that exist so far.
    enum Page { DevicePageIndex = 0, PluginPageIndex = 1 };
    QStackedWidget *pageStack() const { return m_stack; }
    DevicePage *devicePage() const { return m_devicePage; }
    PluginUIManager *pluginUiManager() const { return m_pluginUi; }

public slots:
    void slotOnStartUsing(QString uid);
    void slotOnPluginConnected(QString uid, bool connected);

protected:
    void closeEvent(QCloseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void createPages();
    void createTrayIcon();
    void startWakeUpServer();
    void onNewLocalConnection();
    void restoreWindow();
    void showTrayBalloon();

    QStackedWidget *m_stack = nullptr;
    DevicePage *m_devicePage = nullptr;
    QWidget *m_pluginContainer = nullptr;
    QWidget *m_sideStrip = nullptr;
    PluginUIManager *m_pluginUi = nullptr;
    QSystemTrayIcon *m_trayIcon = nullptr;
    QMenu *m_trayMenu = nullptr;
    kelto::mainwidget::WakeUpServer *m_server = nullptr;
};

#pragma once

#include <QWidget>

class QLocalServer;
class QMenu;
class QSystemTrayIcon;

// The main window: frameless, fixed 1298 x 800, with the tray icon and the
// wake-up server that a second start of the program talks to. Its pages
// arrive with the page subsystems; until then it is an empty frame.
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

protected:
    void closeEvent(QCloseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void createTrayIcon();
    void startWakeUpServer();
    void onNewLocalConnection();
    void restoreWindow();
    void showTrayBalloon();

    QSystemTrayIcon *m_trayIcon = nullptr;
    QMenu *m_trayMenu = nullptr;
    QLocalServer *m_server = nullptr;
};

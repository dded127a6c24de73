#include "MainWidget/MainWidget.h"

#include "MainWidget/WakeUpChannel.h"
#include "core/ConfigManager.h"
#include "core/GlobalI18n.h"
#include "core/SignalRelay.h"
#include "core/SoftwareUpdateManager.h"
#include "core/TranslationKeys.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QIcon>
#include <QLocalServer>
#include <QLocalSocket>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QSystemTrayIcon>
#include <QTimer>

#include <spdlog/spdlog.h>

namespace {
constexpr int kWindowWidth = 1298;
constexpr int kWindowHeight = 800;
constexpr int kBalloonMs = 2000;
constexpr int kSecondRaiseDelayMs = 120;
const char kAppIcon[] = ":/resource/icon/appicon.ico";
const char kAppTitle[] = "Kelto Lumra";
const QColor kBackground(0x16, 0x17, 0x1b);

QString translate(const QString &key)
{
    return GlobalI18n::instance()->tr(key);
}
} // namespace

MainWidget::MainWidget(QWidget *parent)
    : QWidget(parent)
{
    setObjectName("MainWidget");
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    setFixedSize(kWindowWidth, kWindowHeight);
    setAttribute(Qt::WA_Hover);

    createTrayIcon();

    // The settings page's update block hears the update check through the hub.
    connect(SoftwareUpdateManager::instance(),
            SIGNAL(signalSoftwareUpdateInfo(QMap<QString, SoftwareUpdateInfo>)),
            SignalRelay::instance(), SIGNAL(signalSoftwareUpdateInfo(QMap<QString, SoftwareUpdateInfo>)),
            Qt::UniqueConnection);

    startWakeUpServer();
}

MainWidget::~MainWidget()
{
    // Both ends outlive the window; a later window must not forward twice.
    disconnect(SoftwareUpdateManager::instance(),
               SIGNAL(signalSoftwareUpdateInfo(QMap<QString, SoftwareUpdateInfo>)),
               SignalRelay::instance(), SIGNAL(signalSoftwareUpdateInfo(QMap<QString, SoftwareUpdateInfo>)));
}

void MainWidget::createTrayIcon()
{
    m_trayIcon = new QSystemTrayIcon(QIcon(kAppIcon), this);
    m_trayIcon->setToolTip(kAppTitle);
    m_trayMenu = new QMenu(this);
    m_trayMenu->addAction(translate(KeltoLumra_SystemTrayIcon_OpenMainWindow), this,
                          &MainWidget::restoreWindow);
    m_trayMenu->addSeparator();
    m_trayMenu->addAction(translate(KeltoLumra_SystemTrayIcon_Exit), qApp, &QCoreApplication::quit);
    m_trayIcon->setContextMenu(m_trayMenu);
    connect(m_trayIcon, &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason reason) {
                if (reason == QSystemTrayIcon::Trigger)
                    restoreWindow();
            });
    m_trayIcon->show();
}

void MainWidget::startWakeUpServer()
{
    const QString name = kelto::mainwidget::singleInstanceServerPath();
    QLocalServer::removeServer(name);
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(name)) {
        spdlog::error("[MainWidget] IPC本地Socket启动失败：{}", m_server->errorString().toStdString());
        return;
    }
    connect(m_server, &QLocalServer::newConnection, this, &MainWidget::onNewLocalConnection);
    spdlog::info("[MainWidget] IPC本地Socket唤醒服务启动成功");
}

bool MainWidget::isWakeUpServerListening() const
{
    return m_server && m_server->isListening();
}

void MainWidget::onNewLocalConnection()
{
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            if (socket->readAll().contains(kelto::mainwidget::kWakeUpMessage)) {
                spdlog::info("[MainWidget] IPC收到跨进程唤醒指令");
                restoreWindow();
            }
            // Only the first read counts.
            socket->disconnect(this);
            socket->deleteLater();
        });
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    }
}

void MainWidget::restoreWindow()
{
    if (isHidden())
        show();
    setWindowState(Qt::WindowNoState);
    showNormal();
    raise();
    activateWindow();
    // Some window managers ignore the first raise of a window just mapped.
    QTimer::singleShot(kSecondRaiseDelayMs, this, [this] {
        raise();
        activateWindow();
    });
}

void MainWidget::showTrayBalloon()
{
    m_trayIcon->setVisible(true);
    m_trayIcon->showMessage(kAppTitle, translate(KeltoLumra_MainWidget_Hint_ToTrayTip),
                            QSystemTrayIcon::Information, kBalloonMs);
}

void MainWidget::hideToTray()
{
    hide();
    if (m_trayIcon)
        showTrayBalloon();
}

void MainWidget::closeEvent(QCloseEvent *event)
{
    const bool toTray = ConfigManager::instance()
                            ->value("AppSettingInfo", "SystemOption/isCloseToTrayIcon", false)
                            .toBool();
    if (toTray) {
        event->ignore();
        hideToTray();
        return;
    }
    event->accept();
    QCoreApplication::quit();
}

void MainWidget::mousePressEvent(QMouseEvent *event)
{
    emit SignalRelay::instance()->signalClosePopup(event->pos());
    QWidget::mousePressEvent(event);
}

void MainWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), kBackground);
}

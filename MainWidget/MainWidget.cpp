#include "MainWidget/MainWidget.h"

#include "MainWidget/WakeUpChannel.h"
#include "DevicePage/DevicePage.h"
#include "DevicePage/PluginUIManager.h"
#include "core/AppConstants.h"
#include "core/ConfigManager.h"
#include "core/GlobalI18n.h"
#include "core/SettingsNames.h"
#include "core/SignalRelay.h"
#include "core/SoftwareUpdateManager.h"
#include "core/TranslationKeys.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QIcon>
#include <QLocalSocket>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QStackedWidget>
#include <QSystemTrayIcon>
#include <QTimer>

#include <spdlog/spdlog.h>

namespace {
constexpr int kWindowWidth = 1298;
constexpr int kWindowHeight = 800;
constexpr int kBalloonMs = 2000;
constexpr int kSecondRaiseDelayMs = 120;
const QRect kStackGeometry(88, 48, 1210, 752);
const QSize kPluginPageSize(1210, 752);
// The plug-in's side-bar widget sits in the left bar's strip, 183 px below
// the bar's top (the bar starts under the 48 px title bar).
const QRect kSideStripGeometry(0, 48 + 183, 88, 174);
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

    createPages();
    createTrayIcon();

    // The hub's connections are name-based, like every other one to or from it.
    connect(SignalRelay::instance(), SIGNAL(signalStartUsing(QString)), this, SLOT(slotOnStartUsing(QString)));
    connect(SignalRelay::instance(), SIGNAL(signalPluginConnected(QString, bool)), this,
            SLOT(slotOnPluginConnected(QString, bool)));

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

void MainWidget::createPages()
{
    m_stack = new QStackedWidget(this);
    m_stack->setObjectName("stackedWidget");
    m_stack->setGeometry(kStackGeometry);
    m_devicePage = new DevicePage(this);
    m_pluginContainer = new QWidget(this);
    m_pluginContainer->setFixedSize(kPluginPageSize);
    m_pluginContainer->setStyleSheet(AppConstants::kTransparentWidgetStyle);
    m_sideStrip = new QWidget(this);
    m_sideStrip->setGeometry(kSideStripGeometry);
    m_sideStrip->setStyleSheet(AppConstants::kTransparentWidgetStyle);
    m_pluginUi = new PluginUIManager(m_pluginContainer, m_sideStrip, this);
    m_stack->addWidget(m_devicePage);
    m_stack->addWidget(m_pluginContainer);
    m_stack->setCurrentIndex(DevicePageIndex);
    m_stack->lower();
}

void MainWidget::slotOnStartUsing(QString uid)
{
    spdlog::info("[MainWidget::slotOnStartUsing] 使用插件, pluginUID={}", uid.toStdString());
    m_pluginUi->showPlugin(uid);
    m_stack->setCurrentIndex(PluginPageIndex);
    spdlog::info("[MainWidget::slotOnStartUsing] 插件启动流程完成");
}

void MainWidget::slotOnPluginConnected(QString uid, bool connected)
{
    spdlog::info("[MainWidget::slotOnPluginConnected] 插件状态变更 uid={}, connected={}", uid.toStdString(),
                 connected);
    if (connected) {
        if (m_devicePage->isGuideVisible() && m_devicePage->guideUid() == uid) {
            m_devicePage->slotOnConnectionGuideWidgetClose();
            // After the current event, so the guide has gone before the page shows.
            QTimer::singleShot(0, this, [this, uid] { slotOnStartUsing(uid); });
            m_devicePage->setUsing(uid);
        }
        m_pluginUi->attachPlugin(uid);
        return;
    }
    if (uid == m_pluginUi->currentPluginUid())
        m_stack->setCurrentIndex(DevicePageIndex);
    m_pluginUi->hidePlugin(uid);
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
    // Publishing the new socket replaces any stale one of an ended instance.
    m_server = new kelto::mainwidget::WakeUpServer(this);
    if (!m_server->listen(kelto::mainwidget::singleInstanceServerPath())) {
        spdlog::error("[MainWidget] IPC本地Socket启动失败：{}", m_server->errorString().toStdString());
        return;
    }
    connect(m_server, &kelto::mainwidget::WakeUpServer::newConnection, this, &MainWidget::onNewLocalConnection);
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
                            ->value(kelto::settings::kAppSettingInfo, "SystemOption/isCloseToTrayIcon", false)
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

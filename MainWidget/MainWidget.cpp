/*
 * Assembles the main window from title bar, left bar and a stack of pages, and decides which page,
 * background and popup is visible. Requests arrive as signals from the two bars, the device popup
 * and SignalRelay; most end in showPage(), with PluginUIManager told to show or hide a plugin
 * alongside. The device page is the source for which devices are connected and which is in use.
 * Closing either hides the window to the tray or quits, and the tray icon or a message on the
 * local socket brings it back. Each show is followed by a delayed check that the window is still
 * on a screen.
 */
#include "MainWidget/MainWidget.h"

#include "MainWidget/CDevicePopupWidget.h"
#include "MainWidget/CLeftSideBar.h"
#include "MainWidget/CTitleBar.h"
#include "MainWidget/ScreenChangeWatch.h"
#include "MainWidget/WakeUpChannel.h"
#include "DevicePage/DevicePage.h"
#include "DevicePage/PluginUIManager.h"
#include "GamePage/GamePage.h"
#include "HomePage/HomePage.h"
#include "SettingsPage/CTopBlurWindow.h"
#include "SettingsPage/SettingsPage.h"
#include "TutorialPage/TutorialPage.h"
#include "common/CDpiPixmapWidget.h"
#include "core/AppConstants.h"
#include "core/ConfigManager.h"
#include "core/GlobalI18n.h"
#include "core/SettingsNames.h"
#include "core/SignalRelay.h"
#include "core/SoftwareUpdateManager.h"
#include "core/TranslationKeys.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QIcon>
#include <QLocalSocket>
#include <QMenu>
#include <QMouseEvent>
#include <QScreen>
#include <QStackedWidget>
#include <QSystemTrayIcon>
#include <QTimer>

#include <spdlog/spdlog.h>

namespace {
constexpr int kWindowWidth = 1298;
constexpr int kWindowHeight = 800;
constexpr int kBalloonMs = 2000;
constexpr int kSecondRaiseDelayMs = 120;
constexpr int kOffScreenFixDelayMs = 150;
constexpr int kOpenTutorialMessage = 1001;
// The three areas tile the window without gaps: 48 + 752 gives its height of 800, and 88 + 1210
// its width of 1298. A change to one needs a change to its neighbours.
const QRect kTitleBarGeometry(0, 0, 1298, 48);
const QRect kLeftSideBarGeometry(0, 48, 88, 752);
const QRect kStackGeometry(88, 48, 1210, 752);
const QSize kPageSize(1210, 752);
// In the left bar, between its Device and Game buttons.
const QRect kSideStripGeometry(0, 183, 88, 174);
const QPoint kDevicePopupPosition(88, 148);
// Inset by two pixels on each side: 1298 - 4 is 1294 and 800 - 4 is 796.
const QRect kPopupWindowGeometry(2, 2, 1294, 796);
const char kAppIcon[] = ":/resource/icon/appicon.ico";
const char kAppTitle[] = "Kelto Lumra";
const char *const kBackgrounds[] = {
    ":/resource/image/MainWidget/background45_4x.png",
    ":/resource/image/MainWidget/background30_4x.png",
    ":/resource/image/MainWidget/background20_4x.png",
    ":/resource/image/MainWidget/background0_4x.png",
};
// Background of each stack page, by index.
constexpr int kPageBackground[] = {0, 2, 3, 2, 2, 1};
// These two repeat the table's entries for the plugin page (5) and the device page (1), for
// callers that name the page directly. Change them together with the table.
constexpr int kPluginBackground = 1;
constexpr int kDeviceBackground = 2;

// Negative asks the real system tray, 0 stands for no tray and a positive value for an available
// one.
int g_trayAvailableOverride = -1;
std::function<void()> g_quitOverride;

void quitApplication()
{
    if (g_quitOverride)
        g_quitOverride();
    else
        QCoreApplication::quit();
}

QString translate(const QString &key)
{
    return GlobalI18n::instance()->tr(key);
}

} // namespace

MainWidget::MainWidget(QWidget *parent)
    : QWidget(parent)
{
    setObjectName("MainWidget");
    resize(kWindowWidth, kWindowHeight);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_leftSideBar = new CLeftSideBar(this);
    m_leftSideBar->setGeometry(kLeftSideBarGeometry);
    m_titleBar = new CTitleBar(this);
    m_titleBar->setGeometry(kTitleBarGeometry);
    m_stack = new QStackedWidget(this);
    m_stack->setObjectName("stackedWidget");
    m_stack->setGeometry(kStackGeometry);

    setAttribute(Qt::WA_TranslucentBackground);
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    setFixedSize(kWindowWidth, kWindowHeight);
    setAttribute(Qt::WA_Hover);

    // Needs the stack and the left bar, because the pages are built inside the one and the plugin
    // strip inside the other.
    createPages();

    m_background = new kelto::widgets::CDpiPixmapWidget(this);
    m_background->setGeometry(rect());
    setBackground(0);
    // createPages() has already lowered the stack below both bars, so placing the picture under
    // the stack puts it at the very bottom. Without this the new child would cover everything.
    m_background->stackUnder(m_stack);

    createTrayIcon();

    connect(m_titleBar, &CTitleBar::signalMinimize, this, &MainWidget::slotOnMinimizeWindow);
    connect(m_titleBar, &CTitleBar::signalClose, this, &MainWidget::slotOnCloseWindow);
    connect(m_leftSideBar, &CLeftSideBar::signalClicked, this, &MainWidget::slotOnLeftSideBarClicked);
    // The hub's connections are name-based, like every other one to or from it.
    connect(SoftwareUpdateManager::instance(),
            SIGNAL(signalSoftwareUpdateInfo(QMap<QString, SoftwareUpdateInfo>)), this,
            SLOT(slotOnShowSoftwareUpdateWindow(QMap<QString, SoftwareUpdateInfo>)));
    // The settings page's update block hears the update check through the hub.
    connect(SoftwareUpdateManager::instance(),
            SIGNAL(signalSoftwareUpdateInfo(QMap<QString, SoftwareUpdateInfo>)),
            SignalRelay::instance(), SIGNAL(signalSoftwareUpdateInfo(QMap<QString, SoftwareUpdateInfo>)),
            Qt::UniqueConnection);
    // Started only after both connections above, so the result reaches this window and the hub
    // even if it comes quickly.
    SoftwareUpdateManager::instance()->checkSoftwareUpdate();
    connect(SignalRelay::instance(), SIGNAL(signalClosePopup(QPoint)), this, SLOT(slotOnClosePopup(QPoint)));
    connect(SignalRelay::instance(), SIGNAL(signalPluginConnected(QString, bool)), this,
            SLOT(slotOnPluginConnected(QString, bool)));
    connect(SignalRelay::instance(), SIGNAL(signalStartUsing(QString)), this, SLOT(slotOnStartUsing(QString)));
    connect(SignalRelay::instance(), SIGNAL(signalDeviceCardWidgetClicked(QString)), this,
            SLOT(slotOnDeviceCardWidgetClicked(QString)));
    connect(SignalRelay::instance(), SIGNAL(signalSendCommonMsg(int)), this, SLOT(slotOnSendCommonMsg(int)));

    auto *screens = new kelto::mainwidget::ScreenChangeWatch(this);
    connect(screens, &kelto::mainwidget::ScreenChangeWatch::displayChanged, this, &MainWidget::slotOnDisplayChanged);

    startWakeUpServer();
}

MainWidget::~MainWidget()
{
    // Both ends outlive the window; a later window must not forward twice.
    disconnect(SoftwareUpdateManager::instance(),
               SIGNAL(signalSoftwareUpdateInfo(QMap<QString, SoftwareUpdateInfo>)),
               SignalRelay::instance(), SIGNAL(signalSoftwareUpdateInfo(QMap<QString, SoftwareUpdateInfo>)));
}

// The pages are born in the stack, where they end up: moving a built page into
// it would restyle its whole tree again, decoding every picture of its style
// sheets a second time.
QWidget *MainWidget::createHomePage()
{
    return new HomePage(m_stack);
}

QWidget *MainWidget::createDevicePage()
{
    // Kept as a member as well as returned: the slots ask it for the connected devices and the one
    // in use, without a null check.
    m_devicePage = new DevicePage(m_stack);
    return m_devicePage;
}

QWidget *MainWidget::createGamePage()
{
    return new GamePage(m_stack);
}

QWidget *MainWidget::createTutorialPage()
{
    return new TutorialPage(m_stack);
}

QWidget *MainWidget::createSettingsPage()
{
    return new SettingsPage(m_stack);
}

// Null tells the caller that there is no new window to place, because one that was already open
// has been raised instead.
QWidget *MainWidget::createUpdateWindow(QWidget *parent, const QMap<QString, SoftwareUpdateInfo> &updates)
{
    // The settings page may have one open already.
    if (CTopBlurWindow *open = CTopBlurWindow::openUpdateWindow(parent)) {
        open->raise();
        return nullptr;
    }
    auto *window = new CTopBlurWindow(CTopBlurWindow::Update, parent);
    window->setUpdateInfo(updates);
    return window;
}

void MainWidget::createPages()
{
    // removeWidget() takes a page out without deleting it and the others move down, so removing
    // index 0 until none is left empties the stack.
    while (m_stack->count() > 0)
        m_stack->removeWidget(m_stack->widget(0));
    m_homePage = createHomePage();
    QWidget *devicePage = createDevicePage();
    QWidget *gamePage = createGamePage();
    QWidget *tutorialPage = createTutorialPage();
    QWidget *settingsPage = createSettingsPage();
    m_pluginContainer = new QWidget(m_stack);
    m_pluginContainer->setFixedSize(kPageSize);
    m_pluginContainer->setStyleSheet(AppConstants::kTransparentWidgetStyle);
    // A child of the left bar, so its geometry counts from the bar's top: y 183 there is y 231 in
    // the window.
    m_sideStrip = new QWidget(m_leftSideBar);
    m_sideStrip->setGeometry(kSideStripGeometry);
    m_sideStrip->setStyleSheet(AppConstants::kTransparentWidgetStyle);
    // The manager gets two places to work with: the container as a page of the stack and the strip
    // in the left bar.
    m_pluginUi = new PluginUIManager(m_pluginContainer, m_sideStrip, this);
    // The order here fixes the page indices. It must match the left bar's indices 0 to 4, with the
    // plugin container last at 5, and the order of kPageBackground.
    for (QWidget *page : {m_homePage, devicePage, gamePage, tutorialPage, settingsPage, m_pluginContainer})
        m_stack->addWidget(page);
    m_stack->setCurrentIndex(HomePageIndex);
    m_stack->lower();
}

// Null for an index outside the stack.
QWidget *MainWidget::page(int index) const
{
    return m_stack->widget(index);
}

// An index outside the table changes nothing, so m_backgroundIndex stays valid and
// backgroundPath() can use it unchecked.
void MainWidget::setBackground(int index)
{
    if (index < 0 || index >= int(std::size(kBackgrounds)))
        return;
    m_backgroundIndex = index;
    m_background->setImage(QString::fromLatin1(kBackgrounds[index]), size());
}

QString MainWidget::backgroundPath() const
{
    return QString::fromLatin1(kBackgrounds[m_backgroundIndex]);
}

void MainWidget::showPage(int index, int background)
{
    setBackground(background);
    m_stack->setCurrentIndex(index);
}

void MainWidget::slotOnLeftSideBarClicked(int index)
{
    if (index < HomePageIndex || index > SettingsPageIndex)
        return;
    const QList<kelto::var::PluginInfo> connected = m_devicePage->connectedPluginInfoList();
    const QString usingUid = m_devicePage->usingUid();
    // With devices connected, Device opens or closes the popup and leaves the current page as it
    // is; the page changes only once an entry is chosen. With none connected it goes straight to
    // the device page below.
    if (index == DevicePageIndex && !connected.isEmpty()) {
        if (!m_devicePopup) {
            m_devicePopup = new CDevicePopupWidget(this);
            connect(m_devicePopup, &CDevicePopupWidget::signalItemClicked, this,
                    &MainWidget::slotOnDevicePopupWidgetClicked, Qt::UniqueConnection);
        }
        m_devicePopup->setDeviceList(connected, usingUid);
        m_devicePopup->move(kDevicePopupPosition);
        // Toggles: a hidden popup is shown and a visible one is hidden.
        m_devicePopup->setVisible(m_devicePopup->isHidden());
        if (!m_devicePopup->isHidden())
            m_devicePopup->raise();
        return;
    }
    hideDevicePopup();
    // The plugin in use is hidden when the user goes to one of the other pages.
    if (index != DevicePageIndex)
        m_pluginUi->hidePlugin(usingUid);
    // Game, index 2, takes background 3, which is background0_4x.png.
    showPage(index, kPageBackground[index]);
}

// An empty uid asks for the device page itself. Any other makes that device the one in use, on the
// home page as well as on the device page, and opens its plugin. The left bar needs no update,
// since the press that opened the popup already selected Device.
void MainWidget::slotOnDevicePopupWidgetClicked(QString uid)
{
    if (!uid.isEmpty()) {
        startUsingOnHomePage(uid);
        slotOnStartUsing(uid);
        m_devicePage->setUsing(uid);
    } else {
        showPage(DevicePageIndex, kDeviceBackground);
        m_pluginUi->hideCurrentPlugin();
    }
    hideDevicePopup();
}

// Unlike a choice in the popup, this only shows the plugin and does not change which device is in
// use. The click comes from a card and not from the left bar, so the bar's selection is set here.
void MainWidget::slotOnDeviceCardWidgetClicked(QString uid)
{
    m_leftSideBar->setSelectedIndex(DevicePageIndex);
    if (!uid.isEmpty()) {
        m_pluginUi->showPlugin(uid);
        showPage(PluginPageIndex, kPluginBackground);
    } else {
        showPage(DevicePageIndex, kDeviceBackground);
        m_pluginUi->hideCurrentPlugin();
    }
    hideDevicePopup();
}

void MainWidget::slotOnStartUsing(QString uid)
{
    spdlog::info("[MainWidget::slotOnStartUsing] 使用插件, pluginUID={}", uid.toStdString());
    m_pluginUi->showPlugin(uid);
    showPage(PluginPageIndex, kPluginBackground);
    spdlog::info("[MainWidget::slotOnStartUsing] 插件启动流程完成");
}

void MainWidget::slotOnPluginConnected(QString uid, bool connected)
{
    spdlog::info("[MainWidget::slotOnPluginConnected] 插件状态变更 uid={}, connected={}", uid.toStdString(),
                 connected);
    if (connected) {
        // Only the device that the open guide is waiting for starts by itself; another one that
        // connects meanwhile is just attached.
        if (m_devicePage->isGuideVisible() && m_devicePage->guideUid() == uid) {
            m_devicePage->slotOnConnectionGuideWidgetClose();
            startUsingOnHomePage(uid);
            // After the current event, so the guide has gone before the page shows.
            QTimer::singleShot(0, this, [this, uid] { slotOnStartUsing(uid); });
            m_devicePage->setUsing(uid);
        }
        // Also runs in the guide case, and there before the delayed slotOnStartUsing(), so the
        // plugin is attached by the time it is shown.
        m_pluginUi->attachPlugin(uid);
    } else {
        // Compared before hidePlugin() is called. Only losing the plugin on display sends the user
        // to the device page; losing another leaves the current page alone.
        if (uid == m_pluginUi->currentPluginUid()) {
            m_leftSideBar->setSelectedIndex(DevicePageIndex);
            showPage(DevicePageIndex, kDeviceBackground);
        }
        m_pluginUi->hidePlugin(uid);
    }
    // Last, so that an open popup is rebuilt after the changes above.
    refreshDevicePopup();
}

void MainWidget::startUsingOnHomePage(const QString &uid)
{
    // The home page's device card shows the device in use.
    if (auto *home = qobject_cast<HomePage *>(m_homePage))
        home->startUsing(uid);
}

// Updates an open popup but never opens a hidden one. If the last device has gone, the popup stays
// hidden after the hide() below.
void MainWidget::refreshDevicePopup()
{
    if (!m_devicePopup || m_devicePopup->isHidden())
        return;
    const QList<kelto::var::PluginInfo> connected = m_devicePage->connectedPluginInfoList();
    m_devicePopup->hide();
    if (connected.isEmpty())
        return;
    m_devicePopup->setDeviceList(connected, m_devicePage->usingUid());
    m_devicePopup->move(kDevicePopupPosition);
    m_devicePopup->show();
    m_devicePopup->raise();
}

void MainWidget::hideDevicePopup()
{
    // The popup is created on the first Device press that finds a connected device; until then it
    // is null.
    if (m_devicePopup)
        m_devicePopup->hide();
}

void MainWidget::slotOnSendCommonMsg(int code)
{
    if (code != kOpenTutorialMessage)
        return;
    // slotOnLeftSideBarClicked() changes the page but not the bar's selection, so both are needed
    // to act like a real press.
    m_leftSideBar->setSelectedIndex(TutorialPageIndex);
    slotOnLeftSideBarClicked(TutorialPageIndex);
}

void MainWidget::slotOnMinimizeWindow()
{
    showMinimized();
}

void MainWidget::slotOnShowSoftwareUpdateWindow(QMap<QString, SoftwareUpdateInfo> updates)
{
    if (updates.isEmpty())
        return;
    if (m_updateWindow) {
        // One update window at a time: the open one already offers the
        // updates, and a second would run a second download beside it.
        spdlog::info("[MainWidget] 更新窗口已打开，忽略新的更新信息");
        return;
    }
    // Without a factory, or when it returns null, no window is shown and m_updateWindow stays as
    // it was, so later update information is tried again.
    QWidget *window = m_updateWindowFactory ? m_updateWindowFactory(this, updates) : nullptr;
    if (!window)
        return;
    window->setGeometry(kPopupWindowGeometry);
    window->show();
    window->raise();
    m_updateWindow = window;
}

void MainWidget::slotOnClosePopup(QPoint pos)
{
    if (m_devicePopup && !QRect(0, 0, m_devicePopup->width(), m_devicePopup->height()).contains(pos))
        m_devicePopup->hide();
}

void MainWidget::createTrayIcon()
{
    // One icon for the tray and the window: reading the icon file decodes
    // every picture in it, once is enough.
    const QIcon appIcon(kAppIcon);
    setWindowIcon(appIcon);
    m_trayIcon = new QSystemTrayIcon(appIcon, this);
    m_trayIcon->setToolTip(kAppTitle);
    m_trayMenu = new QMenu(this);
    m_trayMenu->addAction(translate(KeltoLumra_SystemTrayIcon_OpenMainWindow), this,
                          &MainWidget::restoreWindow);
    m_trayMenu->addSeparator();
    m_trayMenu->addAction(translate(KeltoLumra_SystemTrayIcon_Exit), qApp, &QCoreApplication::quit);
    m_trayIcon->setContextMenu(m_trayMenu);
    connect(m_trayIcon, &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason reason) {
                // Trigger is a plain click. Other reasons, such as the request for the context
                // menu, must not bring the window up.
                if (reason == QSystemTrayIcon::Trigger)
                    restoreWindow();
            });
    m_trayIcon->show();
}

void MainWidget::startWakeUpServer()
{
    // Publishing the new socket replaces any stale one of an ended instance.
    m_server = new kelto::mainwidget::WakeUpServer(this);
    // A failure costs only the wake-up by another process: it is logged, isWakeUpServerListening()
    // then returns false and the window works on.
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
    // One signal may stand for several waiting connections, so the loop takes them until
    // nextPendingConnection() returns null.
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            // A search, not a comparison, so other bytes around the message do no harm.
            if (socket->readAll().contains(kelto::mainwidget::kWakeUpMessage)) {
                spdlog::info("[MainWidget] IPC收到跨进程唤醒指令");
                restoreWindow();
            }
            // Only the first read counts.
            socket->disconnect(this);
            // Deferred, because the socket is still emitting readyRead at this point.
            socket->deleteLater();
        });
        // Frees a socket whose peer leaves without writing. After a read both paths may ask for
        // deletion, which Qt carries out once.
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    }
}

void MainWidget::restoreWindow()
{
    // Showing a window hidden to the tray runs showEvent(), so the position check follows and
    // catches screens that changed meanwhile.
    if (isHidden())
        show();
    // Clears the minimised state, which show() alone would keep.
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

void MainWidget::setSystemTrayAvailableForTesting(int available)
{
    g_trayAvailableOverride = available;
}

// An empty function brings back the real quit.
void MainWidget::setQuitFunctionForTesting(std::function<void()> quit)
{
    g_quitOverride = std::move(quit);
}

bool MainWidget::isSystemTrayAvailable()
{
    if (g_trayAvailableOverride >= 0)
        return g_trayAvailableOverride > 0;
    return QSystemTrayIcon::isSystemTrayAvailable();
}

void MainWidget::showTrayBalloon()
{
    // A balloon needs a visible tray icon to attach to.
    m_trayIcon->setVisible(true);
    m_trayIcon->showMessage(kAppTitle, translate(KeltoLumra_MainWidget_Hint_ToTrayTip),
                            QSystemTrayIcon::Information, kBalloonMs);
}

void MainWidget::hideToTray()
{
    // Without a tray the user would have no icon to bring a hidden window back with, so it is
    // minimised and stays within reach.
    if (!m_trayIcon || !isSystemTrayAvailable()) {
        spdlog::info("[MainWidget] 系统托盘不可用，窗口最小化");
        showMinimized();
        return;
    }
    hide();
    showTrayBalloon();
}

bool MainWidget::closesToTray() const
{
    // Read at each close, so a changed setting counts at once. Without a stored value, closing
    // quits.
    return ConfigManager::instance()
        ->value(kelto::settings::kAppSettingInfo, kelto::settings::kCloseToTrayKey, false)
        .toBool();
}

void MainWidget::slotOnCloseWindow()
{
    if (closesToTray())
        hideToTray();
    else
        close();
}

void MainWidget::closeEvent(QCloseEvent *event)
{
    // Checked here as well as in slotOnCloseWindow(), because a close from the system, such as by
    // keyboard, arrives here directly. Ignoring the event keeps the window alive for the tray.
    if (closesToTray()) {
        event->ignore();
        hideToTray();
        return;
    }
    event->accept();
    // Asked for explicitly, so the application ends even where Qt would not quit after its last
    // window closes.
    quitApplication();
}

void MainWidget::mousePressEvent(QMouseEvent *event)
{
    // Reached by presses that no child accepted, including those the title bar passes on. The
    // position is in window coordinates, as the title bar also sends it.
    emit SignalRelay::instance()->signalClosePopup(event->pos());
    QWidget::mousePressEvent(event);
}

void MainWidget::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Delayed because the platform may not have placed the window yet when the show event arrives.
    QTimer::singleShot(kOffScreenFixDelayMs, this, &MainWidget::fixOffScreenPosition);
}

void MainWidget::slotOnDisplayChanged()
{
    spdlog::info("[nativeEvent] WM_DISPLAYCHANGE 显示器布局/分辨率发生变更");
    // Only remembered here; the window is centred by the check that follows its next show event.
    m_needForceCenterAfterRestore = true;
}

void MainWidget::fixOffScreenPosition()
{
    bool onScreen = false;
    // Any overlap with a screen's available area counts, so a window that is partly outside stays
    // where the user put it.
    for (QScreen *screen : QGuiApplication::screens())
        onScreen = onScreen || screen->availableGeometry().intersects(frameGeometry());
    // Goes first, so after a display change the window is centred even if it is still on a screen.
    // The flag is then cleared and centres the window once.
    if (m_needForceCenterAfterRestore) {
        spdlog::info("[fixOffScreenPosition] m_needForceCenterAfterRestore=true，触发强制归中");
        centerOnPrimaryScreen();
        m_needForceCenterAfterRestore = false;
    } else if (!onScreen) {
        spdlog::info("[fixOffScreenPosition] 窗口离屏，重置至主屏中心");
        centerOnPrimaryScreen();
    }
    raise();
    activateWindow();
}

void MainWidget::centerOnPrimaryScreen()
{
    QScreen *primary = QGuiApplication::primaryScreen();
    if (!primary)
        return;
    const QRect available = primary->availableGeometry();
    // The screen's own origin is added because it need not be (0, 0). An available area of 1920 x
    // 1040 at the origin gives (1920 - 1298) / 2 = 311 and (1040 - 800) / 2 = 120.
    move(available.x() + (available.width() - kWindowWidth) / 2,
         available.y() + (available.height() - kWindowHeight) / 2);
}

/*
 * Builds the real main window once in Chinese and once in English, drives it through its pages,
 * popups and dialog states, and hands each settled scene to a visitor under a unique name.
 * visitWindowScenes() prepares process-wide settings before the first window exists, then a
 * SceneWalk per language waits, calls the visitor and counts failures. Service addresses are
 * redirected to a closed local port, and page content is fed straight into the pages' slots.
 * saveWindowShots() is the visitor that writes each scene as a PNG.
 */
#include "tools/widget_gallery/WindowShots.h"

#include "CommonWidget/LookResources.h"
#include "MainWidget/CLeftSideBar.h"
#include "MainWidget/CTitleBar.h"
#include "MainWidget/MainWidget.h"
#include "core/GlobalI18n.h"
#include "core/HttpApiHelper.h"
#include "core/Language.h"
#include "core/NetworkChecker.h"
#include "SettingsPage/CAppUpdateWidget.h"
#include "SettingsPage/CLanguageWidget.h"
#include "SettingsPage/CSettingScrollWidget.h"
#include "SettingsPage/CSystemOptionWidget.h"
#include "SettingsPage/CTopBlurWindow.h"
#include "SettingsPage/SettingsPage.h"
#include "CommonWidget/CIconButton.h"
#include "CommonWidget/CLanguageComboBox.h"
#include "CommonWidget/PopupOverlay.h"
#include "core/AppConstants.h"
#include "core/SignalRelay.h"
#include "TutorialPage/TutorialPage.h"
#include "CommonWidget/CCommonPopupWindow.h"
#include "CommonWidget/CErrorPopupWindow.h"
#include "GamePage/CGameSortGuideGIFWidget.h"
#include "GamePage/CTelemetryParamPopupWindow.h"
#include "HomePage/CEditWidget.h"
#include "HomePage/CGameWidget.h"
#include "HomePage/CRecommendedGameWidget.h"
#include "HomePage/HomePage.h"
#include "HomePage/HomeServices.h"
#include "HomePage/UserWidget/CLoginPopupWindowCN.h"
#include "HomePage/UserWidget/CLoginPopupWindowEN.h"
#include "core/TranslationKeys.h"

#include <QApplication>
#include <QBuffer>
#include <QJsonArray>
#include <QJsonObject>
#include <QMouseEvent>
#include <QPainter>
#include <QDir>
#include <QElapsedTimer>
#include <QHoverEvent>
#include <QStackedWidget>
#include <QTemporaryDir>

#include <cstdio>

namespace kelto::gallery {

namespace {

const char kClosedPort[] = "http://127.0.0.1:9";

// Lets replies, timers and paints run for a while.
void settle(int ms)
{
    // Waits out the full time even when nothing is left to do, since no condition ends it early. A
    // long event handler can make it overrun.
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
}

// A drawn product or tutorial picture, as PNG bytes.
QByteArray picture(const QSize &size, const QColor &colour)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(QColor(0x2A, 0x2C, 0x30));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(colour);
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QRectF(size.width() * 0.2, size.height() * 0.2, size.width() * 0.6, size.height() * 0.6));
    // The painter must let go of the image before the image is saved below.
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Feeds the tutorial page the four stages' answers directly, as if the
// maker's services had sent them: two products, the first with three
// tutorials. The requests the page sends meanwhile fail later, unheard.
void fillTutorialPage(TutorialPage *page)
{
    // The titles follow the language in force now, so the forced language must be set before this
    // runs.
    const bool english = GlobalI18n::instance()->language() == kelto::i18n::English;
    const QString lang = english ? QStringLiteral("en") : QStringLiteral("cn");
    const QString unreachable = QString::fromLatin1(kClosedPort) + QStringLiteral("/p.png");
    QJsonArray list;
    for (const char *name : {"Tessik Yoke", "Tessik Throttle"})
        list.append(QJsonObject{{"id", QString::fromLatin1(name)}, {"productName", QString::fromLatin1(name)},
                                {"lang", lang}, {"imgUrl", unreachable}});
    // The product list goes in first, because the later answers refer to its entries by index or
    // name.
    page->slotOnGetTutorialAllDeviceInfoReply(
        QJsonObject{{"status", 200}, {"content", QJsonObject{{"list", list}}}});
    // Each batch sends one call per item with a first argument of false, then a closing call with
    // true, an index one past the last item and empty data. Here items 0 and 1 are followed by a
    // closing index of 2.
    page->slotOnGetTutorialDeviceImageBatchReply(false, true, 0, picture(QSize(450, 450), QColor("#FF5500")));
    page->slotOnGetTutorialDeviceImageBatchReply(false, true, 1, picture(QSize(450, 450), QColor("#3A7BD5")));
    page->slotOnGetTutorialDeviceImageBatchReply(true, true, 2, QByteArray());
    QVector<kelto::var::TutorialDetail> details;
    const QStringList titles = english ? QStringList{"Getting started", "Calibrating the yoke", "Updating the firmware"}
                                       : QStringList{"快速上手", "摇杆校准", "固件升级"};
    for (const QString &title : titles)
        details.append({title, english ? QStringLiteral("About five minutes") : QStringLiteral("约五分钟"),
                        QStringLiteral("https://tutorials.example/1"), unreachable, QByteArray()});
    page->slotOnGetTutorialDetailInfoBatchReply(false, true, 0, "Tessik Yoke", details);
    // mid(0, 1) gives the second product just the first tutorial, so the two products hold three
    // and one, four in all.
    page->slotOnGetTutorialDetailInfoBatchReply(false, true, 1, "Tessik Throttle", details.mid(0, 1));
    page->slotOnGetTutorialDetailInfoBatchReply(true, true, 2, QString(), {});
    // One picture for each of the four tutorials: index 0 goes to the throttle's single one, 1 to
    // 3 to the yoke's three. The index runs through the whole batch and doesn't restart for each
    // product.
    for (int i = 0; i < 4; ++i)
        page->slotOnGetTutorialDetailImageBatchReply(false, true, i, picture(QSize(140, 93), QColor("#FF8009")),
                                                     i < 1 ? "Tessik Throttle" : "Tessik Yoke");
    page->slotOnGetTutorialDetailImageBatchReply(true, true, 4, QByteArray(), QString());
}

// Sample updates for the program itself and one plugin, each keyed by the same identifier that its
// entry carries. The download address lies on the closed port, so starting an update fetches
// nothing.
QMap<QString, SoftwareUpdateInfo> sampleUpdates()
{
    const QString url = QString::fromLatin1(kClosedPort) + QStringLiteral("/files/package");
    return {{AppConstants::kAppUid,
             {url, QStringLiteral("1.7.0"), QStringLiteral("Faster start-up.\nClearer device list."), AppConstants::kAppUid,
              QStringLiteral("Kelto Lumra 1.7"), QString()}},
            {QStringLiteral("com.kelto.plugin.tessik"),
             {url, QStringLiteral("2.1.0"), QStringLiteral("Smoother trim wheel."), QStringLiteral("com.kelto.plugin.tessik"),
              QStringLiteral("Tessik 2.1"), QString()}}};
}

void showPage(MainWidget &window, int index)
{
    // The plugin page is reached through a device card and not through the side bar, so the bar's
    // selection is left as it was.
    if (index == MainWidget::PluginPageIndex)
        window.slotOnDeviceCardWidgetClicked(QStringLiteral("com.kelto.gallery.device"));
    else
        window.leftSideBar()->setSelectedIndex(index); // as a press on the bar does first
    if (index != MainWidget::PluginPageIndex)
        window.slotOnLeftSideBarClicked(index);
}

void hover(QWidget *widget, bool enter)
{
    // The first point is the new position and the second the old one; (-1, -1) lies outside the
    // widget. An enter therefore goes from outside to (5, 5), and a leave goes back.
    QHoverEvent event(enter ? QEvent::HoverEnter : QEvent::HoverLeave, enter ? QPointF(5, 5) : QPointF(-1, -1),
                      enter ? QPointF(-1, -1) : QPointF(5, 5));
    QApplication::sendEvent(widget, &event);
}

// Hands each scene to the visitor and counts the visits that failed.
class SceneWalk
{
public:
    SceneWalk(MainWidget &window, const SceneVisitor &visit)
        : m_window(window)
        , m_visit(visit)
    {
    }

    void scene(const QString &name)
    {
        // The wait comes before the visit, so that layout, paint and short timers started by the
        // caller have run when the picture is taken.
        settle(150);
        // A failed visit is counted and the walk goes on, so one bad scene doesn't cost the rest.
        m_failures += m_visit(name, m_window) ? 0 : 1;
    }

    // A popup over the window, visited, then gone.
    void popup(QWidget *popup, const QString &name)
    {
        // The popup must already be a child of the window: it isn't given a parent here, and a
        // grab of the window shows its children alone.
        popup->setGeometry(kelto::widgets::popup::kOverlayGeometry);
        popup->show();
        popup->raise();
        scene(name);
        // Takes ownership: the caller's pointer is dead after this call, and the next scene starts
        // without the popup.
        delete popup;
    }

    int failures() const { return m_failures; }

private:
    // Both are borrowed, so the window and the visitor must outlive the walk.
    MainWidget &m_window;
    const SceneVisitor &m_visit;
    int m_failures = 0;
};

// The settings page with updates waiting, and each of its popups.
void visitSettingsScenes(SceneWalk &walk, MainWidget &window, const QString &prefix)
{
    auto *page = qobject_cast<SettingsPage *>(window.page(MainWidget::SettingsPageIndex));
    // Without this page its scenes are left out and no failure is counted.
    if (!page)
        return;
    showPage(window, MainWidget::SettingsPageIndex);
    emit SignalRelay::instance()->signalSoftwareUpdateInfo(sampleUpdates());
    walk.scene(prefix + QStringLiteral("4_SettingsPage_updates"));

    CLanguageComboBoxWidget *combo = page->scrollWidget()->languageWidget()->comboBox();
    combo->slotOnPopup(true);
    walk.scene(prefix + QStringLiteral("4_SettingsPage_languageList"));
    // The list is closed again, or it would stay open in the scenes that follow.
    combo->closePopup();

    // The icon can be null; its scene is then left out. Otherwise a press is sent straight to it,
    // and slotOnHide() afterwards clears what the press opened.
    if (page->wechatIcon()) {
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(page->wechatIcon(), &press);
        walk.scene(prefix + QStringLiteral("4_SettingsPage_wechat"));
        page->slotOnHide();
    }

    // Each update state gets a new dialog, because walk.popup() deletes the one it showed: first
    // waiting, then downloading at 42 of 100, then failed.
    auto *update = new CTopBlurWindow(CTopBlurWindow::Update, &window);
    update->setUpdateInfo(sampleUpdates());
    walk.popup(update, prefix + QStringLiteral("4_SettingsPage_updateDialog"));
    update = new CTopBlurWindow(CTopBlurWindow::Update, &window);
    update->setUpdateInfo(sampleUpdates());
    update->updateWidget()->beginUpdate();
    // Kept in the downloading state: the closed port's answer goes unheard.
    QObject::disconnect(HttpApiHelper::instance(), nullptr, update->updateWidget(), nullptr);
    // The progress is set by hand after the disconnect. Both must come before walk.popup(), whose
    // wait runs the events that could deliver the real answer.
    update->updateWidget()->slotOnDownloadFileProgress(42, 100);
    walk.popup(update, prefix + QStringLiteral("4_SettingsPage_updateDownloading"));
    update = new CTopBlurWindow(CTopBlurWindow::Update, &window);
    update->setUpdateInfo(sampleUpdates());
    update->updateWidget()->beginUpdate();
    // An empty answer stands for a failed download and is given directly, without waiting for the
    // network.
    update->updateWidget()->slotOnDownloadFileReply(QByteArray());
    walk.popup(update, prefix + QStringLiteral("4_SettingsPage_updateFailed"));

    walk.popup(new CTopBlurWindow(CTopBlurWindow::Feedback, &window), prefix + QStringLiteral("4_SettingsPage_feedback"));
    walk.popup(new COriginScalePopupWindow(&window), prefix + QStringLiteral("4_SettingsPage_originScale"));
}

// The home page with a recommended game hovered, the game editor, the hide
// confirmation and the sign-in popup of the language.
void visitHomeScenes(SceneWalk &walk, MainWidget &window, const QString &prefix, bool english)
{
    auto *home = qobject_cast<HomePage *>(window.page(MainWidget::HomePageIndex));
    if (!home)
        return;
    showPage(window, MainWidget::HomePageIndex);
    // Option 0 is chosen before the tiles are read, so the list is taken from the state that is
    // shown.
    home->gameWidget()->slotOnGameOptionButtonClicked(0);
    const QList<CRecommendedGameScrollItem *> tiles = home->gameWidget()->recommendedWidget()->tiles();
    if (!tiles.isEmpty()) {
        hover(tiles.first(), true);
        walk.scene(prefix + QStringLiteral("0_HomePage_recommendedHovered"));
        // The hover is undone, or the tile would stay highlighted behind the popups below.
        hover(tiles.first(), false);
    }

    walk.popup(new CEditWidget(&window, GlobalI18n::instance()->tr(KeltoLumra_EditWidget_Text_AddGameManually),
                               QString(), QStringLiteral("/opt/games/falcon/launcher"),
                               kelto::homepage::defaultGameCoverPath()),
               prefix + QStringLiteral("0_HomePage_gameEditor"));
    walk.popup(new CHideWidget(QStringLiteral("Falcon BMS"), &window), prefix + QStringLiteral("0_HomePage_hideGame"));
    if (english) {
        auto *signIn = new CLoginPopupWindowEN(&window);
        walk.popup(signIn, prefix + QStringLiteral("0_HomePage_signIn"));
        // Registration and password reset are states of the same sign-in popup, so each starts
        // from a new one and calls the slot of the button that leads there.
        auto *registration = new CLoginPopupWindowEN(&window);
        registration->slotOnSignUpButtonClicked();
        walk.popup(registration, prefix + QStringLiteral("0_HomePage_register"));
        auto *reset = new CLoginPopupWindowEN(&window);
        reset->slotOnForgotButtonClicked();
        walk.popup(reset, prefix + QStringLiteral("0_HomePage_resetPassword"));
    } else {
        walk.popup(new CLoginPopupWindowCN(&window), prefix + QStringLiteral("0_HomePage_signIn"));
    }
    // Types 0 to 7 give eight scenes, with the type as the last part of the name.
    for (int type = 0; type <= 7; ++type)
        walk.popup(new CCommonPopupWindow(type, &window),
                   prefix + QStringLiteral("0_HomePage_commonPopup%1").arg(type));
}

// The game page's popups: the sort guide, the full parameter table and the
// start failure.
void visitGameScenes(SceneWalk &walk, MainWidget &window, const QString &prefix)
{
    showPage(window, MainWidget::GamePageIndex);
    walk.popup(new CGameSortGuideGIFWidget(&window), prefix + QStringLiteral("2_GamePage_sortGuide"));
    walk.popup(new CTelemetryParamPopupWindow(&window), prefix + QStringLiteral("2_GamePage_parameters"));
    walk.popup(new CStartGameErrorPopupWindow(&window), prefix + QStringLiteral("2_GamePage_startError"));
}

} // namespace

// Needs a running QApplication. The visitor is called synchronously with the live window and
// shouldn't keep the reference, since the window is destroyed at the end of its language's round.
// Returns the number of failed visits over both languages.
int visitWindowScenes(const SceneVisitor &visit)
{
    // The window's wake-up socket goes into a runtime folder of its own, so
    // a running program keeps its own.
    QTemporaryDir runtime(QDir::tempPath() + QStringLiteral("/kelto-gallery-run-XXXXXX"));
    // Must be set before the first MainWidget is built. The folder object outlives the windows and
    // removes the folder on return.
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    // Redirects and the probe address are in place before any window exists, so requests sent
    // while one is being built are covered too.
    HttpApiHelper::setBaseUrlRedirectsForTesting({{HttpApiHelper::instance()->iotBaseUrl(), kClosedPort},
                                                  {HttpApiHelper::instance()->apiBaseUrl(), kClosedPort}});
    kelto::widgets::loadStyleSheets();
    MainWidget::setSystemTrayAvailableForTesting(0);
    NetworkChecker::setDefaultProbeUrlsForTesting({QString::fromLatin1(kClosedPort)});

    int failures = 0;
    for (const int language : {int(kelto::i18n::Chinese), int(kelto::i18n::English)}) {
        // The old instance goes first, so that the one created below starts under the forced
        // language. The window is local to the loop body and therefore gone before the next round
        // deletes the instance it used.
        GlobalI18n::deleteInstance();
        GlobalI18n::setForcedLanguage(language);
        GlobalI18n::instance();
        MainWidget window;
        window.move(0, 0);
        window.show();
        settle(600); // the failed requests end in their offline pages
        SceneWalk walk(window, visit);
        const QString prefix = QStringLiteral("mainwindow_%1_").arg(kelto::i18n::fileCode(language));
        // Relies on the page indices running without gaps from the home page to the plugin page.
        // The index in the name keeps saved files in page order.
        for (int index = MainWidget::HomePageIndex; index <= MainWidget::PluginPageIndex; ++index) {
            showPage(window, index);
            // A page without an object name is named "plugin", so the file name doesn't end in a
            // bare underscore.
            walk.scene(prefix + QStringLiteral("%1_%2").arg(QString::number(index),
                                                            window.page(index)->objectName().isEmpty()
                                                                ? QStringLiteral("plugin")
                                                                : window.page(index)->objectName()));
        }
        // The tutorial page with its content, and the title bar offline.
        showPage(window, MainWidget::TutorialPageIndex);
        if (auto *tutorials = qobject_cast<TutorialPage *>(window.page(MainWidget::TutorialPageIndex)))
            fillTutorialPage(tutorials);
        // Nothing here sets the title bar back, so the settings, home and game scenes of this
        // language follow with it told that the network is gone.
        window.titleBar()->slotOnNetworkChanged(false);
        walk.scene(prefix + QStringLiteral("3_TutorialPage_content"));
        visitSettingsScenes(walk, window, prefix);
        visitHomeScenes(walk, window, prefix, language == kelto::i18n::English);
        visitGameScenes(walk, window, prefix);
        failures += walk.failures();
    }
    // Drops the instance made under the last forced language and clears the redirects, which would
    // otherwise stay in force for the rest of the process.
    GlobalI18n::deleteInstance();
    HttpApiHelper::setBaseUrlRedirectsForTesting({});
    return failures;
}

// The result is an exit status and not a count: 0 when every picture was saved, 1 when the folder
// can't be made or at least one save failed, so three failed saves also give 1.
int saveWindowShots(const QString &dir)
{
    if (!QDir().mkpath(dir)) {
        std::fprintf(stderr, "cannot create %s\n", qPrintable(dir));
        return 1;
    }
    const int failures = visitWindowScenes([&dir](const QString &name, QWidget &window) {
        const QString path = dir + QLatin1Char('/') + name + QStringLiteral(".png");
        // grab() renders the window and its child widgets, so a popup over it is in the picture,
        // whatever else covers the screen. An existing file of that name is replaced.
        const bool saved = window.grab().save(path);
        std::fprintf(saved ? stdout : stderr, "%s %s\n", saved ? "saved" : "cannot save", qPrintable(path));
        return saved;
    });
    return failures == 0 ? 0 : 1;
}

} // namespace kelto::gallery

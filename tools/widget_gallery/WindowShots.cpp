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

#include <QApplication>
#include <QBuffer>
#include <QJsonArray>
#include <QJsonObject>
#include <QMouseEvent>
#include <QPainter>
#include <QDir>
#include <QElapsedTimer>
#include <QStackedWidget>
#include <QTemporaryDir>

#include <cstdio>

namespace kelto::gallery {

namespace {

const char kClosedPort[] = "http://127.0.0.1:9";

// Lets replies, timers and paints run for a while.
void settle(int ms)
{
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
    const bool english = GlobalI18n::instance()->language() == kelto::i18n::English;
    const QString lang = english ? QStringLiteral("en") : QStringLiteral("cn");
    const QString unreachable = QString::fromLatin1(kClosedPort) + QStringLiteral("/p.png");
    QJsonArray list;
    for (const char *name : {"Tessik Yoke", "Tessik Throttle"})
        list.append(QJsonObject{{"id", QString::fromLatin1(name)}, {"productName", QString::fromLatin1(name)},
                                {"lang", lang}, {"imgUrl", unreachable}});
    page->slotOnGetTutorialAllDeviceInfoReply(
        QJsonObject{{"status", 200}, {"content", QJsonObject{{"list", list}}}});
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
    page->slotOnGetTutorialDetailInfoBatchReply(false, true, 1, "Tessik Throttle", details.mid(0, 1));
    page->slotOnGetTutorialDetailInfoBatchReply(true, true, 2, QString(), {});
    for (int i = 0; i < 4; ++i)
        page->slotOnGetTutorialDetailImageBatchReply(false, true, i, picture(QSize(140, 93), QColor("#FF8009")),
                                                     i < 1 ? "Tessik Throttle" : "Tessik Yoke");
    page->slotOnGetTutorialDetailImageBatchReply(true, true, 4, QByteArray(), QString());
}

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

bool save(QWidget &window, const QString &path)
{
    const bool saved = window.grab().save(path);
    std::fprintf(saved ? stdout : stderr, "%s %s\n", saved ? "saved" : "cannot save", qPrintable(path));
    return saved;
}

void showPage(MainWidget &window, int index)
{
    if (index == MainWidget::PluginPageIndex)
        window.slotOnDeviceCardWidgetClicked(QStringLiteral("com.kelto.gallery.device"));
    else
        window.leftSideBar()->setSelectedIndex(index); // as a press on the bar does first
    if (index != MainWidget::PluginPageIndex)
        window.slotOnLeftSideBarClicked(index);
}

// A popup of the settings page over the window, saved, then gone.
bool saveWithPopup(QWidget &window, QWidget *popup, const QString &path)
{
    popup->setGeometry(kelto::widgets::popup::kOverlayGeometry);
    popup->show();
    popup->raise();
    settle(150);
    const bool saved = save(window, path);
    delete popup;
    return saved;
}

// The settings page with updates waiting, and each of its popups.
int saveSettingsShots(MainWidget &window, const QString &dir, const QString &code)
{
    int failures = 0;
    auto *page = qobject_cast<SettingsPage *>(window.page(MainWidget::SettingsPageIndex));
    if (!page)
        return 1;
    showPage(window, MainWidget::SettingsPageIndex);
    emit SignalRelay::instance()->signalSoftwareUpdateInfo(sampleUpdates());
    settle(150);
    const QString prefix = QStringLiteral("%1/mainwindow_%2_4_SettingsPage_").arg(dir, code);
    failures += save(window, prefix + QStringLiteral("updates.png")) ? 0 : 1;

    CLanguageComboBoxWidget *combo = page->scrollWidget()->languageWidget()->comboBox();
    combo->slotOnPopup(true);
    settle(150);
    failures += save(window, prefix + QStringLiteral("languageList.png")) ? 0 : 1;
    combo->closePopup();

    if (page->wechatIcon()) {
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(page->wechatIcon(), &press);
        settle(150);
        failures += save(window, prefix + QStringLiteral("wechat.png")) ? 0 : 1;
        page->slotOnHide();
    }

    auto *update = new CTopBlurWindow(CTopBlurWindow::Update, &window);
    update->setUpdateInfo(sampleUpdates());
    failures += saveWithPopup(window, update, prefix + QStringLiteral("updateDialog.png")) ? 0 : 1;
    update = new CTopBlurWindow(CTopBlurWindow::Update, &window);
    update->setUpdateInfo(sampleUpdates());
    update->updateWidget()->beginUpdate();
    // Kept in the downloading state: the closed port's answer goes unheard.
    QObject::disconnect(HttpApiHelper::instance(), nullptr, update->updateWidget(), nullptr);
    update->updateWidget()->slotOnDownloadFileProgress(42, 100);
    failures += saveWithPopup(window, update, prefix + QStringLiteral("updateDownloading.png")) ? 0 : 1;
    update = new CTopBlurWindow(CTopBlurWindow::Update, &window);
    update->setUpdateInfo(sampleUpdates());
    update->updateWidget()->beginUpdate();
    update->updateWidget()->slotOnDownloadFileReply(QByteArray());
    failures += saveWithPopup(window, update, prefix + QStringLiteral("updateFailed.png")) ? 0 : 1;

    failures += saveWithPopup(window, new CTopBlurWindow(CTopBlurWindow::Feedback, &window),
                              prefix + QStringLiteral("feedback.png")) ? 0 : 1;
    failures += saveWithPopup(window, new COriginScalePopupWindow(&window), prefix + QStringLiteral("originScale.png"))
                    ? 0
                    : 1;
    return failures;
}

} // namespace

int saveWindowShots(const QString &dir)
{
    if (!QDir().mkpath(dir)) {
        std::fprintf(stderr, "cannot create %s\n", qPrintable(dir));
        return 1;
    }
    // The window's wake-up socket goes into a runtime folder of its own, so
    // a running program keeps its own.
    QTemporaryDir runtime(QDir::tempPath() + QStringLiteral("/kelto-gallery-run-XXXXXX"));
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    HttpApiHelper::setBaseUrlRedirectsForTesting({{HttpApiHelper::instance()->iotBaseUrl(), kClosedPort},
                                                  {HttpApiHelper::instance()->apiBaseUrl(), kClosedPort}});
    kelto::widgets::loadStyleSheets();
    MainWidget::setSystemTrayAvailableForTesting(0);
    NetworkChecker::setDefaultProbeUrlsForTesting({QString::fromLatin1(kClosedPort)});

    int failures = 0;
    for (const int language : {int(kelto::i18n::Chinese), int(kelto::i18n::English)}) {
        GlobalI18n::deleteInstance();
        GlobalI18n::setForcedLanguage(language);
        GlobalI18n::instance();
        MainWidget window;
        window.move(0, 0);
        window.show();
        settle(600); // the failed requests end in their offline pages
        for (int index = MainWidget::HomePageIndex; index <= MainWidget::PluginPageIndex; ++index) {
            showPage(window, index);
            settle(150);
            const QString path = QStringLiteral("%1/mainwindow_%2_%3_%4.png")
                                     .arg(dir, kelto::i18n::fileCode(language), QString::number(index),
                                          window.page(index)->objectName().isEmpty()
                                              ? QStringLiteral("plugin")
                                              : window.page(index)->objectName());
            failures += save(window, path) ? 0 : 1;
        }
        // The tutorial page with its content, and the title bar offline.
        showPage(window, MainWidget::TutorialPageIndex);
        if (auto *tutorials = qobject_cast<TutorialPage *>(window.page(MainWidget::TutorialPageIndex)))
            fillTutorialPage(tutorials);
        window.titleBar()->slotOnNetworkChanged(false);
        settle(150);
        const QString code = kelto::i18n::fileCode(language);
        failures += save(window, QStringLiteral("%1/mainwindow_%2_3_TutorialPage_content.png").arg(dir, code)) ? 0
                                                                                                              : 1;
        failures += saveSettingsShots(window, dir, code);
    }
    GlobalI18n::deleteInstance();
    HttpApiHelper::setBaseUrlRedirectsForTesting({});
    return failures == 0 ? 0 : 1;
}

} // namespace kelto::gallery

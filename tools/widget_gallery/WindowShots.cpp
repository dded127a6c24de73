#include "tools/widget_gallery/WindowShots.h"

#include "CommonWidget/LookResources.h"
#include "MainWidget/CLeftSideBar.h"
#include "MainWidget/CTitleBar.h"
#include "MainWidget/MainWidget.h"
#include "core/GlobalI18n.h"
#include "core/HttpApiHelper.h"
#include "core/Language.h"
#include "core/NetworkChecker.h"

#include <QApplication>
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

void showPage(MainWidget &window, int index)
{
    if (index == MainWidget::PluginPageIndex)
        window.slotOnDeviceCardWidgetClicked(QStringLiteral("com.kelto.gallery.device"));
    else
        window.leftSideBar()->setSelectedIndex(index); // as a press on the bar does first
    if (index != MainWidget::PluginPageIndex)
        window.slotOnLeftSideBarClicked(index);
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

    int failures = 0;
    for (const int language : {int(kelto::i18n::Chinese), int(kelto::i18n::English)}) {
        GlobalI18n::deleteInstance();
        GlobalI18n::setForcedLanguage(language);
        GlobalI18n::instance();
        MainWidget window;
        window.titleBar()->networkChecker()->setProbeUrlsForTesting({QString::fromLatin1(kClosedPort)});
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
            const bool saved = window.grab().save(path);
            failures += saved ? 0 : 1;
            std::fprintf(saved ? stdout : stderr, "%s %s\n", saved ? "saved" : "cannot save", qPrintable(path));
        }
    }
    GlobalI18n::deleteInstance();
    HttpApiHelper::setBaseUrlRedirectsForTesting({});
    return failures == 0 ? 0 : 1;
}

} // namespace kelto::gallery

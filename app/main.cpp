// Entry of the main program: prepares Qt and the browser engine, lets
// Bootstrap run the start-up steps, shows the main window (or sends it to the
// tray), runs the event loop and tears everything down in a fixed order.
#include "app/Bootstrap.h"
#include "app/TerminationSignals.h"
#include "core/ConfigManager.h"
#include "core/GlobalI18n.h"
#include "core/SettingsNames.h"
#include "CommonWidget/browser/BuildCefConfig.h"
#include "MainWidget/MainWidget.h"
#include "platform/FileCreationMask.h"
#include "platform/NativeSettings.h"
#include "platform/cefview/QCefContext.h"

#include <QApplication>

#include <spdlog/spdlog.h>

int main(int argc, char *argv[])
{
    kelto::platform::restrictNewFilesToOwner();
    kelto::platform::NativeSettings nativeSettings(kelto::settings::kOriginScaleStore);
    const bool originScale = nativeSettings.value(kelto::settings::kOriginScaleKey, false).toBool();
    if (originScale) {
        QCoreApplication::setAttribute(Qt::AA_EnableHighDpiScaling, false);
    } else {
        QCoreApplication::setAttribute(Qt::AA_EnableHighDpiScaling, true);
        QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::PassThrough);
    }
    QCoreApplication::setAttribute(Qt::AA_UseHighDpiPixmaps, true);
    // The browser engine shares GL contexts with the widgets.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts, true);

    QApplication app(argc, argv);
    app.setQuitOnLastWindowClosed(false);

    const QCefConfig cefConfig = buildCefConfig();
    QCefContext cefContext(&app, argc, argv, &cefConfig);

    Bootstrap bootstrap;
    if (!bootstrap.run(&app)) {
        bootstrap.cleanup();
        return -1;
    }
    GlobalI18n::instance();

    int exitCode = 0;
    {
        MainWidget window;
        window.setWindowTitle(QStringLiteral("Kelto Lumra"));
        const bool startToTray = ConfigManager::instance()
                                     ->value(kelto::settings::kAppSettingInfo,
                                             kelto::settings::kStartToTrayKey, QVariant())
                                     .toBool();
        if (startToTray) {
            window.hideToTray();
            spdlog::info("[Main] 程序启动至托盘后台运行");
        } else {
            window.show();
            spdlog::info("[Main] 主界面窗口正常展示");
        }
        kelto::app::quitOnTerminationSignals();
        exitCode = app.exec();
    }
    GlobalI18n::deleteInstance();
    bootstrap.cleanup();
    return exitCode;
}

/*
 * Fills in the browser engine's settings: identity, script bridge, off-screen rendering and
 * process switches.
 */
#include "CommonWidget/browser/BuildCefConfig.h"

QCefConfig buildCefConfig()
{
    QCefConfig config;
    // Pages see this fixed string whatever system the program runs on.
    config.setUserAgent(QStringLiteral("Mozilla/5.0 (Windows NT 6.1; Win64; x64) AppleWebKit/537.36 "
                                       "(KHTML, like Gecko) Chrome/109.0.0.0 Safari/537.36"));
    config.setLogLevel(0);
    // Page scripts reach the program through an object of this name, so changing it breaks pages
    // that use it.
    config.setBridgeObjectName(QStringLiteral("KELTOLUMRABridge"));
    config.setBuiltinSchemeName(QStringLiteral("CefView"));
    config.setWindowlessRenderingEnabled(true);
    // These switches turn off GPU use and its software fallback.
    config.addCommandLineSwitch(QStringLiteral("disable-gpu"));
    config.addCommandLineSwitch(QStringLiteral("disable-gpu-compositing"));
    config.addCommandLineSwitch(QStringLiteral("disable-software-rasterizer"));
    config.addCommandLineSwitch(QStringLiteral("disable-gpu-shader-disk-cache"));
    config.addCommandLineSwitchWithValue(QStringLiteral("renderer-process-limit"), QStringLiteral("1"));
    return config;
}

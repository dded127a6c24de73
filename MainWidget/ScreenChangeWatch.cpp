/*
 * Gathers every kind of screen change into the one signal displayChanged, which carries no
 * details. The constructor follows the application's screen list and hands each screen to watch.
 */
#include "MainWidget/ScreenChangeWatch.h"

#include <QGuiApplication>
#include <QScreen>

namespace kelto::mainwidget {

ScreenChangeWatch::ScreenChangeWatch(QObject *parent)
    : QObject(parent)
{
    auto *app = qGuiApp;
    // Screens plugged in later need their own connections, or their geometry and DPI changes would
    // go unnoticed.
    connect(app, &QGuiApplication::screenAdded, this, [this](QScreen *screen) {
        watch(screen);
        emit displayChanged();
    });
    connect(app, &QGuiApplication::screenRemoved, this, &ScreenChangeWatch::displayChanged);
    connect(app, &QGuiApplication::primaryScreenChanged, this, &ScreenChangeWatch::displayChanged);
    for (QScreen *screen : QGuiApplication::screens())
        watch(screen);
}

void ScreenChangeWatch::watch(QScreen *screen)
{
    connect(screen, &QScreen::geometryChanged, this, &ScreenChangeWatch::displayChanged);
    connect(screen, &QScreen::logicalDotsPerInchChanged, this, &ScreenChangeWatch::displayChanged);
}

} // namespace kelto::mainwidget

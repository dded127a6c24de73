// Gallery page: the game page as the main window shows it, its game tiles in
// their looks, and its full-window popups reduced to fit. Two games are given
// a custom path so both list groups show; no Steam folder is searched.

#include "tools/widget_gallery/GalleryPage.h"

#include "GamePage/CGameListItem.h"
#include "GamePage/CGameSortGuideGIFWidget.h"
#include "GamePage/CTelemetryParamPopupWindow.h"
#include "GamePage/CTelemetryParamWidget.h"
#include "GamePage/games/FlightGames.h"
#include "GamePage/GamePage.h"
#include "core/ConfigManager.h"
#include "core/SettingsNames.h"
#include "platform/AppPaths.h"
#include "platform/SteamPaths.h"

#include <QApplication>
#include <QEnterEvent>
#include <QLabel>

using kelto::gallery::PageCanvas;

// Builds two gallery pages from the game page's own classes. The first writes sample settings and
// then creates a whole GamePage, in that order, so that the page finds them when it is
// constructed. The second needs no such settings: it sets the state of single tiles and parameter
// tables by hand, and turns large popups into scaled-down pictures because they would not fit at
// full size. Both return a canvas filled with captioned samples.
KELTO_GALLERY_TEXTS({"KeltoLumra_GameListWidget_Item_SimFlight", "Flight simulation"},
                    {"KeltoLumra_GameListWidget_Item_Installed", "Installed"},
                    {"KeltoLumra_GameListWidget_Label_SupportGameList", "Supported games"},
                    {"KeltoLumra_GameListWidget_Btn_Refresh", "Refresh"},
                    {"KeltoLumra_GameListWidget_Btn_Sort", "Sort"},
                    {"KeltoLumra_GameListWidget_Btn_Finish", "Done"},
                    {"KeltoLumra_GameCoverWidget_Label_LaunchPath", "Launch path"},
                    {"KeltoLumra_FuncTopSideBar_Label_PhoneDash", "Phone dashboard"},
                    {"KeltoLumra_TeleParamPopup_Title_TeleParamTitle", "Telemetry parameters"},
                    {"KeltoLumra_FuncWidget_Btn_View", "View"},
                    {"KeltoLumra_FuncWidget_Label_GameTutorial", "Game tutorials"},
                    {"KeltoLumra_FuncWidget_Item_All", "All"},
                    {"KeltoLumra_FuncWidget_GameTutorialWaitTip", "Tutorials are on their way."},
                    {"KeltoLumra_FuncWidget_SupportOptionBar_Yes", "Supported"},
                    {"KeltoLumra_FuncWidget_SupportOptionBar_No", "Not supported"},
                    {"KeltoLumra_GameSortGuideGIFWidget_Label_Text", "Drag a game to move it"},
                    {"KeltoLumra_TelemetryParamWidget_Param1", "Airspeed"},
                    {"KeltoLumra_TelemetryParamWidget_Param2", "Altitude"},
                    {"KeltoLumra_TelemetryParamWidget_Param3", "Heading"},
                    {"KeltoLumra_TelemetryParamWidget_Param4", "Vertical speed"},
                    {"KeltoLumra_TelemetryParamWidget_Param5", "Pitch"},
                    {"KeltoLumra_TelemetryParamWidget_Param6", "Bank"},
                    {"KeltoLumra_TelemetryParamWidget_Param7", "Engine speed"},
                    {"KeltoLumra_TelemetryParamWidget_Param8", "Flaps"},
                    {"KeltoLumra_TelemetryParamWidget_Param9", "Gear"},
                    {"KeltoLumra_TelemetryParamWidget_Param10", "Trim"},
                    {"KeltoLumra_TelemetryParamWidget_Param11", "G force"},
                    {"KeltoLumra_TelemetryParamWidget_Param12", "Stall warning"},
                    {"KeltoLumra_TelemetryParamWidget_Param13", "On ground"},
                    {"KeltoLumra_TelemetryParamWidget_Param14", "Wind"},
                    {"KeltoLumra_TelemetryParamWidget_Param15", "Fuel"},
                    {"KeltoLumra_TelemetryParamWidget_Param16", "Throttle"},
                    {"KeltoLumra_TelemetryParamWidget_Param17", "Spoilers"},
                    {"KeltoLumra_TelemetryParamWidget_Param18", "Autopilot"},
                    {"KeltoLumra_TelemetryParamWidget_Param19", "Camera state"},
                    {"KeltoLumra_TelemetryParamWidget_Param20", "Touchdown rate"})

namespace {

void prepareSettings()
{
    using namespace kelto::settings;
    ConfigManager *config = ConfigManager::instance();
    // Ties the configuration name to its file path before the values below are set under that
    // name.
    config->addConfig(kGamePageList, settingsFilePath(kGamePageList));
    // The key is derived from the game's id, here "msfs2024", so the id has to match the one the
    // game list uses or the path would belong to no entry. The path itself is sample data.
    config->setValue(kGamePageList, kelto::games::customGamePathKey(QStringLiteral("msfs2024")),
                     QStringLiteral("/games/msfs2024/FlightSimulator2024.exe"));
    config->setValue(kGamePageList, kelto::games::customGamePathKey(QStringLiteral("xplane12")),
                     QStringLiteral("/games/X-Plane 12/X-Plane-x86_64"));
    // The user's own Steam libraries are not the gallery's business.
    kelto::platform::setSteamHomeForTesting(kelto::platform::applicationDirPath());
}

QWidget *buildGamePage(QWidget *parent)
{
    // Has to come before the GamePage is created, since the page is built from whatever settings
    // are in place at that moment.
    prepareSettings();
    auto *canvas = new PageCanvas(parent);
    canvas->section("GamePage (first installed game selected)");
    auto *page = new GamePage;
    // The page is a sample inside a canvas and has no main window to give it a size, so the size
    // is fixed here; the caption below repeats the numbers.
    page->setFixedSize(1210, 752);
    // A child widget does not paint its window colour by default, so without this flag the palette
    // change below would have no visible effect.
    page->setAutoFillBackground(true);
    // palette() gives read-only access, so a copy is changed and then set back.
    QPalette palette = page->palette();
    palette.setColor(QPalette::Window, QColor("#16181A"));
    page->setPalette(palette);
    canvas->add(page, "GamePage 1210 x 752");
    return canvas;
}

QWidget *buildGameTiles(QWidget *parent)
{
    auto *canvas = new PageCanvas(parent);
    canvas->section("CGameListItem looks");
    // All tiles share this picture, so the samples differ only in their state. at(1) is the second
    // entry and requires a list of at least two.
    const QString image = kelto::games::kGameListImages.at(1);
    // The four flags are positional: selected, hovered, sort mode, dragging. So (false, true,
    // true, false) is a hovered tile in sort mode. The first, third and fourth go through setters
    // and hover through an event, sent last so that it meets a tile already in its final state.
    const auto tile = [&](const QString &caption, bool selected, bool hovered, bool sortMode, bool dragging) {
        auto *item = new CGameListItem(image);
        item->setSelected(selected);
        item->setSortMode(sortMode);
        item->setDragging(dragging);
        if (hovered) {
            QEvent enter(QEvent::Enter);
            QApplication::sendEvent(item, &enter);
        }
        canvas->add(item, caption);
    };
    tile("normal", false, false, false, false);
    tile("hovered", false, true, false, false);
    tile("selected", true, false, false, false);
    tile("selected, hovered", true, true, false, false);
    tile("sort mode", false, false, true, false);
    tile("sort mode, hovered", false, true, true, false);
    tile("sort mode, dragged", false, false, true, true);

    canvas->section("Telemetry parameter summary and legends");
    auto *supported = new CTelemetryParamWidget;
    // The flags are looked up by game id, so this sample and the next show what the games module
    // reports for two games instead of values written by hand.
    supported->setSupportFlags(kelto::games::telemetrySupportFlags(QStringLiteral("msfs2024")));
    canvas->add(supported, "msfs2024");
    auto *unsupported = new CTelemetryParamWidget;
    unsupported->setSupportFlags(kelto::games::telemetrySupportFlags(QStringLiteral("p3d")));
    canvas->add(unsupported, "p3d");
    canvas->add(new CSupportOptionBar(0), "CSupportOptionBar type 0");
    canvas->add(new CSupportOptionBar(1), "CSupportOptionBar type 1");

    canvas->section("Full-window popups of the game page (reduced)");
    // Takes over the popup and deletes it, so a caller must not use its pointer afterwards. What
    // comes back is a plain label holding a picture, which no longer depends on the popup.
    const auto reduced = [](QWidget *popup) {
        // Must be set before show(). The popup then goes through its normal show and layout steps
        // without a window appearing on the screen.
        popup->setAttribute(Qt::WA_DontShowOnScreen);
        popup->show();
        const QPixmap shot = popup->grab();
        delete popup;
        // Evaluated from left to right, which scales to 45 percent: 1200 x 800 becomes 540 x 360.
        // Putting 9 / 20 in brackets would be an integer division and give zero.
        const QPixmap small = shot.scaled(shot.size() * 9 / 20, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        auto *label = new QLabel;
        label->setPixmap(small);
        label->setFixedSize(small.size());
        label->setStyleSheet(QStringLiteral("background: #2A2C30;"));
        return label;
    };
    auto *table = new CTelemetryParamPopupWindow;
    // Set before reduced() is called, because the picture is taken there and later changes could
    // not reach it.
    table->setSupportFlags(kelto::games::telemetrySupportFlags(QStringLiteral("msfs2024")));
    canvas->add(reduced(table), "CTelemetryParamPopupWindow");
    // Grabbed straight after show(), with no return to the event loop in between, so the animation
    // has not moved past its first frame.
    canvas->add(reduced(new CGameSortGuideGIFWidget), "CGameSortGuideGIFWidget, frame 1");
    return canvas;
}

} // namespace

// The title, a number and the builder for each page; the names must match the functions above,
// which are visible in this file alone.
KELTO_GALLERY_PAGE("Game page", 40, buildGamePage)
KELTO_GALLERY_PAGE("Game tiles, parameter tables and popups", 41, buildGameTiles)

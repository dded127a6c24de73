// Gallery page: the home page as the program shows it (device in use, own
// games with one tile hovered, the built-in news picture, since the gallery
// reaches no server), the built-in recommended games, the empty own-games
// list, and the game editor and hide confirmation as reduced snapshots.

#include "tools/widget_gallery/GalleryPage.h"

#include "CommonWidget/LookResources.h"
#include "HomePage/CDeviceCardWidget.h"
#include "HomePage/CEditWidget.h"
#include "HomePage/CGameWidget.h"
#include "HomePage/CMyGameScrollItem.h"
#include "HomePage/CMyGameWidget.h"
#include "HomePage/CRecommendedGameWidget.h"
#include "HomePage/HomePage.h"
#include "HomePage/HomeServices.h"
#include "core/CommonUtils.h"
#include "core/ConfigManager.h"
#include "core/GlobalI18n.h"
#include "core/HttpApiHelper.h"
#include "core/SettingsNames.h"
#include "core/TranslationKeys.h"
#include "platform/AppPaths.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHoverEvent>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>

using kelto::gallery::PageCanvas;

// Seeds the application directory with settings, cover images and a catalogue of one device, then
// builds the home page and related widgets from that data. buildHome() is the entry: it calls
// prepareHomeData() before it creates any widget, then fills one canvas section by section. The
// two functions share the default cover path and the device id, so they must change together.
// Hovered looks come from events sent by hover(), which for the recommended games happens when a
// reply signal is delivered.
KELTO_GALLERY_TEXTS({"KeltoLumra_CConfigButton_ConnectDevice", "Connect device"},
                    {"KeltoLumra_CConfigButton_Config", "Configure"},
                    {"KeltoLumra_DeviceItem_Label_InUse", "In use"},
                    {"KeltoLumra_GameWidget_Btn_GameLaunch", "Launch a game"},
                    {"KeltoLumra_GameOptionBar_Item_RecommendGame", "Recommended"},
                    {"KeltoLumra_GameOptionBar_Item_MyGame", "My games"},
                    {"KeltoLumra_ManualAddBtn_Btn_ManualAdd", "Add manually"},
                    {"KeltoLumra_MyGameNotFound_Hint_NoGameTip", "No games yet. Add one by hand."},
                    {"KeltoLumra_NotFoundTip_Hint_SteamGameTip",
                     "No installed Steam games were found. You can add games by hand."},
                    {"KeltoLumra_OpenGameBtn_Btn_LaunchGame", "Launch"},
                    {"KeltoLumra_ViewGameBtn_Btn_ViewGame", "View game"},
                    {"KeltoLumra_EllipsisOption_Btn_Edit", "Edit"},
                    {"KeltoLumra_EllipsisOption_Btn_Hide", "Hide"},
                    {"KeltoLumra_EditWidget_Text_AddGameManually", "Add a game"},
                    {"KeltoLumra_EditWidget_Text_EditCoverInfo", "Edit game"},
                    {"KeltoLumra_EditWidget_Label_LaunchPath", "Launch path"},
                    {"KeltoLumra_EditWidget_Label_GameCover", "Game cover"},
                    {"KeltoLumra_EditWidget_RadioBtn_Auto", "Default"},
                    {"KeltoLumra_EditWidget_RadioBtn_Custom", "Custom"},
                    {"KeltoLumra_EditWidget_Btn_Confirm", "OK"},
                    {"KeltoLumra_SelectBox_Btn_Select", "Choose"},
                    {"KeltoLumra_HideWidget_Title_HideText", "Hide game"},
                    {"KeltoLumra_HideWidget_Hint_Content1", "Hide “"},
                    {"KeltoLumra_HideWidget_Hint_Content2", "” from My games?"},
                    {"KeltoLumra_HideWidget_Hint_HideTip1", "A hidden game no longer shows on the home page."},
                    {"KeltoLumra_HideWidget_Hint_HideTip2", "You can add it again on the game page."},
                    {"KeltoLumra_HideWidget_Btn_Cancel", "Cancel"},
                    {"KeltoLumra_HideWidget_Btn_Confirm", "Hide"})

namespace {

// Settings and files the page reads, in the gallery's own application directory.
void prepareHomeData()
{
    // Runs once per process; a second build of the page reuses the settings and files already
    // written. The flag is raised before the work, so a step that fails is not tried again.
    static bool done = false;
    if (done)
        return;
    done = true;
    // The gallery reaches no server: a closed local port answers every request.
    HttpApiHelper::setBaseUrlRedirectsForTesting({{HttpApiHelper::instance()->apiBaseUrl(), "http://127.0.0.1:9"}});
    const QString appDir = kelto::platform::applicationDirPath();
    // Registers each settings file under the name that setValue() takes below, so this loop has to
    // stay ahead of the game entries.
    for (const kelto::settings::SettingsFile &file : kelto::settings::kSettingsFiles)
        ConfigManager::instance()->addConfig(file.name, file.path);
    const QString cover = kelto::homepage::defaultGameCoverPath();
    kelto::widgets::saveResourceImage(QString::fromLatin1(kelto::widgets::kDefaultCoverResource), cover);
    // arg() fills in the number: image 1 becomes the device thumbnail, images 2 to 4 the covers of
    // the three games.
    const QString recommended = QStringLiteral("://resource/image/HomePage/GameWidget/native_recommended_image%1_4x.png");
    const QStringList games = {QStringLiteral("Falcon BMS"), QStringLiteral("IL-2 Sturmovik"),
                               QStringLiteral("A game with a rather long name that is shortened")};
    // Each game takes two entries in the manual list, its program path and its cover path. Both
    // keys are made from the name, so the names must differ. For i = 0, image 2 is saved as
    // cover_0.png and the path is "C:/Games/Falcon BMS.exe".
    for (int i = 0; i < games.size(); ++i) {
        const QString coverFile = appDir + QStringLiteral("/gameCoverPath/cover_%1.png").arg(i);
        kelto::widgets::saveResourceImage(recommended.arg(i + 2), coverFile);
        ConfigManager::instance()->setValue(kelto::settings::kManualAddGameList,
                                            kelto::settings::manualGamePathKey(games.at(i)),
                                            "C:/Games/" + games.at(i) + ".exe");
        ConfigManager::instance()->setValue(kelto::settings::kManualAddGameList,
                                            kelto::settings::manualCoverPathKey(games.at(i)), coverFile);
    }
    // Language 1 selects the English catalogue and every other value the Chinese one. The cache
    // file name depends on it, so the file is written for the language now in use.
    const QString language = GlobalI18n::instance()->language() == 1 ? "en-US" : "zh-CN";
    const QString cache = appDir + QLatin1Char('/') + kelto::settings::catalogueCacheFile(language);
    // QFile creates a file but no directories, so without this the open() below fails on a fresh
    // application directory.
    QDir().mkpath(QFileInfo(cache).path());
    const QString thumbnail = appDir + "/cache/thumb.png";
    kelto::widgets::saveResourceImage(recommended.arg(1), thumbnail);
    QFile file(cache);
    // WriteOnly truncates, so an older catalogue is replaced. If the file cannot be opened, the
    // catalogue is skipped without a message. The single entry's pluginUID has to equal the id
    // that buildHome() passes to startUsing().
    if (file.open(QIODevice::WriteOnly))
        file.write(QJsonDocument(QJsonObject{{"version", 1},
                                             {"list", QJsonArray{QJsonObject{{"pluginUID", "com.kelto.gallery"},
                                                                             {"pluginName", "Kelto Flight Yoke"},
                                                                             {"thumbnailFile", thumbnail}}}}})
                       .toJson());
}

// Gives a widget its hovered look without a mouse: the old position (-1, -1) lies outside and the
// new one (5, 5) inside. sendEvent() delivers at once and takes no ownership, so the event can
// live on the stack.
void hover(QWidget *widget)
{
    QHoverEvent event(QEvent::HoverEnter, QPointF(5, 5), QPointF(-1, -1));
    QApplication::sendEvent(widget, &event);
}

QWidget *buildHome(QWidget *parent)
{
    // Has to run before the first widget is made, so that settings, images and the redirected
    // server address are in place by then.
    prepareHomeData();
    auto *canvas = new PageCanvas(parent);
    canvas->setStyleSheet(kelto::widgets::concatenatedStyleSheets());

    canvas->section(QStringLiteral("Home page: a device in use, own games, built-in news"));
    auto *page = new HomePage;
    page->setFixedSize(1210, 752);
    // The id of the one device in the catalogue written by prepareHomeData(); another id would
    // match no entry there.
    page->startUsing(QStringLiteral("com.kelto.gallery"));
    canvas->add(page, QStringLiteral("HomePage"));
    const QList<CMyGameScrollItem *> tiles = page->gameWidget()->myGameWidget()->tiles();
    if (!tiles.isEmpty())
        hover(tiles.last());

    canvas->section(QStringLiteral("Recommended games: the built-in list, one tile hovered"));
    auto *recommended = new CRecommendedGameWidget;
    canvas->add(recommended, QStringLiteral("CRecommendedGameWidget"));
    // The request fails at once (closed port); hover once the list is built.
    QObject::connect(HttpApiHelper::instance(), &HttpApiHelper::signalGetRecommendedGameInfoReply, recommended,
                     [recommended] {
                         // The tiles are fetched when the slot runs, not when it is connected. The
                         // queued connection runs it from the event loop, after the code that
                         // emitted the signal has returned. Naming the widget as context drops the
                         // connection if the widget is destroyed first.
                         const auto tiles = recommended->tiles();
                         if (!tiles.isEmpty())
                             hover(tiles.at(1));
                     },
                     Qt::QueuedConnection);

    canvas->section(QStringLiteral("Own games: the empty list with its Steam tip"));
    auto *empty = new CMyGameNotFoundWidget;
    canvas->add(empty, QStringLiteral("CMyGameNotFoundWidget"));
    hover(empty->tipIconLabel());

    canvas->section(QStringLiteral("Editor and hide confirmation (reduced)"));
    // The last argument names the default cover that prepareHomeData() has saved.
    canvas->add(kelto::gallery::snapshot(new CEditWidget(nullptr, GlobalI18n::instance()->tr(KeltoLumra_EditWidget_Text_AddGameManually),
                                         QString(), QStringLiteral("C:/Games/Falcon BMS/Launcher.exe"),
                                         kelto::homepage::defaultGameCoverPath())),
                QStringLiteral("CEditWidget"));
    canvas->add(kelto::gallery::snapshot(new CHideWidget(QStringLiteral("Falcon BMS"))), QStringLiteral("CHideWidget"));
    return canvas;
}

} // namespace

KELTO_GALLERY_PAGE("Home page", 60, buildHome)

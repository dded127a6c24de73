// Gallery page: the popups, image cropper, animation, scroll bars, inputs,
// device picture and tips, launch-path chooser, version list and combo boxes,
// each in its looks. Looks are reached through the widgets' own event paths.
// Full-window popups are shown as reduced snapshots over a stand-in window.

#include "tools/widget_gallery/GalleryPage.h"

#include "CommonWidget/CCommonPopupWindow.h"
#include "CommonWidget/CContactInputWidget.h"
#include "CommonWidget/CCustomScrollBar.h"
#include "CommonWidget/CDeviceImageWidget.h"
#include "CommonWidget/CErrorPopupWindow.h"
#include "CommonWidget/CGameScrollArea.h"
#include "CommonWidget/CImageCropperPopupWindow.h"
#include "CommonWidget/CImageCropperWidget.h"
#include "CommonWidget/CLanguageComboBox.h"
#include "CommonWidget/CLottieWidget.h"
#include "CommonWidget/CNameInputWidget.h"
#include "CommonWidget/CRadioWidget.h"
#include "CommonWidget/CScrollArea.h"
#include "CommonWidget/CTextInputWidget.h"
#include "CommonWidget/CTextScrollWidget.h"
#include "CommonWidget/CTipPopup.h"
#include "CommonWidget/CTipWidget.h"
#include "CommonWidget/CTutorialComboBox.h"
#include "CommonWidget/CVersionTipWidget.h"
#include "CommonWidget/PopupOverlay.h"
#include "CommonWidget/WidgetLook.h"
#include "core/TranslationKeys.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QHBoxLayout>
#include <QHoverEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextEdit>

using kelto::gallery::PageCanvas;
using kelto::gallery::snapshot;

// Builds seven gallery pages out of the common widgets, each from its own function that fills a
// new canvas and returns it. Looks that need a mouse are produced by sendHover() and sendPress(),
// which deliver events straight to a widget, so content is set first, then the event is sent.
// Pictures are painted in code: samplePicturePath() gives the croppers a file, while deviceShape()
// and pngBytes() give the device and combo box widgets encoded bytes. Apart from that one picture
// file the pages share no state here, so none needs another to be built first.
KELTO_GALLERY_TEXTS({"KeltoLumra_CommonPopup_Hint_Feedback", "Feedback"},
                    {"KeltoLumra_CommonPopup_Hint_PleaseLogin", "Please sign in first."},
                    {"KeltoLumra_CommonPopup_Hint_GameStart", "Start game"},
                    {"KeltoLumra_CommonPopup_Hint_GamePathErr", "The game path is not valid."},
                    {"KeltoLumra_CommonPopup_Title_UserAvatarRevise", "Change avatar"},
                    {"KeltoLumra_CommonPopup_Hint_AvatarModifyFail", "The avatar could not be changed."},
                    {"KeltoLumra_CommonPopup_Title_UserNameRevise", "Change nickname"},
                    {"KeltoLumra_CommonPopup_Hint_NameModifyFail", "The nickname could not be changed."},
                    {"KeltoLumra_CommonPopup_Title_LangSwitch", "Switch language"},
                    {"KeltoLumra_CommonPopup_Hint_RestartTip", "The program restarts to switch the language."},
                    {"KeltoLumra_CommonPopup_Hint_TokenInvalidTitle", "Signed out"},
                    {"KeltoLumra_CommonPopup_Hint_TokenInvalid", "Your sign-in has expired. Please sign in again."},
                    {"KeltoLumra_CommonPopup_Hint_GameStartError", "Game start failed"},
                    {"KeltoLumra_CommonPopup_Hint_ScanConfigError", "Phone dashboard"},
                    {"KeltoLumra_CommonPopup_Hint_TelemetryNotSupport", "does not support telemetry yet."},
                    {"KeltoLumra_ImageCropper_Title_EditCover", "Edit cover"},
                    {"KeltoLumra_ImageCropper_Btn_UploadAvatar", "Upload avatar"},
                    {"KeltoLumra_ImageCropper_Hint_DragZoomTip", "Drag to move, scroll to zoom"},
                    {"KeltoLumra_TextInputWidget_PlaceholderText", "Describe the problem (up to 400 characters)"},
                    {"KeltoLumra_ContactInput_Hint_InputTip", "E-mail or phone number"},
                    {"KeltoLumra_RadioWidget_Check_LaunchSteam", "Via Steam"},
                    {"KeltoLumra_RadioWidget_Check_CustomPathLaunch", "Custom path"},
                    {"KeltoLumra_RadioWidget_Btn_SelectPath", "Select path"},
                    {"KeltoLumra_RadioWidget_Hint_SelectExe", "Select the game executable"},
                    {"KeltoLumra_RadioWidget_Filter_ExeFilter", "Programs (*)"},
                    {"KeltoLumra_TutorialComboBtn_Btn_Switch", "Switch product"},
                    {"KeltoLumra_TipWidget_DeviceWidget_TipStr",
                     "Connect the device with its USB cable before you download its panel.\n"
                     "Some devices need a firmware update first."})

namespace {

// The old position (-1, -1) lies outside the widget and (2, 2) inside, as if the mouse had just
// come in. The callers send no leave event afterwards, so the hovered look stays.
void sendHover(QWidget *w, QEvent::Type type)
{
    QHoverEvent event(type, QPointF(2, 2), QPointF(-1, -1));
    QApplication::sendEvent(w, &event);
}

// The default (-1, -1) stands for the centre of the widget. A negative x alone decides this, so a
// real point needs x >= 0. A widget of 110 x 40 is then pressed at (55, 20). No release is sent,
// which leaves the widget in its pressed or opened look.
void sendPress(QWidget *w, QPoint pos = QPoint(-1, -1))
{
    const QPointF at = pos.x() < 0 ? QPointF(w->width() / 2.0, w->height() / 2.0) : QPointF(pos);
    QMouseEvent event(QEvent::MouseButtonPress, at, at, w->mapToGlobal(at.toPoint()), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(w, &event);
}

// A picture with something to recognise in it: a sky, a sun and hills.
QImage samplePicture(int w, int h)
{
    QImage image(w, h, QImage::Format_ARGB32);
    QPainter p(&image);
    QLinearGradient sky(0, 0, 0, h);
    sky.setColorAt(0, QColor("#27476E"));
    sky.setColorAt(1, QColor("#F2A65A"));
    p.fillRect(image.rect(), sky);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor("#FFE29A"));
    // Positions and sizes are fractions of the picture. At 1600 x 1000 the sun is centred on
    // (1120, 350) with a radius of 120.
    p.drawEllipse(QPointF(w * 0.7, h * 0.35), h * 0.12, h * 0.12);
    p.setBrush(QColor("#2F4B3A"));
    // The centre lies below the lower edge, so what shows is the top of the ellipse, a hill. At
    // 1600 x 1000 it is centred on (400, 1050) with a vertical radius of 400, which puts its top
    // at y = 650.
    p.drawEllipse(QPointF(w * 0.25, h * 1.05), w * 0.45, h * 0.4);
    p.setBrush(QColor("#20362A"));
    p.drawEllipse(QPointF(w * 0.8, h * 1.1), w * 0.5, h * 0.45);
    return image;
}

QString samplePicturePath()
{
    // The initialiser runs on the first call, so the picture is painted and saved once per run and
    // later calls return the stored path. The file has a fixed name in the temporary directory,
    // and a new run overwrites it.
    static const QString path = [] {
        const QString file = QDir::temp().filePath(QStringLiteral("kelto-gallery-picture.png"));
        samplePicture(1600, 1000).save(file, "PNG");
        return file;
    }();
    return path;
}

QByteArray pngBytes(const QImage &image)
{
    // The buffer writes into this array, which is declared first so that it outlives the buffer. A
    // null image is not encoded and gives an empty array.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

QImage deviceShape(int w, int h, const QColor &colour)
{
    QImage image(w, h, QImage::Format_ARGB32);
    // Clears the undefined pixels of the new image; the area around the ellipse has to be
    // transparent so that the background of the widget shows through.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(colour.lighter(140), w / 60.0));
    p.setBrush(colour);
    p.drawEllipse(QRectF(w * 0.1, h * 0.1, w * 0.8, h * 0.8));
    p.setBrush(QColor("#1E2022"));
    p.drawEllipse(QRectF(w * 0.35, h * 0.35, w * 0.3, h * 0.3));
    return image;
}

QWidget *buildPopups(QWidget *parent)
{
    auto *canvas = new PageCanvas(parent);
    canvas->section("CCommonPopupWindow types");
    // The number goes to the popup's constructor and the text becomes the caption. Type 4, the one
    // without content, is placed last.
    const std::pair<int, const char *> types[] = {
        {0, "type 0 feedback needs sign-in"}, {1, "type 1 game start failed"}, {2, "type 2 avatar change failed"},
        {3, "type 3 nickname change failed"}, {6, "type 6 restart prompt"}, {7, "type 7 token invalid"},
        {4, "type 4 (no content)"}};
    for (const auto &type : types)
        canvas->add(kelto::gallery::snapshot(new CCommonPopupWindow(type.first), QStringLiteral("main window")), type.second);

    canvas->section("Error popups and the cropper shell");
    auto *scan = new CScanConfigErrorPopupWindow;
    scan->setGameKey(QStringLiteral("p3d"));
    canvas->add(kelto::gallery::snapshot(scan, QStringLiteral("main window")), "CScanConfigErrorPopupWindow p3d");
    canvas->add(kelto::gallery::snapshot(new CStartGameErrorPopupWindow, QStringLiteral("main window")), "CStartGameErrorPopupWindow");
    auto *cropperPopup = new CImageCropperPopupWindow(5, QRect(145, 134, 250, 250));
    cropperPopup->loadImage(samplePicturePath());
    canvas->add(kelto::gallery::snapshot(cropperPopup, QStringLiteral("main window")), "CImageCropperPopupWindow type 5");
    return canvas;
}

QWidget *buildCropper(QWidget *parent)
{
    auto *canvas = new PageCanvas(parent);
    canvas->section("CImageCropperWidget");
    // The crop rectangle is upright, 206 x 291, while the sample picture is 1600 x 1000, so the
    // proportions differ and the fitting has something to do.
    auto *cover = new CImageCropperWidget(4, QRect(167, 114, 206, 291));
    cover->loadImage(samplePicturePath());
    canvas->add(cover, "type 4 cover, just loaded (fitted)");
    auto *avatar = new CImageCropperWidget(5, QRect(145, 134, 250, 250));
    avatar->loadImage(samplePicturePath());
    // One wheel notch is an angle delta of 120, so 240 is two notches. The position (300, 250)
    // lies inside the crop rectangle, which spans x 145 to 395 and y 134 to 384, but off its
    // centre. The picture is loaded before this event, so that there is something to zoom.
    QWheelEvent zoom(QPointF(300, 250), QPointF(300, 250), QPoint(), QPoint(0, 240), Qt::NoButton, Qt::NoModifier,
                     Qt::NoScrollPhase, false);
    QApplication::sendEvent(avatar, &zoom);
    canvas->add(avatar, "type 5 avatar, zoomed in two notches");
    return canvas;
}

QWidget *buildAnimationAndScrolling(QWidget *parent)
{
    auto *canvas = new PageCanvas(parent);
    canvas->section("CLottieWidget (networkLoading.json)");
    auto *still = new CLottieWidget;
    still->setFixedSize(150, 150);
    still->load(QStringLiteral(":/resource/json/networkLoading.json"));
    canvas->add(still, "loaded, stopped (blank)");
    auto *playing = new CLottieWidget;
    playing->setFixedSize(150, 150);
    playing->load(QStringLiteral(":/resource/json/networkLoading.json"));
    playing->play();
    canvas->add(playing, "playing");
    auto *wide = new CLottieWidget;
    wide->setFixedSize(260, 120);
    wide->load(QStringLiteral(":/resource/json/networkLoading.json"));
    wide->play();
    canvas->add(wide, "playing, letter-boxed");

    canvas->section("CCustomScrollBar (idle, scrolling, pressed)");
    struct Bar
    {
        int width, chamfer, shape;
        int look; // 0 idle, 1 hovered by a scroll step, 2 pressed
    };
    const Bar bars[] = {{10, 4, 0, 0}, {10, 4, 0, 1}, {10, 4, 0, 2}, {10, 4, 1, 0}, {8, 3, 0, 1},
                        {6, 3, 1, 0},  {6, 3, 1, 1},  {4, 2, 1, 2}};
    for (const Bar &bar : bars) {
        auto *area = new QScrollArea;
        area->setFixedSize(110, 180);
        area->setStyleSheet(QStringLiteral("QScrollArea{border: none; background: #1E2022;}"));
        auto *scrollBar = new CCustomScrollBar(bar.width, bar.chamfer, bar.shape, area);
        area->setVerticalScrollBar(scrollBar);
        area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        auto *content = new QLabel(QStringLiteral("list\ncontent"));
        content->setStyleSheet(QStringLiteral("QLabel{color: #8A8D93; background: transparent;}"));
        // The content is 600 high in an area of 180, which leaves about 420 to scroll. Its width
        // of 90 fits beside the widest bar of 10, so no horizontal bar is needed.
        content->setFixedSize(90, 600);
        content->setAlignment(Qt::AlignTop | Qt::AlignLeft);
        area->setWidget(content);
        // Shown before it goes onto the canvas, so that the area does its layout and maximum()
        // below reflects the real content.
        area->show();
        if (bar.look == 1) {
            // With a range of about 420 this is about 140. Changing the value is itself the scroll
            // step that brings up the look.
            scrollBar->setValue(scrollBar->maximum() / 3);
        } else if (bar.look == 2) {
            scrollBar->setValue(scrollBar->maximum() / 2);
            // Half the range puts the handle in the middle of its travel. The bar gets the area's
            // full height of 180, so y = 90 is its middle and the press lands on the handle.
            scrollBar->resize(bar.width, 180);
            sendPress(scrollBar, QPoint(bar.width / 2, 90));
        }
        canvas->add(area, QStringLiteral("%1/%2/%3 %4")
                              .arg(bar.width)
                              .arg(bar.chamfer)
                              .arg(bar.shape)
                              .arg(bar.look == 0 ? "idle" : bar.look == 1 ? "scrolling" : "pressed"));
    }

    canvas->section("CGameScrollArea with CScrollBar");
    auto *games = new CGameScrollArea;
    games->setFixedSize(1150, 80);
    games->setStyleSheet(QStringLiteral("CGameScrollArea{ border: none; background-color: transparent;}"));
    games->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    games->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *row = new QWidget;
    row->setStyleSheet(QStringLiteral("QWidget{background: transparent;}"));
    auto *rowLayout = new QHBoxLayout(row);
    // Twelve tiles of 200 px make at least 2400 px, more than twice the visible 1150, so there is
    // something to scroll.
    for (int i = 0; i < 12; ++i) {
        auto *tile = new QLabel(QStringLiteral("game %1").arg(i + 1));
        tile->setFixedSize(200, 56);
        tile->setAlignment(Qt::AlignCenter);
        tile->setStyleSheet(QStringLiteral("QLabel{background: #2F3236; color: #A7A7A7;}"));
        rowLayout->addWidget(tile);
    }
    // Set after the row is filled, because a scroll area gives a widget that was never resized the
    // size of its size hint at this moment.
    games->setWidget(row);
    games->show();
    games->horizontalScrollBar()->setValue(games->horizontalScrollBar()->maximum() / 4);
    canvas->add(games, "home page game list, scrolled a quarter");

    canvas->section("CScrollArea (frameless, viewport margins set by the owner)");
    auto *frameless = new CScrollArea;
    frameless->setFixedSize(300, 100);
    frameless->setStyleSheet(QStringLiteral("CScrollArea{border: none; background: #2F3236;}"));
    // Protected in Qt's own scroll area and opened up by CScrollArea. Of the 300 x 100 area, a
    // viewport of 268 x 84 remains.
    frameless->setViewportMargins(16, 8, 16, 8);
    frameless->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *inner = new QLabel(QStringLiteral("content inside 16 / 8 px viewport margins"));
    inner->setStyleSheet(QStringLiteral("QLabel{background: #1E2022; color: #A7A7A7;}"));
    inner->setAlignment(Qt::AlignCenter);
    frameless->setWidget(inner);
    // Makes the label fill the viewport, so the lighter band around the dark label is the margins.
    frameless->setWidgetResizable(true);
    canvas->add(frameless, "CScrollArea");
    return canvas;
}

QWidget *buildInputs(QWidget *parent)
{
    auto *canvas = new PageCanvas(parent);
    canvas->section("CTextInputWidget, CContactInputWidget");
    canvas->add(new CTextInputWidget, "empty (placeholder)");
    auto *filled = new CTextInputWidget;
    filled->editor()->setPlainText(QStringLiteral(
        "The wheel base loses its connection after about ten minutes of driving. It happens with every game, "
        "and the device list then shows the base as disconnected until I unplug it. Firmware is up to date."));
    canvas->add(filled, "with text");
    canvas->add(new CContactInputWidget, "contact, empty");

    canvas->section("CNameInputWidget");
    auto *shortName = new CNameInputWidget;
    shortName->setName(QStringLiteral("Pilot_07"));
    canvas->add(shortName, "display");
    auto *longName = new CNameInputWidget;
    longName->setName(QString::fromUtf8("Very long nickname of a pilot 飞行员"));
    canvas->add(longName, "display, long name elided");
    auto *editing = new CNameInputWidget;
    editing->setName(QStringLiteral("Pilot_07"));
    editing->startEdit();
    canvas->add(editing, "editing");
    return canvas;
}

QWidget *buildPicturesAndTips(QWidget *parent)
{
    auto *canvas = new PageCanvas(parent);
    canvas->section("CDeviceImageWidget (area outlined)");
    // A class derived from QWidget does not paint a style sheet's background and border by itself;
    // WA_StyledBackground makes Qt do it. Returning the widget lets the call wrap the constructor.
    auto framed = [](CDeviceImageWidget *w) {
        w->setAttribute(Qt::WA_StyledBackground);
        w->setStyleSheet(QStringLiteral("CDeviceImageWidget{background: #1E2022; border: 1px dashed #555;}"));
        return w;
    };
    // 800 x 400 in an area of 200 x 150 is limited by the width: the factor is 0.25, giving 200 x
    // 100.
    canvas->add(framed(new CDeviceImageWidget(QSize(200, 150), QRect(0, 0, 200, 150),
                                              pngBytes(deviceShape(800, 400, QColor("#FF5500"))))),
                "large, shrunk to fit");
    // 80 x 80 already fits, so it keeps its own size although the area has room for 150 x 150.
    canvas->add(framed(new CDeviceImageWidget(QSize(200, 150), QRect(0, 0, 200, 150),
                                              pngBytes(deviceShape(80, 80, QColor("#4A90D9"))))),
                "small, not enlarged");
    canvas->add(framed(new CDeviceImageWidget(QSize(200, 150), QRect(0, 0, 200, 150), QByteArray())), "empty");

    canvas->section("CTipWidget, CTipPopup");
    auto *tip = new CTipWidget(QRect(0, 0, 24, 24), kelto::widgets::look::text(KeltoLumra_TipWidget_DeviceWidget_TipStr),
                               0, 0, 408, canvas);
    canvas->add(tip, "icon");
    auto *tipHover = new CTipWidget(QRect(0, 0, 24, 24), QStringLiteral("tip"), 0, 0, 408, canvas);
    sendHover(tipHover->findChild<QLabel *>(), QEvent::HoverEnter);
    // The hover has brought up the popup; it is hidden again, while the icon stays hovered because
    // no leave event is sent.
    tipHover->popup()->hide();
    canvas->add(tipHover, "icon hovered");
    canvas->add(new CTipPopup(tip->lines(), nullptr, 0), "bubble, look 0 (wrapped at 408)");
    canvas->add(new CTipPopup({QStringLiteral("Recommended size 600 x 800"), QStringLiteral("JPG or PNG")}, nullptr, 1),
                "bubble, look 1");

    canvas->section("CVersionTipWidget, CVersionTipPopup");
    auto *versionTip = new CVersionTipWidget(canvas);
    // The last argument chooses the sheet, 0 here and 1 below. The list of notes stays empty, as
    // the popup with notes is shown by itself further down.
    versionTip->setTip(true, QRect(0, 0, 20, 20), {}, 0);
    canvas->add(versionTip, "sheet 0");
    auto *versionTipHover = new CVersionTipWidget(canvas);
    versionTipHover->setTip(true, QRect(0, 0, 20, 20), {}, 1);
    canvas->add(versionTipHover, "sheet 1");
    auto *notes = new CVersionTipPopup;
    notes->setNotes({QStringLiteral("Kelto Lumra   V1.7.0"), QStringLiteral("Wheel base plug-in   V2.1.0"),
                     QStringLiteral("A note with single blanks only")});
    canvas->add(notes, "popup, three notes");
    return canvas;
}

QWidget *buildChoosersAndLists(QWidget *parent)
{
    auto *canvas = new PageCanvas(parent);
    canvas->section("CRadioWidget");
    canvas->add(new CRadioWidget, "Steam selected (initial)");
    auto *custom = new CRadioWidget;
    // Set before the press, so the path is there when the option becomes selected; it is long
    // enough to be elided.
    custom->setCustomGamePath(QStringLiteral("/home/pilot/Games/FlightSimulator/bin/FlightSimulator.exe"));
    sendPress(custom->customOption());
    canvas->add(custom, "custom path selected, path elided");
    auto *hovered = new CRadioWidget;
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(hovered->customOption(), &enter);
    canvas->add(hovered, "custom option hovered");

    canvas->section("CTextScrollWidget");
    // QMap sorts by key, whatever the order of insertion: pedals, wheel base, then the program,
    // because "plugin" comes before "software". That the program is listed first is therefore the
    // widget's doing and not the map's.
    QMap<QString, SoftwareUpdateInfo> updates;
    auto record = [](const QString &uid, const QString &to, const QString &name, const QString &remark) {
        SoftwareUpdateInfo info;
        info.uid = uid;
        info.to = to;
        info.versionName = name;
        info.remark = remark;
        return info;
    };
    // The remark holds an empty line, angle brackets and an ampersand, characters that would be
    // lost or changed if the text were taken as markup.
    updates.insert("com.kelto.plugin.wheelbase",
                   record("com.kelto.plugin.wheelbase", "2.1.0", "Wheel base plug-in 2.1",
                          "Force feedback curve editor.\n\nFixes a disconnect after sleep <and> & odd characters."));
    updates.insert("com.kelto.software.keltolumra",
                   record("com.kelto.software.keltolumra", "1.7.0", "Kelto Lumra 1.7",
                          "New tutorial page.\nFaster device detection.\nMany small fixes."));
    updates.insert("com.kelto.plugin.pedals", record("com.kelto.plugin.pedals", "1.0.3", "Pedals plug-in 1.0.3",
                                                     "Calibration is kept across restarts."));
    auto *list = new CTextScrollWidget;
    list->setSoftwareUpdateInfo(updates);
    canvas->add(list, "program first, then by package id");
    return canvas;
}

QWidget *buildComboBoxes(QWidget *parent)
{
    auto *canvas = new PageCanvas(parent);
    canvas->section("CTutorialComboBoxButton");
    canvas->add(new CTutorialComboBoxButton, "closed");
    auto *hover = new CTutorialComboBoxButton;
    sendHover(hover, QEvent::HoverEnter);
    canvas->add(hover, "hover");
    auto *open = new CTutorialComboBoxButton;
    sendPress(open);
    canvas->add(open, "open");

    canvas->section("CTutorialComboBoxPopup");
    // One colour for each of the seven products. The loop below indexes this array, so both counts
    // have to change together.
    const QColor colours[] = {QColor("#FF5500"), QColor("#4A90D9"), QColor("#7ED321"), QColor("#F5A623"),
                              QColor("#BD10E0"), QColor("#50E3C2"), QColor("#D0021B")};
    QStringList names;
    QVector<QByteArray> icons;
    for (int i = 0; i < 7; ++i) {
        names << QStringLiteral("Product %1").arg(i + 1);
        // Product 4 gets an empty entry, not a missing one, so names and icons keep the same
        // index.
        icons << (i == 3 ? QByteArray() : pngBytes(deviceShape(112, 112, colours[i])));
    }
    // Both lists are cut alike, so rows and icons still match. Row 2 is then selected by its name
    // and row 3 hovered by its index, which puts the two looks side by side.
    auto *three = new CTutorialComboBoxPopup(names.mid(0, 3), icons.mid(0, 3));
    three->setCurrentItem(names.at(1));
    sendHover(three->items().at(2), QEvent::HoverEnter);
    canvas->add(three, "three rows: selected, hovered");
    auto *seven = new CTutorialComboBoxPopup(names, icons);
    seven->setCurrentItem(names.at(0));
    canvas->add(seven, "seven rows, scrolls (row 4 without icon)");

    canvas->section("CLanguageComboBoxWidget");
    auto *collapsed = new CLanguageComboBoxWidget;
    collapsed->setCurrentText(QStringLiteral("English"));
    canvas->add(collapsed, "collapsed");
    auto *hovered = new CLanguageComboBoxWidget;
    sendHover(hovered->button(), QEvent::HoverEnter);
    canvas->add(hovered, "button hover");
    auto *expanded = new CLanguageComboBoxWidget;
    expanded->setCurrentText(QString::fromUtf8("简体中文"));
    // The press opens the popup before one of its rows is hovered; at(1) is the second row.
    sendPress(expanded->button());
    sendHover(expanded->popup()->items().at(1), QEvent::HoverEnter);
    canvas->add(expanded, "expanded, second row hovered");
    return canvas;
}

} // namespace

// Each line ties a title to the function that builds the page. The functions sit in an unnamed
// namespace, so they have to be registered in this same file.
KELTO_GALLERY_PAGE("Popup windows", 20, buildPopups)
KELTO_GALLERY_PAGE("Image cropper", 21, buildCropper)
KELTO_GALLERY_PAGE("Animation and scrolling", 22, buildAnimationAndScrolling)
KELTO_GALLERY_PAGE("Text inputs", 23, buildInputs)
KELTO_GALLERY_PAGE("Device picture and tips", 24, buildPicturesAndTips)
KELTO_GALLERY_PAGE("Launch-path chooser and version list", 25, buildChoosersAndLists)
KELTO_GALLERY_PAGE("Combo boxes", 26, buildComboBoxes)

// Gallery page: every button class of the toolkit, each in each of its looks.
// Looks are reached through the buttons' own event paths (hover and mouse
// events sent to them), not through any back door.

#include "tools/widget_gallery/GalleryPage.h"

#include "CommonWidget/CAddImageButton.h"
#include "CommonWidget/CCheckUpdateButton.h"
#include "CommonWidget/CCloseButton.h"
#include "CommonWidget/CCommonButtonWidgetA.h"
#include "CommonWidget/CCommonButtonWidgetB.h"
#include "CommonWidget/CDownloadButton.h"
#include "CommonWidget/CDownloadCheckButton.h"
#include "CommonWidget/CErrorRetryButton.h"
#include "CommonWidget/CFeedbackButton.h"
#include "CommonWidget/CIconButton.h"
#include "CommonWidget/CIconTextButton.h"
#include "CommonWidget/CNameEditButton.h"
#include "CommonWidget/COkCancelButton.h"
#include "CommonWidget/CPasswordEyeButton.h"
#include "CommonWidget/CProblemOptionButton.h"
#include "CommonWidget/CRefreshButton.h"
#include "CommonWidget/CRetryButton.h"
#include "CommonWidget/CRightArrowTextButton.h"
#include "CommonWidget/CScanConfigButton.h"
#include "CommonWidget/CSoftwareUpdateButton.h"
#include "CommonWidget/CStartConnectButton.h"
#include "CommonWidget/CStartGameButton.h"
#include "CommonWidget/CSubmitButton.h"
#include "CommonWidget/CSupportDeviceButton.h"
#include "CommonWidget/CSystemOptionButton.h"
#include "CommonWidget/CUpdateButton.h"
#include "CommonWidget/CWebBarButton.h"
#include "CommonWidget/WidgetLook.h"
#include "core/TranslationKeys.h"

#include <QApplication>
#include <QHoverEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <utility>

using kelto::gallery::PageCanvas;

// Builds four independent canvases of buttons and registers them as four gallery pages. The small
// helpers at the top send synthetic hover, enter and mouse events; states() combines them to show
// one button class as normal, hovered and pressed, and the builders call the helpers directly for
// looks outside that pattern. A button holds one look at a time, so each look is a new widget, put
// into its state first and then added to the canvas with a caption.
KELTO_GALLERY_TEXTS({"KeltoLumra_DownloadBtn_Btn_Download", "Download"},
                    {"KeltoLumra_DownloadBtn_Label_Downloading", "Downloading..."},
                    {"KeltoLumra_DownloadBtn_Btn_Finish", "Finish"},
                    {"KeltoLumra_DownloadBtn_Btn_Retry", "Retry"},
                    {"KeltoLumra_StartConnectBtn_Btn_StartConnect", "Connect device"},
                    {"KeltoLumra_StartConnectBtn_Btn_StartUse", "Start using"},
                    {"KeltoLumra_DeviceWidget_Check_DownloadOnly", "Downloaded only"},
                    {"KeltoLumra_SoftUpdateBtn_Btn_Update", "Update"},
                    {"KeltoLumra_OkCancelBtn_Btn_Confirm", "Confirm"},
                    {"KeltoLumra_OkCancelBtn_Btn_Cancel", "Cancel"},
                    {"KeltoLumra_SubmitBtn_Btn_Submit", "Submit"},
                    {"KeltoLumra_SubmitBtn_Btn_Submitting", "Submitting"},
                    {"KeltoLumra_RefreshBtn_Btn_Refresh", "Refresh"},
                    {"KeltoLumra_CSupportDeviceButton_Text", "Supported devices"},
                    {"KeltoLumra_RetryBtn_Btn_Retry", "Retry"},
                    {"KeltoLumra_ScanConfigBtn_Btn_ScanConfig", "Scan to connect"},
                    {"KeltoLumra_StartGameBtn_Btn_LaunchGame", "Launch game"},
                    {"KeltoLumra_AppUpdateWidget_Btn_RemindLater", "Remind me later"},
                    {"KeltoLumra_AppUpdateWidget_Btn_UpdateNow", "Update now"},
                    {"KeltoLumra_FeedbackBtn_Btn_Feedback", "Feedback"},
                    {"KeltoLumra_ProblemOptBtn_Item_Other", "Other"},
                    {"KeltoLumra_WebBar_Label_TutorialList", "Tutorials"},
                    {"KeltoLumra_WebBar_Label_InitLink", "Start page"},
                    {"KeltoLumra_WebBar_Btn_Refresh", "Refresh"},
                    {"KeltoLumra_GameListWidget_Btn_Refresh", "Refresh"},
                    {"KeltoLumra_GameListWidget_Btn_Sort", "Sort"},
                    {"KeltoLumra_SystemOption_Check_AutoBoot", "Start with the system"})

namespace {

// Takes a key constant from TranslationKeys.h, not the visible words. The builders are free
// functions, so inside them this name does not collide with QObject::tr.
QString tr(const QString &key)
{
    return kelto::widgets::look::text(key);
}

// Moves an imagined pointer from (-1, -1), just outside the widget, to (2, 2), just inside its top
// left corner. No leave event follows, so the widget stays in its hover look until it is drawn.
void hover(QWidget *w)
{
    QHoverEvent enter(QEvent::HoverEnter, QPointF(2, 2), QPointF(-1, -1));
    // sendEvent() delivers before it returns and does not take ownership, so an event on the stack
    // is fine and the new look is in place for the next call. postEvent() would need a heap event
    // and a running event loop.
    QApplication::sendEvent(w, &enter);
}

void mouse(QWidget *w, QEvent::Type type)
{
    // The centre is used so that a button which checks whether the pointer lies inside it accepts
    // the event. It follows from the current size, for example (56, 18) for a 112 x 36 button, so
    // the widget must have its size by now.
    const QPointF pos(w->width() / 2.0, w->height() / 2.0);
    // The same point serves as the local and the window position, which holds because the buttons
    // are created without a parent and so are their own window. The left button is the cause of
    // both events, but it counts as held down only in the press: Qt leaves a released button out
    // of buttons().
    QMouseEvent event(type, pos, pos, w->mapToGlobal(pos.toPoint()), Qt::LeftButton,
                      type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &event);
}

// Sends no release, so the button is left held down, which is what the pressed looks need. Use
// click() where the button has to act and come up again.
void press(QWidget *w)
{
    mouse(w, QEvent::MouseButtonPress);
}

// Press and release land on the same spot, as in a real click, so a button that acts on release
// does so too. This is how the builders toggle a button through its events.
void click(QWidget *w)
{
    mouse(w, QEvent::MouseButtonPress);
    mouse(w, QEvent::MouseButtonRelease);
}

// The pixmap-and-text buttons follow enter/leave, not hover events.
void enter(QWidget *w)
{
    QEvent event(QEvent::Enter);
    QApplication::sendEvent(w, &event);
}

QPixmap loadImage(const QString &path)
{
    // A path that cannot be loaded gives a null pixmap and no error here, so a mistyped resource
    // name shows up as a missing icon on the page.
    return QPixmap(path);
}

// The owner's arrow of CRightArrowTextButton: not a toolkit image, drawn here.
QPixmap arrow(const QColor &colour)
{
    QPixmap pm(80, 80);
    // A new QPixmap has undefined content, so it has to be cleared before the arrow is drawn, or
    // the space around the line would show garbage.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(colour, 7, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    QPainterPath path;
    // A right-pointing chevron from (32, 22) through its tip at (50, 40) to (32, 58), symmetric
    // about the middle row of the 80 px square. The pen is 7 px wide, so the line reaches about
    // 3.5 px past these points and stays well inside.
    path.moveTo(32, 22);
    path.lineTo(50, 40);
    path.lineTo(32, 58);
    p.drawPath(path);
    return pm;
}

// Takes a factory instead of a widget because every look needs a fresh instance. The factory is
// called two or three times before this returns and is not kept, so callers may capture locals by
// reference. A name such as "CRetryButton" yields the captions "CRetryButton normal",
// "CRetryButton hover" and "CRetryButton pressed".
template <typename Make>
void states(PageCanvas *canvas, const QString &name, Make make, bool withPressed = true)
{
    canvas->add(make(), name + " normal");
    QWidget *h = make();
    hover(h);
    canvas->add(h, name + " hover");
    if (withPressed) {
        QWidget *p = make();
        // Hover comes before the press because a real pointer enters a button before pressing it,
        // and a class may draw its pressed look on top of the hover state.
        hover(p);
        press(p);
        canvas->add(p, name + " pressed");
    }
}

QWidget *buildImageButtons(QWidget *parent)
{
    auto *canvas = new PageCanvas(parent);
    canvas->section("Image buttons");
    states(canvas, "CAddImageButton", [] { return new CAddImageButton; });
    states(canvas, "CCheckUpdateButton", [] { return new CCheckUpdateButton; });
    canvas->add(new CCloseButton, "CCloseButton");
    // The last argument leaves out the pressed sample, so this class shows two looks.
    states(canvas, "CErrorRetryButton", [] { return new CErrorRetryButton; }, false);
    return canvas;
}

QWidget *buildStateButtons(QWidget *parent)
{
    auto *canvas = new PageCanvas(parent);
    canvas->section("CDownloadButton states 0 to 4");
    for (int state = 0; state <= 4; ++state) {
        auto *b = new CDownloadButton;
        // State 0 takes the default branch and shows the button as constructed; the other numbers
        // each call one setter, so state 3 is setStateRetryQuery(). A further state needs both a
        // new case and a higher loop limit, or it would show as a second untouched button.
        switch (state) {
        case 1: b->setStateDownloading(); break;
        case 2: b->setStateFinish(); break;
        case 3: b->setStateRetryQuery(); break;
        case 4: b->setStateRetryDownload(); break;
        default: break;
        }
        canvas->add(b, QStringLiteral("state %1").arg(state));
    }

    canvas->section("CStartConnectButton");
    // Fixes the first and last arguments of setState(), so the samples differ in the connected
    // flag alone. states() calls it again for each look and gets a new button every time.
    auto startConnect = [](bool connected) {
        auto *b = new CStartConnectButton;
        b->setState(QStringLiteral("com.kelto.demo"), connected, false);
        return b;
    };
    canvas->add(startConnect(false), "not connected");
    states(canvas, "connected", [&] { return startConnect(true); });

    canvas->section("Check boxes");
    const QString downloadOnly = tr(KeltoLumra_DeviceWidget_Check_DownloadOnly);
    states(canvas, "CDownloadCheckButton", [&] { return new CDownloadCheckButton(downloadOnly); });
    {
        auto *b = new CDownloadCheckButton(downloadOnly);
        // Checked by a full click sent as events, whereas the option buttons below are checked by
        // calling check().
        click(b);
        canvas->add(b, "CDownloadCheckButton checked");
    }
    const QString autoBoot = tr(KeltoLumra_SystemOption_Check_AutoBoot);
    states(canvas, "CSystemOptionButton 24", [&] { return new CSystemOptionButton(QSize(240, 24), autoBoot); });
    {
        auto *b = new CSystemOptionButton(QSize(240, 24), autoBoot);
        b->check();
        canvas->add(b, "CSystemOptionButton 24 checked");
        // The number in these captions is the height: 24 for the 240 x 24 buttons and 20 for this
        // 120 x 20 one.
        auto *small = new CSystemOptionButton(QSize(120, 20), autoBoot);
        small->check();
        canvas->add(small, "CSystemOptionButton 20 checked");
    }

    canvas->section("Options, pencil, eye, update");
    const QString other = tr(KeltoLumra_ProblemOptBtn_Item_Other);
    canvas->add(new CProblemOptionButton(other), "CProblemOptionButton");
    {
        auto *b = new CProblemOptionButton(other);
        b->check();
        canvas->add(b, "CProblemOptionButton checked");
    }
    states(canvas, "CNameEditButton", [] { return new CNameEditButton; }, false);
    {
        auto *editing = new CNameEditButton;
        press(editing); // flips into editing; the release shows its normal icon
        mouse(editing, QEvent::MouseButtonRelease);
        canvas->add(editing, "CNameEditButton editing");
        auto *editingHover = new CNameEditButton;
        click(editingHover);
        // Sent after the click on purpose: the release puts the normal icon back, so a hover sent
        // earlier would no longer be visible.
        hover(editingHover);
        canvas->add(editingHover, "editing hover");
    }
    states(canvas, "CPasswordEyeButton", [] { return new CPasswordEyeButton; }, false);
    {
        auto *open = new CPasswordEyeButton;
        open->setOpen(true);
        canvas->add(open, "CPasswordEyeButton open");
        auto *openHover = new CPasswordEyeButton;
        // State first and hover second, as with the pencil above, so that the sample shows an eye
        // that is already open when the pointer arrives.
        openHover->setOpen(true);
        hover(openHover);
        canvas->add(openHover, "open hover");
    }
    canvas->add(new CSoftwareUpdateButton, "CSoftwareUpdateButton idle");
    {
        auto *b = new CSoftwareUpdateButton;
        b->setUpdateAvailable(true);
        canvas->add(b, "CSoftwareUpdateButton available");
    }
    return canvas;
}

QWidget *buildChamferedButtons(QWidget *parent)
{
    auto *canvas = new PageCanvas(parent);
    canvas->section("COkCancelButton (type 0 confirm, type 1 cancel)");
    states(canvas, "type 0", [] { return new COkCancelButton(0, QSize(112, 36)); });
    // The first argument picks the role and the second the size, so both types are compared at 112
    // x 36; the smaller confirm button below shows the same type at 72 x 32.
    states(canvas, "type 1", [] { return new COkCancelButton(1, QSize(112, 36)); });
    canvas->add(new COkCancelButton(0, QSize(72, 32)), "type 0, 72 x 32");

    canvas->section("CUpdateButton (type 0 secondary, other primary), CSubmitButton");
    const QString later = tr(KeltoLumra_AppUpdateWidget_Btn_RemindLater);
    const QString now = tr(KeltoLumra_AppUpdateWidget_Btn_UpdateNow);
    states(canvas, "type 0", [&] { return new CUpdateButton(0, later); });
    states(canvas, "type 1", [&] { return new CUpdateButton(1, now); });
    states(canvas, "CSubmitButton", [] { return new CSubmitButton; });
    {
        auto *b = new CSubmitButton;
        // Reached through a setter, since no pointer event alone stands for a submission under
        // way.
        b->setDisabledState();
        canvas->add(b, "CSubmitButton submitting");
    }

    canvas->section("Icon and text chamfered buttons");
    states(canvas, "CRefreshButton", [] { return new CRefreshButton; });
    states(canvas, "CSupportDeviceButton", [] { return new CSupportDeviceButton; });
    states(canvas, "CRetryButton", [] { return new CRetryButton; });
    states(canvas, "CScanConfigButton", [] { return new CScanConfigButton; });

    canvas->section("CCommonButtonWidgetA, CCommonButtonWidgetB (48 px: 12 px text; wider: 14 px)");
    states(canvas, "A", [] { return new CCommonButtonWidgetA(QSize(96, 28), QStringLiteral("Sign in")); });
    // One width from each side of the rule in the heading: 48 px gets the 12 px text and 120 px
    // the 14 px text.
    states(canvas, "B 48", [] { return new CCommonButtonWidgetB(QSize(48, 20), QStringLiteral("Log out")); });
    states(canvas, "B 120", [] { return new CCommonButtonWidgetB(QSize(120, 20), QStringLiteral("Switch account")); });
    return canvas;
}

QWidget *buildIconTextButtons(QWidget *parent)
{
    auto *canvas = new PageCanvas(parent);
    canvas->section("CIconButton types 0 to 11 (default, hover, clicked); type 3 driven by its owner");
    // Three buttons for each type, 36 in all, captioned with the type number, "h" and "c".
    // states() is not used because type 3 takes its looks from method calls and needs a branch of
    // its own.
    for (int type = 0; type < 12; ++type) {
        auto *d = new CIconButton(type, QSize(36, 36));
        canvas->add(d, QString::number(type));
        auto *h = new CIconButton(type, QSize(36, 36));
        auto *c = new CIconButton(type, QSize(36, 36));
        if (type == 3) {
            h->setWechatHoverStyle();
            c->setWechatClickedStyle();
        } else {
            hover(h);
            // Unlike the pressed sample of states(), this one gets the press without a hover
            // before it.
            press(c);
        }
        canvas->add(h, "h");
        canvas->add(c, "c");
    }

    canvas->section("CWebBarButton types 0 to 2");
    // Indexed by button type, so the order matters: 0 is the tutorial list, 1 the start page and 2
    // refresh. The array length and the limit of the loop below have to change together.
    const QString texts[3] = {tr(KeltoLumra_WebBar_Label_TutorialList), tr(KeltoLumra_WebBar_Label_InitLink),
                              tr(KeltoLumra_WebBar_Btn_Refresh)};
    for (int type = 0; type < 3; ++type)
        states(canvas, QStringLiteral("type %1").arg(type), [&] { return new CWebBarButton(type, texts[type]); });

    canvas->section("CIconTextButton, CRightArrowTextButton");
    // The base path has no look or file ending; the three suffixes are added here, so
    // ".../icon_sort" loads ".../icon_sort_default_4x.png" and its hover and clicked versions.
    auto iconText = [](const QString &text, const QString &base) {
        auto *b = new CIconTextButton(text);
        b->setPixmaps(loadImage(base + "_default_4x.png"), loadImage(base + "_hover_4x.png"),
                      loadImage(base + "_clicked_4x.png"));
        return b;
    };
    const QString refresh = tr(KeltoLumra_GameListWidget_Btn_Refresh);
    const QString sort = tr(KeltoLumra_GameListWidget_Btn_Sort);
    // The looks build on each other: 0 sends nothing, 1 sends an enter, 2 sends an enter and then
    // a press. With the look as the outer loop, the refresh and sort buttons stand side by side in
    // the same look.
    for (int look = 0; look < 3; ++look) {
        for (const auto &pair : {std::make_pair(refresh, QStringLiteral(":/resource/image/GamePage/GameListWidget/icon_refresh")),
                                 std::make_pair(sort, QStringLiteral(":/resource/image/GamePage/GameListWidget/icon_sort"))}) {
            auto *b = iconText(pair.first, pair.second);
            if (look >= 1)
                enter(b);
            if (look == 2)
                press(b);
            canvas->add(b, look == 0 ? "normal" : look == 1 ? "hover" : "pressed");
        }
    }
    for (int look = 0; look < 3; ++look) {
        auto *b = new CRightArrowTextButton(QStringLiteral("More dashboards"));
        // Grey, white and orange versions of the same drawn arrow, passed in the same three
        // positions as the image files of iconText().
        b->setPixmaps(arrow(QColor("#A7A7A7")), arrow(Qt::white), arrow(QColor("#FF5500")));
        if (look >= 1)
            enter(b);
        if (look == 2)
            press(b);
        canvas->add(b, look == 0 ? "normal" : look == 1 ? "hover" : "pressed");
    }

    canvas->section("CFeedbackButton, CStartGameButton");
    const QString feedback = tr(KeltoLumra_FeedbackBtn_Btn_Feedback);
    states(canvas, "CFeedbackButton", [&] { return new CFeedbackButton(feedback); });
    states(canvas, "CStartGameButton", [] { return new CStartGameButton; });
    return canvas;
}

} // namespace

// The builders live in the unnamed namespace, so they can be registered only from this file. Each
// makes its own canvas and shares nothing with the others, so the pages do not depend on the order
// in which they are built.
KELTO_GALLERY_PAGE("Image buttons", 10, buildImageButtons)
KELTO_GALLERY_PAGE("State buttons", 11, buildStateButtons)
KELTO_GALLERY_PAGE("Chamfered painted buttons", 12, buildChamferedButtons)
KELTO_GALLERY_PAGE("Icon and text buttons", 13, buildIconTextButtons)

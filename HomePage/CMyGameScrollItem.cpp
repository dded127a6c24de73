/*
 * Shows one of the user's own games as a tile that offers a start button and a "..." menu under
 * the pointer. setGame fills the tile, and the launch, the editor and the hide question take their
 * data from the fields it sets. A menu choice climbs by signals from the item through the popup
 * and the menu widget to the tile, which opens the matching overlay on the window and then closes
 * the menu. An edit comes back to slotOnEdit, which rewrites the stored entry and the tile, while
 * a confirmed hide is passed on as signalHide. The menu's state is spread over its button, popup
 * and items, so resetMenu has to reset them together.
 */
#include "HomePage/CMyGameScrollItem.h"

#include "CommonWidget/CCommonPopupWindow.h"
#include "CommonWidget/PaintUtils.h"
#include "HomePage/GameTileParts.h"
#include "CommonWidget/PopupOverlay.h"
#include "CommonWidget/WidgetLook.h"
#include "HomePage/CEditWidget.h"
#include "HomePage/HomeServices.h"
#include "common/PictureCache.h"
#include "core/ConfigManager.h"
#include "core/SettingsNames.h"
#include "core/TranslationKeys.h"

#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

namespace look = kelto::widgets::look;
using kelto::settings::kManualAddGameList;

namespace {

const QString kImageDir = QStringLiteral(":/resource/image/HomePage/GameWidget/");

} // namespace

// ---- COpenGameButton -------------------------------------------------------

COpenGameButton::COpenGameButton(QWidget *parent)
    : CTileButton({QSize(133, 64), QRect(51, 0, 31, 31), QRect(0, 36, 133, 27),
                   kImageDir + QStringLiteral("gameWidget_scrollItem_start_icon_4x.png"),
                   kImageDir + QStringLiteral("gameWidget_scrollItem_start_icon_on_4x.png"), 18, 440},
                  look::text(KeltoLumra_OpenGameBtn_Btn_LaunchGame), parent)
{
}

// ---- the "..." menu --------------------------------------------------------

CEllipsisOptionItem::CEllipsisOptionItem(int index, QWidget *parent)
    : QWidget(parent)
    , m_index(index)
    , m_iconLabel(new QLabel(this))
    , m_textLabel(new QLabel(this))
{
    setAttribute(Qt::WA_StyledBackground);
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    setFixedSize(72, 24);
    look::installPointerRule(this);
    m_iconLabel->setGeometry(6, 2, 20, 20);
    // The text has 34 pixels, from x 34 to 68 of the 72, so a longer translation is cut off.
    m_textLabel->setGeometry(34, 3, 34, 18);
    m_textLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_textLabel->setTextFormat(Qt::PlainText);
    setStyleSheet(QStringLiteral("CEllipsisOptionItem{background-color: transparent;border: none;}"));
    // Sets the text style and clears m_chosen. The icon sheets are not filled yet, so the icon
    // appears only with setIcons, which applies the normal sheet at once.
    reset();
}

void CEllipsisOptionItem::setIcons(QString normalSheet, QString chosenSheet)
{
    m_normalIconSheet = std::move(normalSheet);
    m_chosenIconSheet = std::move(chosenSheet);
    m_iconLabel->setStyleSheet(m_normalIconSheet);
}

void CEllipsisOptionItem::setText(QString text)
{
    m_textLabel->setText(text);
}

void CEllipsisOptionItem::reset()
{
    m_iconLabel->setStyleSheet(m_normalIconSheet);
    m_textLabel->setStyleSheet(look::labelTextSheet(12, QStringLiteral("rgb(255, 255, 255)")));
    m_chosen = false;
}

bool CEllipsisOptionItem::eventFilter(QObject *watched, QEvent *event)
{
    // The selector names the class, so the background applies to the item and does not spread to
    // the labels inside it.
    static const QString hoverSheet =
        QStringLiteral("CEllipsisOptionItem{background-color: rgba(255, 255, 255, 0.1);border: none;}");
    if (watched == this) {
        switch (look::pointerEvent(event)) {
        case look::PointerEvent::HoverEnter:
            // Once chosen, the item keeps its highlight wherever the pointer goes, until reset
            // clears m_chosen.
            if (!m_chosen)
                setStyleSheet(hoverSheet);
            break;
        case look::PointerEvent::HoverLeave:
            if (!m_chosen)
                setStyleSheet(QStringLiteral("CEllipsisOptionItem{background-color: transparent;border: none;}"));
            break;
        case look::PointerEvent::Press:
            setStyleSheet(hoverSheet);
            m_iconLabel->setStyleSheet(m_chosenIconSheet);
            m_textLabel->setStyleSheet(look::labelTextSheet(12, QString::fromLatin1(look::kAccent)));
            m_chosen = true;
            // Emitted last, because the tile's slot runs resetMenu within this call. Setting the
            // chosen look or m_chosen after it would undo that reset, and the item would look
            // chosen when the menu is next opened.
            emit signalClicked(m_index);
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void CEllipsisOptionItem::paintEvent(QPaintEvent *)
{
    look::paintStyleSheet(this);
}

CEllipsisOptionPopup::CEllipsisOptionPopup(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_StyledBackground);
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    setFixedSize(72, 68);
    setObjectName(QStringLiteral("widget_option_popup"));
    auto *scroll = new QScrollArea(this);
    scroll->setGeometry(0, 2, 72, 66);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setContentsMargins(0, 0, 0, 0);
    scroll->setStyleSheet(QStringLiteral("QScrollArea{ border: none; background-color: transparent;}"));
    // Created without a parent; setWidget below hands it to the scroll area, which then owns it.
    auto *content = new QWidget;
    content->setStyleSheet(QStringLiteral("QWidget{ border: none; background-color: transparent;}"));
    auto *layout = new QVBoxLayout(content);
    // Two items of 24, the spacing of 4 and the margins of 4 and 5 make 61 pixels, which fits the
    // scroll area's 66, so nothing has to scroll. A third item would need 28 more and would not
    // fit.
    layout->setSpacing(4);
    layout->setContentsMargins(0, 4, 0, 5);
    const auto iconSheet = [](const char *name) {
        return look::labelImageSheet(kImageDir + QLatin1String(name));
    };
    // The index is what signalClicked carries up to the tile, where
    // slotOnEllipsisOptionWidgetClicked takes 0 as edit and 1 as hide. The numbers must change in
    // both places together.
    m_editItem = new CEllipsisOptionItem(0, content);
    m_editItem->setText(look::text(KeltoLumra_EllipsisOption_Btn_Edit));
    m_editItem->setIcons(iconSheet("gameWidget_option_item_edit_default_icon.svg"),
                         iconSheet("gameWidget_option_item_edit_clicked_icon.svg"));
    m_hideItem = new CEllipsisOptionItem(1, content);
    m_hideItem->setText(look::text(KeltoLumra_EllipsisOption_Btn_Hide));
    m_hideItem->setIcons(iconSheet("gameWidget_option_item_hide_default_icon.svg"),
                         iconSheet("gameWidget_option_item_hide_clicked_icon.svg"));
    layout->addWidget(m_editItem);
    layout->addWidget(m_hideItem);
    // Set after the layout is filled, since the scroll area takes the content's size from its
    // layout at this point.
    scroll->setWidget(content);
    connect(m_editItem, &CEllipsisOptionItem::signalClicked, this, &CEllipsisOptionPopup::signalClicked);
    connect(m_hideItem, &CEllipsisOptionItem::signalClicked, this, &CEllipsisOptionPopup::signalClicked);
}

void CEllipsisOptionPopup::resetItems()
{
    // Both are reset, as the popup does not remember which one was chosen.
    m_editItem->reset();
    m_hideItem->reset();
}

CEllipsisOptionButton::CEllipsisOptionButton(QWidget *parent)
    : QWidget(parent)
    , m_iconLabel(new QLabel(this))
{
    setAttribute(Qt::WA_StyledBackground);
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    setFixedSize(24, 24);
    m_iconLabel->setGeometry(0, 0, 24, 24);
    showIcon(false);
}

void CEllipsisOptionButton::showIcon(bool on)
{
    m_iconLabel->setStyleSheet(look::labelImageSheet(
        kImageDir + (on ? QStringLiteral("gameWidget_option_icon_on.svg") : QStringLiteral("gameWidget_option_icon_off.svg"))));
}

void CEllipsisOptionButton::reset()
{
    // No signal is sent here, so the caller has to hide the popup itself, as resetMenu does.
    showIcon(false);
    m_menuOpen = false;
}

void CEllipsisOptionButton::enterEvent(QEvent *event)
{
    showIcon(true);
    QWidget::enterEvent(event);
}

void CEllipsisOptionButton::leaveEvent(QEvent *event)
{
    // While the menu is open the icon stays lit, to show what the popup belongs to.
    if (!m_menuOpen)
        showIcon(false);
    QWidget::leaveEvent(event);
}

void CEllipsisOptionButton::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        // The button keeps the open state itself and sends it along: the first press emits true
        // and shows the popup, the next emits false and hides it.
        m_menuOpen = !m_menuOpen;
        emit clicked(m_menuOpen);
    }
    QWidget::mousePressEvent(event);
}

void CEllipsisOptionButton::mouseReleaseEvent(QMouseEvent *event)
{
    QWidget::mouseReleaseEvent(event);
}

CEllipsisOptionWidget::CEllipsisOptionWidget(QWidget *parent)
    : QWidget(parent)
    , m_menuButton(new CEllipsisOptionButton(this))
    , m_popup(new CEllipsisOptionPopup(this))
{
    setAttribute(Qt::WA_StyledBackground);
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    m_menuButton->setGeometry(37, 0, 24, 24);
    // The popup starts right below the button of 24 and is 68 high, so this widget must be 92
    // high, the height the tile gives it. As a child, the popup would be cut off in a smaller one.
    m_popup->setGeometry(0, 24, 72, 68);
    m_popup->hide();
    connect(m_menuButton, &CEllipsisOptionButton::clicked, this, &CEllipsisOptionWidget::slotPopup);
    connect(m_popup, &CEllipsisOptionPopup::signalClicked, this, &CEllipsisOptionWidget::signalClicked);
}

void CEllipsisOptionWidget::slotPopup(bool on)
{
    m_popup->setVisible(on);
}

// The popup must not be hidden without the button's reset. If m_menuOpen stayed true, the next
// press would emit false, and it would take a second press to open the menu.
void CEllipsisOptionWidget::resetMenu()
{
    m_popup->resetItems();
    m_popup->hide();
    m_menuButton->reset();
}

// ---- CMyGameScrollItem -----------------------------------------------------

CMyGameScrollItem::CMyGameScrollItem(QWidget *parent)
    : QWidget(parent)
    , m_hoverPixmap(kelto::homepage::kTileHoverFrame)
    , m_ellipsisWidget(new CEllipsisOptionWidget(this))
    , m_openButton(new COpenGameButton(this))
{
    setFixedSize(210, 295);
    look::installPointerRule(this);
    // The menu area ends at y 104 and the start button begins at 116, so an open menu does not
    // cover the button. Both stay hidden until the pointer enters the tile.
    m_ellipsisWidget->setGeometry(135, 12, 72, 92);
    m_ellipsisWidget->hide();
    m_openButton->setGeometry(39, 116, 133, 64);
    m_openButton->hide();
    connect(m_ellipsisWidget, &CEllipsisOptionWidget::signalClicked, this,
            &CMyGameScrollItem::slotOnEllipsisOptionWidgetClicked);
    connect(m_openButton, &COpenGameButton::signalClicked, this, &CMyGameScrollItem::slotOnStartGameButtonClicked);
}

// Changes only the tile; the stored entry is the caller's matter, as in slotOnEdit. The picture is
// fetched here and kept, so that painting does not have to look it up.
void CMyGameScrollItem::setGame(QString name, QString launchPath, QString coverPath)
{
    m_gameName = std::move(name);
    m_gamePath = std::move(launchPath);
    m_coverPath = std::move(coverPath);
    // Reads the member, because coverPath has been moved from.
    m_coverPixmap = kelto::widgets::picture(m_coverPath);
    update();
}

QString CMyGameScrollItem::shownName() const
{
    // 200 is the width of the name's rectangle in paintEvent.
    return kelto::widgets::elideText(look::font(14), 200, m_gameName);
}

bool CMyGameScrollItem::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == this) {
        const look::PointerEvent what = look::pointerEvent(event);
        if (what == look::PointerEvent::HoverEnter || what == look::PointerEvent::HoverLeave) {
            // Hiding the menu area on leave does not reset the menu. A popup left open is hidden
            // with its parent and is open again on the next hover, in step with the button's
            // m_menuOpen.
            m_hovered = what == look::PointerEvent::HoverEnter;
            m_ellipsisWidget->setVisible(m_hovered);
            m_openButton->setVisible(m_hovered);
            update();
        }
    }
    return QWidget::eventFilter(watched, event);
}

void CMyGameScrollItem::paintEvent(QPaintEvent *)
{
    // The name's rectangle leaves 5 pixels free on either side of the tile's 210.
    kelto::homepage::paintGameTile(this, m_coverPixmap, m_hoverPixmap, m_hovered, m_gameName, QRect(5, 260, 200, 21));
}

void CMyGameScrollItem::slotOnStartGameButtonClicked()
{
    // The failure callback holds this guarded pointer and not the tile, so it does not need the
    // tile to exist when it runs. If the window is gone by then, the pointer is null and no popup
    // is made.
    QPointer<QWidget> top = window();
    kelto::homepage::GameLaunchRequest request;
    request.launchPath = m_gamePath;
    // The name serves as the game's id here, just as it forms the keys of the stored entry.
    request.gameId = m_gameName;
    request.sourceText = kelto::homepage::kMyGamesSource;
    request.owner = this;
    request.showFailurePopup = [top] {
        if (!top)
            return;
        auto *popup = new CCommonPopupWindow(1, top);
        popup->setGeometry(kelto::widgets::popup::kOverlayGeometry);
        popup->show();
    };
    kelto::homepage::launchGame(request);
}

void CMyGameScrollItem::slotOnEllipsisOptionWidgetClicked(int index)
{
    QWidget *opened = nullptr;
    // Both overlays get the top-level window as parent, so they are not confined to the tile. The
    // edit result is handled by this tile, while the hide answer is only forwarded, and the tile
    // does not remove itself.
    if (index == 0) {
        auto *editor = new CEditWidget(window(), look::text(KeltoLumra_EditWidget_Text_EditCoverInfo), m_gameName,
                                       m_gamePath, m_coverPath);
        connect(editor, &CEditWidget::signalEdit, this, &CMyGameScrollItem::slotOnEdit);
        opened = editor;
    } else if (index == 1) {
        auto *hide = new CHideWidget(m_gameName, window());
        connect(hide, &CHideWidget::signalHide, this, &CMyGameScrollItem::signalHide);
        opened = hide;
    } else {
        // An unknown index opens nothing and leaves the menu as it is; opened would be null below.
        return;
    }
    opened->setGeometry(kelto::widgets::popup::kOverlayGeometry);
    opened->show();
    // Clears the chosen item and closes the popup, so the menu starts afresh at the next press.
    m_ellipsisWidget->resetMenu();
}

void CMyGameScrollItem::slotOnEdit(QString &name, QString &launchPath, QString &coverPath)
{
    ConfigManager *config = ConfigManager::instance();
    // The old keys must go before setGame, which overwrites m_gameName. When "A" becomes "B", the
    // two entries of "A" are removed here and those of "B" written below; after setGame the old
    // name would be lost and its entries would remain.
    config->remove(kManualAddGameList, kelto::settings::manualGamePathKey(m_gameName));
    config->remove(kManualAddGameList, kelto::settings::manualCoverPathKey(m_gameName));
    // setGame takes its arguments by value, so name, launchPath and coverPath still hold their
    // text for the writes that follow.
    setGame(name, launchPath, coverPath);
    // With an unchanged name these are the keys just removed, now written again with the new
    // paths.
    config->setValue(kManualAddGameList, kelto::settings::manualGamePathKey(name), launchPath);
    config->setValue(kManualAddGameList, kelto::settings::manualCoverPathKey(name), coverPath);
}

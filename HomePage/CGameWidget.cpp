/*
 * Builds the game launch block and wires its tab bar, page stack and add button together. The bar
 * keeps the current index and restyles its tabs; a press on a tab sends that index to CGameWidget,
 * which uses the same number as the page of its stack. Index 0 is the recommended page and 1 the
 * own games, so the tabs, the order of the pages and the enabling of the add button have to agree
 * on it. A press on the add button passes through the bar to CGameWidget, which opens a
 * CEditWidget, hands its result to CMyGameWidget and resets the button when the editor closes.
 */
#include "HomePage/CGameWidget.h"

#include "CommonWidget/PopupOverlay.h"
#include "CommonWidget/WidgetLook.h"
#include "HomePage/CEditWidget.h"
#include "HomePage/CMyGameWidget.h"
#include "HomePage/CRecommendedGameWidget.h"
#include "HomePage/HomeServices.h"
#include "core/TranslationKeys.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QPainter>
#include <QStackedWidget>

namespace look = kelto::widgets::look;

namespace {

// Indexed by CManualAddButton::State, as kManualAddColours is: 0 normal, 1 hover, 2 pressed. A new
// state needs an entry in both arrays, or applyState reads past their end.
const QString kManualAddIcons[] = {
    QStringLiteral(":/resource/image/HomePage/GameWidget/gameWidget_manualAdd_default_icon.svg"),
    QStringLiteral(":/resource/image/HomePage/GameWidget/gameWidget_manualAdd_hover_icon.svg"),
    QStringLiteral(":/resource/image/HomePage/GameWidget/gameWidget_manualAdd_clicked_icon.svg"),
};
const QString kManualAddColours[] = {QStringLiteral("#757575"), QStringLiteral("rgba(255, 255, 255, 1)"),
                                     QString::fromLatin1(look::kAccent)};

} // namespace

CGameOptionButton::CGameOptionButton(QString text, QWidget *parent)
    : QWidget(parent)
    , m_text(std::move(text))
    , m_label(new QLabel(this))
{
    // Measured from m_text, because the text parameter has already been moved from. The text has
    // no setter, so CGameOptionBar can place its other children by this width once and for all.
    setFixedSize(QFontMetrics(look::font(18)).horizontalAdvance(m_text), 27);
    m_label->setGeometry(rect());
    m_label->setAlignment(Qt::AlignCenter);
    m_label->setTextFormat(Qt::PlainText);
    m_label->setText(m_text);
    setLook(Normal);
}

void CGameOptionButton::setLook(Look value)
{
    m_look = value;
    // Selected and Pressed share one style: the bar sets Pressed when the mouse is released on a
    // tab, and that must not change what the user sees.
    switch (value) {
    case Normal:
        m_label->setStyleSheet(look::labelTextSheet(18, QStringLiteral("rgba(255, 255, 255, 0.3)")));
        break;
    case Hover:
        m_label->setStyleSheet(look::labelTextSheet(18, QStringLiteral("rgba(255, 255, 255, 1)"), 440));
        break;
    case Selected:
    case Pressed:
        m_label->setStyleSheet(look::labelTextSheet(18, QString::fromLatin1(look::kAccent), 440));
        break;
    }
}

CManualAddButton::CManualAddButton(QWidget *parent)
    : QWidget(parent)
    , m_opacityEffect(new QGraphicsOpacityEffect(this))
    , m_iconLabel(new QLabel(this))
    , m_textLabel(new QLabel(this))
{
    look::installPointerRule(this);
    // The effect covers the whole button, so the icon and the text dim together when
    // setDisabledLook changes the opacity.
    m_opacityEffect->setOpacity(1.0);
    setGraphicsEffect(m_opacityEffect);
    m_textLabel->setAlignment(Qt::AlignVCenter | Qt::AlignLeft);
    m_textLabel->setTextFormat(Qt::PlainText);
    // This also lays the button out through applyState, so its width is known when CGameOptionBar
    // reads it.
    setText(look::text(KeltoLumra_ManualAddBtn_Btn_ManualAdd));
    resetState();
}

void CManualAddButton::setText(QString text)
{
    m_text = std::move(text);
    m_textLabel->setText(m_text);
    applyState(m_state);
}

// Changes of look and of text both end here, because the size follows the text. The icon takes 24
// pixels and a gap of 4 follows, so a text 60 wide gives a button 88 by 24 with the text at x 28.
// The style sheets are set before the size hint is read, since they can change the text's width.
// The state indexes the arrays unchecked and must be 0 to 2.
void CManualAddButton::applyState(int state)
{
    m_state = state;
    m_iconLabel->setStyleSheet(look::labelImageSheet(kManualAddIcons[state]));
    m_textLabel->setStyleSheet(look::labelTextSheet(14, kManualAddColours[state]));
    const int w = m_textLabel->sizeHint().width();
    setFixedSize(w + 28, 24);
    m_iconLabel->setGeometry(0, 0, 24, 24);
    m_textLabel->setGeometry(28, 0, w, 24);
    update();
}

void CManualAddButton::resetState()
{
    applyState(Normal);
}

// Both directions return to the normal look first, so a hovered or pressed look does not outlast a
// change of tab. The widget stays enabled for Qt; it is m_disabledLook that makes eventFilter
// swallow the input.
void CManualAddButton::setDisabledLook(bool on)
{
    m_disabledLook = on;
    resetState();
    m_opacityEffect->setOpacity(on ? 0.5 : 1.0);
    update();
}

qreal CManualAddButton::opacity() const
{
    return m_opacityEffect->opacity();
}

bool CManualAddButton::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == this) {
        if (m_disabledLook) {
            // Returning true ends these events before the button handles them, so the look stays
            // and signalClicked is not emitted. Other events, such as painting, still pass.
            switch (event->type()) {
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonRelease:
            case QEvent::MouseButtonDblClick:
            case QEvent::HoverEnter:
            case QEvent::HoverLeave:
                return true;
            default:
                break;
            }
        } else {
            switch (look::pointerEvent(event)) {
            case look::PointerEvent::HoverEnter:
                // A pressed button ignores hover, which keeps it marked while the editor is open,
                // until resetState runs.
                if (m_state != Pressed)
                    applyState(Hover);
                break;
            case look::PointerEvent::HoverLeave:
                if (m_state != Pressed)
                    applyState(Normal);
                break;
            case look::PointerEvent::Press:
                // The look is set before the signal, so that a slot calling resetState has the
                // last word.
                applyState(Pressed);
                emit signalClicked();
                break;
            default:
                break;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

CGameOptionBar::CGameOptionBar(QWidget *parent)
    : QWidget(parent)
    , m_recommendTab(new CGameOptionButton(look::text(KeltoLumra_GameOptionBar_Item_RecommendGame), this))
    , m_myGameTab(new CGameOptionButton(look::text(KeltoLumra_GameOptionBar_Item_MyGame), this))
    , m_manualAddButton(new CManualAddButton(this))
{
    // The tabs handle no input themselves; the bar filters their events. Without WA_Hover Qt would
    // send them no hover events.
    for (CGameOptionButton *tab : {m_recommendTab, m_myGameTab}) {
        tab->setAttribute(Qt::WA_Hover);
        tab->installEventFilter(this);
    }
    connect(m_manualAddButton, &CManualAddButton::signalClicked, this, &CGameOptionBar::signalManualAddButtonClicked);
    // 49 is the sum of the gaps 25 and 24 used below. With tabs 80 and 60 wide and a button of
    // 100, the bar is 289 wide, the second tab starts at 105 and the button at 189, so it ends at
    // the bar's edge.
    setFixedSize(m_myGameTab->width() + m_manualAddButton->width() + m_recommendTab->width() + 49, 27);
    m_recommendTab->move(0, 0);
    m_myGameTab->move(m_recommendTab->x() + m_recommendTab->width() + 25, 0);
    m_manualAddButton->move(m_myGameTab->x() + m_myGameTab->width() + 24, 1);
}

void CGameOptionBar::setCurrentIndex(int index)
{
    m_currentIndex = index;
    applyTabLook(index);
}

void CGameOptionBar::applyTabLook(int index)
{
    m_recommendTab->setLook(index == 0 ? CGameOptionButton::Selected : CGameOptionButton::Normal);
    m_myGameTab->setLook(index == 1 ? CGameOptionButton::Selected : CGameOptionButton::Normal);
    // The add button works just on index 1. An index other than 0 or 1 would leave both tabs
    // normal and the button dimmed.
    m_manualAddButton->setDisabledLook(index != 1);
    update();
}

bool CGameOptionBar::eventFilter(QObject *watched, QEvent *event)
{
    auto *tab = qobject_cast<CGameOptionButton *>(watched);
    if (tab && (tab == m_recommendTab || tab == m_myGameTab)) {
        const int tabIndex = tab == m_recommendTab ? 0 : 1;
        switch (look::pointerEvent(event)) {
        case look::PointerEvent::Press:
            m_recommendTab->setLook(CGameOptionButton::Normal);
            m_myGameTab->setLook(CGameOptionButton::Normal);
            tab->setLook(CGameOptionButton::Selected);
            // Stored before the signal, so that a slot asking currentIndex() gets the new tab.
            // Pressing the tab that is already current takes the same path and emits again.
            m_currentIndex = tabIndex;
            emit signalGameOptionButtonClicked(m_currentIndex);
            applyTabLook(m_currentIndex);
            break;
        case look::PointerEvent::Release:
            tab->setLook(CGameOptionButton::Pressed);
            break;
        case look::PointerEvent::HoverEnter:
            // The current tab keeps its selected look under the pointer: with index 1 current,
            // only the recommended tab reacts to hover.
            if (tabIndex != m_currentIndex)
                tab->setLook(CGameOptionButton::Hover);
            break;
        case look::PointerEvent::HoverLeave:
            if (tabIndex != m_currentIndex)
                tab->setLook(CGameOptionButton::Normal);
            break;
        case look::PointerEvent::None:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void CGameOptionBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    look::paintStyleSheet(this, painter);
    painter.setPen(QPen(look::white(85), 1));
    // Centres the line in the gap of 25 between the tabs, with 12 pixels on either side. After a
    // first tab 80 wide it stands at x 92, and the second tab starts at 105.
    const int x = m_recommendTab->x() + m_recommendTab->width() + 12;
    painter.drawLine(x, 5, x, 21);
}

CGameWidget::CGameWidget(QWidget *parent)
    : QWidget(parent)
    , m_backgroundLabel(new QLabel(this))
    , m_titleLabel(new QLabel(this))
    , m_optionBar(nullptr)
    , m_recommendedWidget(nullptr)
    , m_myGameWidget(nullptr)
    , m_pageStack(nullptr)
{
    setFixedSize(1186, 406);
    m_backgroundLabel->setGeometry(20, 35, 332, 20);
    m_backgroundLabel->setStyleSheet(
        look::labelImageSheet(QStringLiteral(":/resource/image/HomePage/GameWidget/gameWidget_startGame_background.svg")));
    // The title is created after the background label, so it is drawn on top where their
    // rectangles overlap.
    m_titleLabel->setGeometry(49, 20, 200, 30);
    m_titleLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_titleLabel->setTextFormat(Qt::PlainText);
    m_titleLabel->setText(look::text(KeltoLumra_GameWidget_Btn_GameLaunch));
    m_titleLabel->setStyleSheet(look::labelTextSheet(20, QStringLiteral("#FFFFFF"), 440));

    m_optionBar = new CGameOptionBar(this);
    // Placed by its right edge, 20 pixels inside the block, because its width depends on the
    // translated texts: a bar 289 wide starts at 877.
    m_optionBar->move(1166 - m_optionBar->width(), 27);
    connect(m_optionBar, &CGameOptionBar::signalGameOptionButtonClicked, this,
            &CGameWidget::slotOnGameOptionButtonClicked);
    connect(m_optionBar, &CGameOptionBar::signalManualAddButtonClicked, this,
            &CGameWidget::slotOnManualAddButtonClicked);

    m_recommendedWidget = new CRecommendedGameWidget(this);
    m_myGameWidget = new CMyGameWidget(this);
    m_pageStack = new QStackedWidget(this);
    m_pageStack->setGeometry(18, 69, 1150, 323);
    // The order of these two calls gives the page numbers 0 and 1, which have to match the bar's
    // tab indexes.
    m_pageStack->addWidget(m_recommendedWidget);
    m_pageStack->addWidget(m_myGameWidget);
    // The stack and the bar are each set here, because the bar's setCurrentIndex emits nothing
    // that would switch the page.
    const int first = m_myGameWidget->hasGames() ? 1 : 0;
    m_pageStack->setCurrentIndex(first);
    m_optionBar->setCurrentIndex(first);
}

void CGameWidget::slotOnGameOptionButtonClicked(int index)
{
    m_pageStack->setCurrentIndex(index);
    update();
}

void CGameWidget::slotOnManualAddButtonClicked()
{
    // A new game starts with no name and no path, just the default cover. The parent is the
    // top-level window, so the editor can cover more than this block. No pointer to it is kept, as
    // it deletes itself.
    auto *editor = new CEditWidget(window(), look::text(KeltoLumra_EditWidget_Text_AddGameManually), QString(),
                                   QString(), kelto::homepage::defaultGameCoverPath());
    editor->setGeometry(kelto::widgets::popup::kOverlayGeometry);
    connect(editor, &CEditWidget::signalEdit, m_myGameWidget, &CMyGameWidget::slotOnAdd);
    // The button's reset hangs on signalClose and not on signalEdit, so it does not depend on a
    // game having been added.
    connect(editor, &CEditWidget::signalClose, this, &CGameWidget::slotOnCloseManualAddWidget);
    editor->show();
}

void CGameWidget::slotOnCloseManualAddWidget()
{
    // Ends the pressed look that the button holds against hover; its opacity and disabled look
    // stay as the current tab set them.
    m_optionBar->manualAddButton()->resetState();
}

void CGameWidget::paintEvent(QPaintEvent *)
{
    look::paintStyleSheet(this);
}

/*
 * Builds the overlay and its children at fixed positions, makes one tile per dashboard index and
 * preselects the one stored for the game. A press on a tile reaches the popup through its event
 * filter, and select then moves the frame, the preview and the name together. The choice stays in
 * m_selectedIndex until OK writes it and closes through the same slot that Cancel uses.
 */
#include "GamePage/CDashboardPopupWindow.h"

#include "CommonWidget/CCloseButton.h"
#include "CommonWidget/CCustomScrollBar.h"
#include "CommonWidget/COkCancelButton.h"
#include "CommonWidget/CScrollArea.h"
#include "CommonWidget/PopupOverlay.h"
#include "CommonWidget/WidgetLook.h"
#include "GamePage/CDashboardItem.h"
#include "GamePage/DashboardChoice.h"
#include "GamePage/dashboard/DashboardController.h"
#include "common/CDpiPixmapWidget.h"
#include "core/TranslationKeys.h"

#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace look = kelto::widgets::look;
namespace popup = kelto::widgets::popup;
using namespace kelto::dashboard;

namespace {
QString selectedSheet()
{
    return QStringLiteral("QLabel{font-weight: 440; font-family: \"%1\"; font-size: 18px; color: #FFFFFF;}")
        .arg(QLatin1String(look::kFontFamily));
}
} // namespace

CDashboardPopupWindow::CDashboardPopupWindow(const QString &gameKey, QWidget *parent)
    : QWidget(parent)
    , m_gameKey(gameKey)
{
    setFixedSize(popup::kOverlayWidth, popup::kOverlayHeight);
    QWidget *panel = popup::addPanel(this, QStringLiteral("widget_dashboardPopup_popupUI"),
                                     kImageFolder + QStringLiteral("CDashboardPopupWindow_popupUI_4x.png"),
                                     QRect(150, 109, 993, 578));

    auto *title = new QLabel(look::text(KeltoLumra_DashboardPopup_Title_DashboardSelect), panel);
    title->setGeometry(21, 13, 500, 27);
    title->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    title->setStyleSheet(selectedSheet());

    auto *close = new CCloseButton(panel);
    close->setGeometry(940, 14, 24, 24);
    connect(close, &CCloseButton::signalClicked, this, &CDashboardPopupWindow::slotOnClose);

    auto *strip = new QWidget(panel);
    strip->setGeometry(1, 51, 264, 526);
    strip->setAttribute(Qt::WA_StyledBackground);
    strip->setStyleSheet(QStringLiteral("background-color: #262829;"));

    auto *scroll = new CScrollArea(panel);
    // Three tiles of 156 with two gaps of 10 make 488, exactly this height, so three tiles fit
    // without scrolling.
    scroll->setGeometry(11, 70, 242, 488);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    scroll->setVerticalScrollBar(new CCustomScrollBar(6, 3, 1, scroll));
    scroll->setWidgetResizable(true);
    scroll->viewport()->setStyleSheet(QStringLiteral("background: transparent;"));
    // Has no parent yet; setWidget below hands it to the scroll area, which then owns it with its
    // layout and tiles.
    auto *content = new QWidget;
    content->setStyleSheet(QStringLiteral("background: transparent;"));
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    column->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    m_preview = new kelto::widgets::CDpiPixmapWidget(panel);
    m_preview->setGeometry(314, 79, 630, 360);
    m_nameLabel = new QLabel(panel);
    m_nameLabel->setGeometry(314, 455, 630, 27);
    m_nameLabel->setAlignment(Qt::AlignCenter);
    m_nameLabel->setStyleSheet(selectedSheet());

    for (int i = 0; i < kDashboardCount; ++i) {
        auto *item = new CDashboardItem(look::text(nameKey(i)), tileImage(i), content);
        // The filter sits on the tile itself. A press on the name label still counts, because a
        // plain QLabel ignores it and Qt passes it up to the tile.
        item->installEventFilter(this);
        column->addWidget(item);
        m_items.append(item);
    }
    scroll->setWidget(content);
    // Must follow the loop and the creation of the preview and the name label: select reads a tile
    // and writes to both.
    select(storedDashboardIndex(gameKey));

    auto *cancel = new COkCancelButton(1, QSize(105, 36), panel);
    cancel->move(706, 518);
    connect(cancel, &COkCancelButton::signalClicked, this, &CDashboardPopupWindow::slotOnClose);
    auto *confirm = new COkCancelButton(0, QSize(105, 36), panel);
    confirm->move(839, 518);
    connect(confirm, &COkCancelButton::signalClicked, this, &CDashboardPopupWindow::slotOnOkClicked);
}

QString CDashboardPopupWindow::selectedName() const
{
    return m_nameLabel->text();
}

// The index must be a valid position in m_items, since the tile is looked up unchecked after the
// loop. Every tile is set, so the old one loses its frame without being remembered.
void CDashboardPopupWindow::select(int index)
{
    m_selectedIndex = index;
    for (int i = 0; i < m_items.size(); ++i)
        m_items[i]->setSelected(i == index);
    m_preview->setImage(m_items[index]->imagePath(), m_preview->size());
    m_nameLabel->setText(m_items[index]->name());
}

bool CDashboardPopupWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress) {
        // The cast pointer is only compared, not followed, so an object that is no tile gives -1
        // and takes the default handling.
        const int index = m_items.indexOf(static_cast<CDashboardItem *>(watched));
        if (index >= 0 && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
            select(index);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void CDashboardPopupWindow::slotOnClose()
{
    // deleteLater leaves the popup alive until control returns to the event loop, so a second
    // click or call could still arrive; the flag makes it do nothing.
    if (m_closed)
        return;
    m_closed = true;
    close();
    deleteLater();
}

void CDashboardPopupWindow::slotOnOkClicked()
{
    if (m_closed)
        return;
    // Stored before the signal, so a directly connected receiver that reads the stored choice gets
    // the new one. Such a receiver must not delete the popup, because slotOnClose still runs on
    // it.
    storeDashboardIndex(m_gameKey, m_selectedIndex);
    emit signalSelectDashboardItem(m_gameKey);
    slotOnClose();
}

void CDashboardPopupWindow::paintEvent(QPaintEvent *)
{
    popup::paintOverlay(this);
}

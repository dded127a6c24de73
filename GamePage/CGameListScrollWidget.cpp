/*
 * Builds the column of game tiles from a fixed list of images and lets tiles be reordered by
 * dragging. A rebuild drops the old tiles, splits new ones into installed and other games, puts
 * each group in its saved order and then selects the first tile, which reports its game by signal.
 * During a drag a placeholder holds the free slot in the layout while the tile follows the
 * pointer; the drop puts the tile in that slot and saves both orders. The layout ends in a stretch
 * that must stay last, since inserts count back from it.
 */
#include "GamePage/CGameListScrollWidget.h"

#include "CommonWidget/WidgetLook.h"
#include "GamePage/CGameListItem.h"
#include "GamePage/games/FlightGames.h"
#include "GamePage/ScrollColumn.h"
#include "core/ConfigManager.h"
#include "core/GlobalI18n.h"
#include "core/SettingsNames.h"
#include "core/TranslationKeys.h"

#include <QLabel>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace {
// An empty setting must give an empty list: splitting an empty string while keeping empty parts
// would give one empty entry, and the first-run test in reloadGameList would fail.
QStringList readOrder(const QString &key)
{
    const QString saved =
        ConfigManager::instance()->value(kelto::settings::kGamePageList, key, QString()).toString();
    return saved.isEmpty() ? QStringList() : saved.split(QLatin1Char(','), Qt::KeepEmptyParts);
}

// The comma is the separator, so an image path that holds one would come back from readOrder as
// two entries.
void writeOrder(const QString &key, const QStringList &paths)
{
    ConfigManager::instance()->setValue(kelto::settings::kGamePageList, key, paths.join(QLatin1Char(',')));
}
} // namespace

CGameListScrollWidget::CGameListScrollWidget(QWidget *parent)
    : QWidget(parent)
    , m_labelStyle(QStringLiteral("QLabel{font-weight: 400; font-family: \"%1\"; font-size: 16px;"
                                  " color: rgba(255,255,255,1); background: transparent;}")
                       .arg(QLatin1String(kelto::widgets::look::kFontFamily)))
{
    setFixedSize(243, 610);
    setAttribute(Qt::WA_TranslucentBackground);
    m_content = new QWidget;
    m_content->setAttribute(Qt::WA_TranslucentBackground);
    m_layout = new QVBoxLayout(m_content);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(12);
    // This stretch takes the spare height, so a short list stays packed at the top.
    m_layout->addStretch();
    m_scrollArea = kelto::games::addScrollColumn(this, m_content);
}

QList<CGameListItem *> CGameListScrollWidget::items() const
{
    QList<CGameListItem *> tiles;
    for (int i = 0; i < m_layout->count(); ++i) {
        if (CGameListItem *tile = itemAt(i))
            tiles << tile;
    }
    return tiles;
}

// Gives null for an index out of range and for spacers, the separator label and the placeholder,
// so callers can use it to tell tiles from the rest.
CGameListItem *CGameListScrollWidget::itemAt(int index) const
{
    QLayoutItem *item = m_layout->itemAt(index);
    return item ? qobject_cast<CGameListItem *>(item->widget()) : nullptr;
}

void CGameListScrollWidget::clearItems()
{
    // Starts at count - 2 to spare the closing stretch and runs backwards so that takeAt does not
    // shift the indices still to come. The separator label loses its layout item here, but
    // reloadGameList deletes the label itself.
    for (int i = m_layout->count() - 2; i >= 0; --i) {
        QLayoutItem *item = m_layout->takeAt(i);
        if (item->widget() && item->widget() != m_separatorLabel)
            item->widget()->deleteLater();
        delete item;
    }
    // The tile is due for deletion, so the pointer must not outlive this call.
    m_currentItem = nullptr;
}

void CGameListScrollWidget::reloadGameList()
{
    using namespace kelto::games;
    clearItems();
    if (m_separatorLabel) {
        m_separatorLabel->deleteLater();
        m_separatorLabel = nullptr;
    }
    // A rebuild during a drag drops the drag with the tiles; the dragged
    // tile is out of the layout, so it goes by itself.
    if (m_draggedItem)
        m_draggedItem->deleteLater();
    m_draggedItem = nullptr;
    m_placeholder = nullptr;
    m_placeholderIndex = -1;
    m_groupFirst = m_groupLast = -1;

    QList<CGameListItem *> installed;
    QList<CGameListItem *> others;
    for (const QString &image : kGameListImages) {
        auto *tile = new CGameListItem(image);
        tile->setParent(m_content);
        (tile->detectInstallPaths() ? installed : others) << tile;
    }
    QStringList installedOrder = readOrder(kInstalledOrderKey);
    QStringList otherOrder = readOrder(kUninstalledOrderKey);
    // Both lists must be empty to count as a first run; one empty list alone just means that group
    // had no games when it was saved.
    if (installedOrder.isEmpty() && otherOrder.isEmpty()) {
        // First run: the catalogue order, split by what is installed now.
        for (const QString &image : kGameListImages) {
            // The probe lives for one pass only; it is there to test the install state, apart from
            // the tiles shown.
            CGameListItem probe(image);
            (probe.detectInstallPaths() ? installedOrder : otherOrder) << image;
        }
        writeOrder(kInstalledOrderKey, installedOrder);
        writeOrder(kUninstalledOrderKey, otherOrder);
    }
    // The saved lists only set the sequence. The group comes from the install check above, so a
    // game installed since the last save moves to the first group and lands at its end.
    installed = applySavedOrder(installed, installedOrder);
    others = applySavedOrder(others, otherOrder);

    for (CGameListItem *tile : installed) {
        tile->setGroup(0);
        addItem(tile);
    }
    // The spacer and heading are needed only between two non-empty groups. With no installed games
    // the signal lets the owner change its own heading instead.
    if (installed.isEmpty() || others.isEmpty()) {
        if (installed.isEmpty())
            emit signalInstalledEmpty();
    } else {
        m_layout->insertSpacerItem(m_layout->count() - 1,
                                   new QSpacerItem(0, 12, QSizePolicy::Minimum, QSizePolicy::Fixed));
        m_separatorLabel = new QLabel(GlobalI18n::instance()->tr(KeltoLumra_GameListWidget_Label_SupportGameList),
                                      m_content);
        m_separatorLabel->setFixedSize(221, 24);
        m_separatorLabel->setStyleSheet(m_labelStyle);
        m_separatorLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        m_layout->insertWidget(m_layout->count() - 1, m_separatorLabel);
    }
    for (CGameListItem *tile : others) {
        tile->setGroup(1);
        addItem(tile);
    }
    m_currentItem = installed.isEmpty() ? (others.isEmpty() ? nullptr : others.first()) : installed.first();
    // Selecting on the next turn of the event loop gives the owner time to connect, as the first
    // reload runs inside a constructor. The lambda reads m_currentItem when it fires, so after two
    // quick reloads it still selects a live tile.
    QTimer::singleShot(0, this, [this]() {
        if (m_currentItem)
            slotOnItemClicked(m_currentItem);
    });
}

// Takes tiles out of the remaining list in saved order, then appends what is left. With items A,
// B, C and saved C, X, A, the result is C, A, B: X matches nothing and is skipped, and B was not
// saved. A path saved twice matches once, as its tile is already taken.
QList<CGameListItem *> CGameListScrollWidget::applySavedOrder(const QList<CGameListItem *> &items,
                                                              const QStringList &saved)
{
    QList<CGameListItem *> remaining = items;
    QList<CGameListItem *> ordered;
    for (const QString &path : saved) {
        for (int i = 0; i < remaining.size(); ++i) {
            if (remaining.at(i)->imagePath() == path) {
                ordered << remaining.takeAt(i);
                break;
            }
        }
    }
    return ordered + remaining;
}

void CGameListScrollWidget::addItem(CGameListItem *item)
{
    m_layout->insertWidget(m_layout->count() - 1, item);
    item->setParent(m_content);
    item->show();
    connect(item, &CGameListItem::signalClicked, this, &CGameListScrollWidget::slotOnItemClicked);
    connect(item, &CGameListItem::signalStartDrag, this, &CGameListScrollWidget::slotOnItemStartDrag);
    connect(item, &CGameListItem::signalDragging, this, &CGameListScrollWidget::slotOnItemDragging);
    connect(item, &CGameListItem::signalEndDrag, this, &CGameListScrollWidget::slotOnItemEndDrag);
}

// Sorts by each tile's group, not by its position around the separator. A tile being dragged is
// out of the layout and would be missed, so this runs after the drop.
void CGameListScrollWidget::saveGameOrder()
{
    QStringList installed;
    QStringList others;
    for (CGameListItem *tile : items())
        (tile->group() == 0 ? installed : others) << tile->imagePath();
    writeOrder(kelto::games::kInstalledOrderKey, installed);
    writeOrder(kelto::games::kUninstalledOrderKey, others);
}

// Clicking the current tile again still emits the signal; only the deselect step is skipped.
void CGameListScrollWidget::slotOnItemClicked(CGameListItem *item)
{
    if (m_currentItem && m_currentItem != item)
        m_currentItem->setSelected(false);
    item->setSelected(true);
    m_currentItem = item;
    emit signalItemClicked(item->gameKey(), item->customGamePath(), item->steamGamePath());
}

void CGameListScrollWidget::enterSortMode()
{
    for (CGameListItem *tile : items()) {
        tile->setSortMode(true);
        tile->setDragging(false);
    }
    m_draggedItem = nullptr;
}

void CGameListScrollWidget::leaveSortMode()
{
    for (CGameListItem *tile : items()) {
        tile->setSortMode(false);
        tile->setDragging(false);
    }
    m_draggedItem = nullptr;
}

// While frozen, the layout does not react to the removals and inserts of a swap, so no half-done
// state is laid out. On release, activate() places the tiles at once, so the next drag event
// compares against current positions, and updateGeometry() reports the new size hint.
void CGameListScrollWidget::setLayoutFrozen(bool frozen)
{
    m_layoutFrozen = frozen;
    m_layout->setEnabled(!frozen);
    if (!frozen) {
        m_layout->update();
        m_layout->activate();
        m_content->updateGeometry();
    }
}

void CGameListScrollWidget::slotOnItemStartDrag(CGameListItem *item, QPoint pos)
{
    // Ignores a tile that is not in the layout and a second drag while one is running.
    const int index = m_layout->indexOf(item);
    if (index < 0 || m_draggedItem)
        return;
    m_draggedItem = item;
    m_pressPos = pos;
    m_dragGroup = item->group();
    setLayoutFrozen(true);
    // Widens the range from the tile's own index until something that is not a tile of its group.
    // With tiles at 0 to 2 and the spacer at 3, dragging tile 1 gives the range 0 to 2.
    m_groupFirst = m_groupLast = index;
    for (int i = index - 1; i >= 0; --i) {
        CGameListItem *tile = itemAt(i);
        if (!tile || tile->group() != m_dragGroup)
            break;
        m_groupFirst = i;
    }
    for (int i = index + 1; i < m_layout->count(); ++i) {
        CGameListItem *tile = itemAt(i);
        if (!tile || tile->group() != m_dragGroup)
            break;
        m_groupLast = i;
    }
    m_placeholder = new QWidget(m_content);
    m_placeholder->setFixedSize(item->size());
    // The placeholder goes in before the tile comes out, so it takes over the tile's index and the
    // group bounds stay valid. Having the tile's size, it keeps the neighbours still.
    m_layout->insertWidget(index, m_placeholder);
    m_placeholderIndex = index;
    m_layout->removeWidget(item);
    item->raise();
    item->setDragging(true);
    setLayoutFrozen(false);
}

// Removing first shifts later items down by one, so the new index is right after the insert: from
// A, P, B with P at 1, a step of 1 leaves A, B and inserts at 2, giving A, B, P.
void CGameListScrollWidget::movePlaceholder(int step)
{
    setLayoutFrozen(true);
    m_layout->removeWidget(m_placeholder);
    m_placeholderIndex += step;
    m_layout->insertWidget(m_placeholderIndex, m_placeholder);
    setLayoutFrozen(false);
}

void CGameListScrollWidget::slotOnItemDragging(CGameListItem *item, QPoint globalPos)
{
    if (!item || item != m_draggedItem)
        return;
    // Subtracting the press offset keeps the grabbed point of the tile under the pointer.
    const int top = m_content->mapFromGlobal(globalPos).y() - m_pressPos.y();
    item->move(0, top);
    const int bottom = top + item->height();
    // With the dragged tile out of the layout, the group's tiles sit at
    // [groupFirst, groupLast] with the placeholder among them.
    QLayoutItem *below = m_layout->itemAt(m_placeholderIndex + 1);
    if (m_placeholderIndex < m_groupLast && below && below->widget()) {
        const QWidget *next = below->widget();
        // The leading edge must pass the neighbour's middle. With tiles 100 high, 12 apart and the
        // slot at 112, the next tile's middle is 274, so the step comes once top exceeds 174. That
        // neighbour's middle is then at 162, above top, so the tile does not jump back. One event
        // moves one slot at most.
        if (bottom > next->y() + next->height() / 2) {
            movePlaceholder(1);
            return;
        }
    }
    QLayoutItem *above = m_placeholderIndex > 0 ? m_layout->itemAt(m_placeholderIndex - 1) : nullptr;
    if (m_placeholderIndex > m_groupFirst && above && above->widget()) {
        const QWidget *previous = above->widget();
        if (top < previous->y() + previous->height() / 2)
            movePlaceholder(-1);
    }
}

void CGameListScrollWidget::slotOnItemEndDrag(CGameListItem *item, QPoint)
{
    if (!item || item != m_draggedItem)
        return;
    setLayoutFrozen(true);
    // The placeholder must leave before the tile goes in, so that the tile gets exactly its index.
    m_layout->removeWidget(m_placeholder);
    delete m_placeholder;
    m_placeholder = nullptr;
    item->setDragging(false);
    m_layout->insertWidget(m_placeholderIndex, item);
    m_draggedItem = nullptr;
    m_placeholderIndex = -1;
    m_groupFirst = m_groupLast = -1;
    setLayoutFrozen(false);
    QTimer::singleShot(0, this, [this]() { saveGameOrder(); });
}

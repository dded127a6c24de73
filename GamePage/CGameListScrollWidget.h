#pragma once

#include <QList>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <QWidget>

class CGameListItem;
class QLabel;
class QScrollArea;
class QVBoxLayout;

// The scrolling column of game tiles: installed games first, then a
// separator and the other games. In sort mode tiles are dragged within their
// group; each group's order is saved after a drop and restored on rebuild.
class CGameListScrollWidget : public QWidget
{
    Q_OBJECT

public:
    explicit CGameListScrollWidget(QWidget *parent = nullptr);

    void reloadGameList();
    void enterSortMode();
    void leaveSortMode();

    // The tiles in display order (for the page and its tests).
    QList<CGameListItem *> items() const;
    CGameListItem *currentItem() const { return m_currentItem; }
    QLabel *separatorLabel() const { return m_separatorLabel; }
    QVBoxLayout *contentLayout() const { return m_layout; }

signals:
    void signalInstalledEmpty();
    void signalItemClicked(QString gameKey, QString customGamePath, QString steamGamePath);

public slots:
    void slotOnItemClicked(CGameListItem *item);
    void slotOnItemStartDrag(CGameListItem *item, QPoint pos);
    void slotOnItemDragging(CGameListItem *item, QPoint globalPos);
    void slotOnItemEndDrag(CGameListItem *item, QPoint globalPos);

private:
    void addItem(CGameListItem *item);
    void clearItems();
    static QList<CGameListItem *> applySavedOrder(const QList<CGameListItem *> &items, const QStringList &saved);
    void saveGameOrder();
    void setLayoutFrozen(bool frozen);
    CGameListItem *itemAt(int index) const;
    void movePlaceholder(int step);

    QScrollArea *m_scrollArea;
    QWidget *m_content;
    QVBoxLayout *m_layout;
    CGameListItem *m_currentItem = nullptr;
    CGameListItem *m_draggedItem = nullptr;
    QLabel *m_separatorLabel = nullptr;
    int m_dragGroup = 0;
    int m_groupFirst = -1;
    int m_groupLast = -1;
    QWidget *m_placeholder = nullptr;
    int m_placeholderIndex = -1;
    QPoint m_pressPos;
    bool m_layoutFrozen = false;
    const QString m_labelStyle;
};

/*
 * Declares the panel that joins the tile column to its heading and buttons, with slots for the
 * user's actions and getters that expose the child widgets, which the panel still owns.
 */
#pragma once

#include "GamePage/CGameSortGuideGIFWidget.h"

#include <QPointer>
#include <QWidget>

class CGameListScrollWidget;
class CIconTextButton;
class QLabel;
class QPushButton;

// The game list panel: title, group heading, refresh, sort and finish, and
// the tile column. Shows the sort guide the first time sort mode starts.
class CGameListWidget : public QWidget
{
    Q_OBJECT

public:
    explicit CGameListWidget(QWidget *parent = nullptr);

    CGameListScrollWidget *scrollWidget() const { return m_scrollWidget; }
    QLabel *groupLabel() const { return m_groupLabel; }
    CIconTextButton *refreshButton() const { return m_refreshButton; }
    CIconTextButton *sortButton() const { return m_sortButton; }
    QPushButton *finishButton() const { return m_finishButton; }
    // Null unless the guide is open.
    CGameSortGuideGIFWidget *sortGuide() const { return m_sortGuide; }

signals:
    void signalItemClicked(QString gameKey, QString customGamePath, QString steamGamePath);

public slots:
    void slotOnRefresh();
    void slotOnSort();
    void slotOnFinished();
    void slotOnInstalledEmpty();
    // Stores the custom path under the game's key and rebuilds the tiles; steamGamePath is
    // ignored.
    void slotOnUpdateCustomGamePath(QString gameName, QString customGamePath, QString steamGamePath);
    void slotOnGameSortGuideGIFWidgetClose();

private:
    QLabel *m_titleLabel;
    QLabel *m_groupLabel;
    QPushButton *m_finishButton;
    CIconTextButton *m_refreshButton;
    CIconTextButton *m_sortButton;
    CGameListScrollWidget *m_scrollWidget;
    // The guide is a child of the top-level window, so it can be destroyed without this panel;
    // QPointer then turns null by itself.
    QPointer<CGameSortGuideGIFWidget> m_sortGuide;
};

#pragma once

// The recommended-games page of the game launch block: five blinking
// placeholders while the maker's list loads, then one tile per listed game
// once the list and all its pictures arrived, or the built-in list of five
// flight games after any failure (one bad picture included). A tile's button
// opens the game's web page in the browser.

#include "HomePage/GameTileParts.h"

#include <QByteArray>
#include <QJsonObject>
#include <QPixmap>
#include <QString>
#include <QVector>
#include <QWidget>

class CGameScrollArea;
class QHBoxLayout;
class QLabel;
class QTimer;

struct RecommendedGameInfo
{
    QByteArray imageData;
    QString pageUrl;
    QString name;
};

// The view-game button of a hovered recommended tile.
class CViewGameButton : public CTileButton
{
    Q_OBJECT
public:
    explicit CViewGameButton(QWidget *parent = nullptr);
};

class CRecommendedGameScrollItem : public QWidget
{
    Q_OBJECT
public:
    enum Kind { Placeholder = 0, Game = 1 };
    CRecommendedGameScrollItem(int kind, QWidget *parent = nullptr);

    void setGame(QString name, QString pageUrl, QByteArray imageData);
    int kind() const { return m_kind; }
    QString name() const { return m_name; }
    QString pageUrl() const { return m_pageUrl; }
    bool hasPicture() const { return !m_picture.isNull(); }
    QPixmap picture() const { return m_picture; }
    bool showsLeft() const { return m_showLeft; }
    bool hovered() const { return m_hovered; }
    QTimer *blinkTimer() const { return m_blinkTimer; }
    CViewGameButton *viewButton() const { return m_viewButton; }

public slots:
    void slotOnTimeout();
    void slotOnViewGameButtonClicked();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    int m_kind;
    bool m_showLeft = true;
    QTimer *m_blinkTimer = nullptr;
    CViewGameButton *m_viewButton = nullptr;
    QPixmap m_hoverPixmap;
    bool m_hovered = false;
    QPixmap m_picture;
    QString m_name;
    QString m_pageUrl;
};

class CRecommendedGameWidget : public QWidget
{
    Q_OBJECT
public:
    explicit CRecommendedGameWidget(QWidget *parent = nullptr);

    QList<CRecommendedGameScrollItem *> tiles() const;
    QVector<RecommendedGameInfo> games() const { return m_games; }

    // The list shown when the server gives nothing usable.
    static QVector<RecommendedGameInfo> builtInGames();

public slots:
    void showNetworkErrorUI();
    void showNetworkNormalUI();
    void slotOnGetRecommendedGameInfoReply(QJsonObject reply);
    void slotOnGetRecommendedGameImageBatchReply(bool finished, bool ok, int index, QByteArray data);

private:
    void replaceRow();

    QVector<RecommendedGameInfo> m_games;
    // Set once the outcome is decided, so later steps of the batch change nothing.
    bool m_settled = false;
    CGameScrollArea *m_scrollArea;
    QWidget *m_rowWidget;
    QHBoxLayout *m_rowLayout;
};

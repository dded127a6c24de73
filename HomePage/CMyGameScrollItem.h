/*
 * Splits an own-game tile into small widgets that report upward by signals. A menu option, the
 * popup around it and the widget that owns popup and button each declare signalClicked(int), so a
 * choice can travel as a plain index up to the tile, whose slot takes the same int. The tile alone
 * holds the game's name, launch path and cover. It passes a hide request on by name through
 * signalHide, which CMyGameWidget answers by removing the tile. setGame gives a new tile its game
 * before it joins the row.
 */
#pragma once

// One tile of the own-games row: the game's cover; while hovered, a frame
// with the name, the start button and the "..." menu (Edit, Hide). Start
// runs the game launch step; Edit opens the game editor and Hide the hide
// confirmation over the main window.

#include "HomePage/GameTileParts.h"

#include <QPixmap>
#include <QString>
#include <QWidget>

class QLabel;

// The start button of a hovered own-game tile.
class COpenGameButton : public CTileButton
{
    Q_OBJECT
public:
    explicit COpenGameButton(QWidget *parent = nullptr);
};

class CEllipsisOptionItem : public QWidget
{
    Q_OBJECT
public:
    CEllipsisOptionItem(int index, QWidget *parent = nullptr);

    void setIcons(QString normalSheet, QString chosenSheet);
    void setText(QString text);
    void reset();
    bool chosen() const { return m_chosen; }
    int index() const { return m_index; }

signals:
    void signalClicked(int index);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    int m_index;
    bool m_chosen = false;
    QString m_normalIconSheet;
    QString m_chosenIconSheet;
    // The child labels have no initialiser here, so the constructor must set both before anything
    // reads them.
    QLabel *m_iconLabel;
    QLabel *m_textLabel;
};

class CEllipsisOptionPopup : public QWidget
{
    Q_OBJECT
public:
    explicit CEllipsisOptionPopup(QWidget *parent = nullptr);

    void resetItems();
    CEllipsisOptionItem *editItem() const { return m_editItem; }
    CEllipsisOptionItem *hideItem() const { return m_hideItem; }

signals:
    void signalClicked(int index);

private:
    CEllipsisOptionItem *m_editItem;
    CEllipsisOptionItem *m_hideItem;
};

class CEllipsisOptionButton : public QWidget
{
    Q_OBJECT
public:
    explicit CEllipsisOptionButton(QWidget *parent = nullptr);

    void reset();
    bool menuOpen() const { return m_menuOpen; }

signals:
    // Carries the menu state as a bool, the same shape slotPopup takes, so the two can be
    // connected without an adapter.
    void clicked(bool menuOpen);

protected:
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void showIcon(bool on);

    bool m_menuOpen = false;
    QLabel *m_iconLabel;
};

class CEllipsisOptionWidget : public QWidget
{
    Q_OBJECT
public:
    explicit CEllipsisOptionWidget(QWidget *parent = nullptr);

    void resetMenu();
    CEllipsisOptionButton *menuButton() const { return m_menuButton; }
    CEllipsisOptionPopup *popup() const { return m_popup; }

signals:
    void signalClicked(int index);

public slots:
    void slotPopup(bool on);

private:
    CEllipsisOptionButton *m_menuButton;
    CEllipsisOptionPopup *m_popup;
};

class CMyGameScrollItem : public QWidget
{
    Q_OBJECT
public:
    explicit CMyGameScrollItem(QWidget *parent = nullptr);

    void setGame(QString name, QString launchPath, QString coverPath);
    QString gameName() const { return m_gameName; }
    QString gamePath() const { return m_gamePath; }
    QString coverPath() const { return m_coverPath; }
    // Judged by the loaded pixmap, not by the path, so a tile can have a non-empty coverPath() and
    // still return false.
    bool hasCover() const { return !m_coverPixmap.isNull(); }
    bool hovered() const { return m_hovered; }
    CEllipsisOptionWidget *ellipsisWidget() const { return m_ellipsisWidget; }
    COpenGameButton *openButton() const { return m_openButton; }
    // The name as the hover frame shows it.
    QString shownName() const;

signals:
    // The argument is a non-const reference, so receivers must be connected directly: Qt cannot
    // queue such a type. It may refer to the tile's own name, so a receiver that deletes the tile
    // needs a copy first, as CMyGameWidget::slotOnHide takes.
    void signalHide(QString &gameName);

public slots:
    void slotOnEllipsisOptionWidgetClicked(int index);
    void slotOnStartGameButtonClicked();
    void slotOnEdit(QString &name, QString &launchPath, QString &coverPath);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_gameName;
    QString m_gamePath;
    QString m_coverPath;
    QPixmap m_coverPixmap;
    QPixmap m_hoverPixmap;
    bool m_hovered = false;
    CEllipsisOptionWidget *m_ellipsisWidget;
    COpenGameButton *m_openButton;
};

#pragma once

// The own-games page of the game launch block: one tile per game added by
// hand (ManualAddGameList) and per installed Steam game, less the games the
// user hid (MyGameHideList). A game is known by its name everywhere here. The
// Steam libraries are read once, when the page is built; an empty row shows
// the empty-state picture.

#include <QPair>
#include <QString>
#include <QWidget>

class CGameScrollArea;
class CMyGameScrollItem;
class QHBoxLayout;
class QLabel;
class QStackedWidget;

class CNotFoundTipWidget : public QWidget
{
    Q_OBJECT
public:
    explicit CNotFoundTipWidget(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

// The empty state: a picture, a tip line and an icon whose hover shows the
// Steam tip.
class CMyGameNotFoundWidget : public QWidget
{
    Q_OBJECT
public:
    explicit CMyGameNotFoundWidget(QWidget *parent = nullptr);

    QLabel *tipIconLabel() const { return m_tipIconLabel; }
    CNotFoundTipWidget *tipWidget() const { return m_tipWidget; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLabel *m_backgroundLabel;
    QLabel *m_tipTextLabel;
    QLabel *m_tipIconLabel;
    CNotFoundTipWidget *m_tipWidget;
};

class CMyGameWidget : public QWidget
{
    Q_OBJECT
public:
    explicit CMyGameWidget(QWidget *parent = nullptr);

    bool hasGames() const;
    bool hasGameNamed(const QString &name) const;
    static bool isHidden(const QString &name);
    // The tiles in row order.
    QList<CMyGameScrollItem *> tiles() const;
    QStackedWidget *pageStack() const { return m_pageStack; }

    // (name, kind) of a "name/kind" settings key; (key, "") for any other form.
    static QPair<QString, QString> splitSettingsKey(const QString &key);

public slots:
    void slotOnAdd(QString &name, QString &launchPath, QString &coverPath);
    void slotOnHide(QString &name);

private:
    void loadManualGames();
    void loadSteamGames();
    void addTile(const QString &name, const QString &launchPath, const QString &coverPath);
    void showRowOrEmptyState();

    CGameScrollArea *m_scrollArea;
    QWidget *m_rowWidget;
    QHBoxLayout *m_rowLayout;
    CMyGameNotFoundWidget *m_notFoundWidget;
    QStackedWidget *m_pageStack;
};

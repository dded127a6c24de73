#pragma once

// The home page's game launch block: the recommended games and the user's
// own games on one stack, switched by the tab bar at its top right, whose
// add button opens the game editor for a game added by hand. It opens on the
// own games when there is one, else on the recommended games.

#include <QWidget>

class CMyGameWidget;
class CRecommendedGameWidget;
class QGraphicsOpacityEffect;
class QLabel;
class QStackedWidget;

// One tab: its text in one of four looks.
class CGameOptionButton : public QWidget
{
    Q_OBJECT
public:
    enum Look { Normal, Hover, Selected, Pressed };
    CGameOptionButton(QString text, QWidget *parent = nullptr);

    void setLook(Look look);
    Look look() const { return m_look; }
    QString text() const { return m_text; }

private:
    QString m_text;
    QLabel *m_label;
    Look m_look = Normal;
};

// The add-by-hand button: dimmed and deaf on the recommended page; once
// pressed it keeps its pressed look until resetState.
class CManualAddButton : public QWidget
{
    Q_OBJECT
public:
    enum State { Normal = 0, Hover = 1, Pressed = 2 };
    explicit CManualAddButton(QWidget *parent = nullptr);

    void setText(QString text);
    void resetState();
    void setDisabledLook(bool on);
    bool disabledLook() const { return m_disabledLook; }
    int state() const { return m_state; }
    qreal opacity() const;

signals:
    void signalClicked();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void applyState(int state);

    bool m_disabledLook = false;
    QString m_text;
    int m_state = Normal;
    QGraphicsOpacityEffect *m_opacityEffect;
    QLabel *m_iconLabel;
    QLabel *m_textLabel;
};

class CGameOptionBar : public QWidget
{
    Q_OBJECT
public:
    explicit CGameOptionBar(QWidget *parent = nullptr);

    // The tab look of index, without a signal.
    void setCurrentIndex(int index);
    int currentIndex() const { return m_currentIndex; }

    CGameOptionButton *recommendTab() const { return m_recommendTab; }
    CGameOptionButton *myGameTab() const { return m_myGameTab; }
    CManualAddButton *manualAddButton() const { return m_manualAddButton; }

signals:
    void signalGameOptionButtonClicked(int index);
    void signalManualAddButtonClicked();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void applyTabLook(int index);

    CGameOptionButton *m_recommendTab;
    CGameOptionButton *m_myGameTab;
    CManualAddButton *m_manualAddButton;
    int m_currentIndex = 0;
};

class CGameWidget : public QWidget
{
    Q_OBJECT
public:
    explicit CGameWidget(QWidget *parent = nullptr);

    CGameOptionBar *optionBar() const { return m_optionBar; }
    QStackedWidget *pageStack() const { return m_pageStack; }
    CMyGameWidget *myGameWidget() const { return m_myGameWidget; }
    CRecommendedGameWidget *recommendedWidget() const { return m_recommendedWidget; }

public slots:
    void slotOnGameOptionButtonClicked(int index);
    void slotOnManualAddButtonClicked();
    void slotOnCloseManualAddWidget();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QLabel *m_backgroundLabel;
    QLabel *m_titleLabel;
    CGameOptionBar *m_optionBar;
    CRecommendedGameWidget *m_recommendedWidget;
    CMyGameWidget *m_myGameWidget;
    QStackedWidget *m_pageStack;
};

#pragma once

#include <QVector>
#include <QWidget>

class QToolButton;

// The navigation bar at the window's left: Home, Device, Game, Tutorial and
// Settings (indices 0 to 4). A press selects its button at once, tells the
// window (signalClicked) and then lets popups close.
class CLeftSideBar : public QWidget
{
    Q_OBJECT
public:
    explicit CLeftSideBar(QWidget *parent = nullptr);

    // Another value than 0 to 4 leaves every button unselected.
    void setSelectedIndex(int index);
    int selectedIndex() const { return m_selectedIndex; }
    QToolButton *button(int index) const { return m_buttons.value(index); }

signals:
    void signalClicked(int index);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    enum class Look { Normal, Hover, Selected };
    void setLook(int index, Look look);

    QVector<QToolButton *> m_buttons;
    int m_selectedIndex = 0;
    QPixmap m_background;
};

#pragma once

#include "common/DpiPixmapHelper.h"

#include <QWidget>

// Launch button of the game cover panel: a pictured background, the start
// icon and the launch text, 40 px high, as wide as the text needs. Emits on
// the left press; any state but normal shows the hover background.
class CStartGameButton : public QWidget
{
    Q_OBJECT
public:
    explicit CStartGameButton(QWidget *parent = nullptr);

signals:
    void signalClicked();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void setState(int state);

    kelto::widgets::DpiPixmapHelper m_icon;
    kelto::widgets::DpiPixmapHelper m_background;
    kelto::widgets::DpiPixmapHelper m_hoverBackground;
    int m_state = 0; // 0 normal, 1 hover, 2 pressed
    const int m_iconLeft = 30;
    const int m_iconTop = 8;
    const int m_iconSize = 24;
    const int m_textRightMargin = 30;
    const int m_textTop = 5;
    const int m_textHeight = 30;
    const int m_gap = 12;
    const int m_fontSize = 16;
};

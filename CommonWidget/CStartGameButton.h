#pragma once

#include "CommonWidget/ButtonPaint.h"
#include "CommonWidget/PointerCycle.h"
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
    kelto::widgets::DpiPixmapHelper m_icon;
    kelto::widgets::DpiPixmapHelper m_background;
    kelto::widgets::DpiPixmapHelper m_hoverBackground;
    kelto::widgets::look::PointerCycle m_pointer;
    const kelto::widgets::look::IconTextLayout m_layout{30, 8, 24, 12, 30, 5, 30};
    const int m_fontSize = 16;
};

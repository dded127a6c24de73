#pragma once

#include "CommonWidget/ButtonPaint.h"
#include "CommonWidget/PointerButton.h"
#include "common/DpiPixmapHelper.h"

// Launch button of the game cover panel: a pictured background, the start
// icon and the launch text, 40 px high, as wide as the text needs. Emits on
// the left press; any state but normal shows the hover background.
class CStartGameButton : public kelto::widgets::PointerButton
{
    Q_OBJECT
public:
    explicit CStartGameButton(QWidget *parent = nullptr);

signals:
    void signalClicked();

protected:
    void emitClicked() override { emit signalClicked(); }
    void paintEvent(QPaintEvent *event) override;

private:
    kelto::widgets::DpiPixmapHelper m_icon;
    kelto::widgets::DpiPixmapHelper m_background;
    kelto::widgets::DpiPixmapHelper m_hoverBackground;
    const kelto::widgets::look::IconTextLayout m_layout{30, 8, 24, 12, 30, 5, 30};
    const int m_fontSize = 16;
};

#pragma once

#include "CommonWidget/ButtonPaint.h"
#include "CommonWidget/PointerCycle.h"

#include <QWidget>

namespace kelto::widgets {
class CDpiPixmapWidget;
}

// Painted chamfered button of the phone-dashboard panel: scan icon and text,
// 32 px high, as wide as its text needs. Emits on the left press.
class CScanConfigButton : public QWidget
{
    Q_OBJECT
public:
    explicit CScanConfigButton(QWidget *parent = nullptr);

signals:
    void signalClicked();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    kelto::widgets::look::PointerCycle m_pointer;
    const int m_height = 32;
    // The width keeps 8 px between icon and text.
    const kelto::widgets::look::IconTextLayout m_layout{12, 6, 20, 8, 12, 6, 20};
    const int m_chamfer = 7;
    const int m_fontSize = 14;
    int m_textWidth = 0;
    kelto::widgets::CDpiPixmapWidget *m_icon;
};

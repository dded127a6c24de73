#pragma once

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
    void setState(int state);

    int m_state = 0; // 0 normal, 1 hover, 2 pressed
    const int m_height = 32;
    const int m_iconLeft = 12;
    const int m_iconTop = 6;
    const int m_iconSize = 20;
    const int m_rightMargin = 12;
    const int m_textTop = 6;
    const int m_textHeight = 20;
    const int m_chamfer = 7;
    const int m_fontSize = 14;
    int m_textWidth = 0;
    kelto::widgets::CDpiPixmapWidget *m_icon;
};

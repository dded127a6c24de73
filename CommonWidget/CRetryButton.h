#pragma once

#include <QPixmap>
#include <QWidget>

// Painted chamfered retry button of the tutorial page's retry panel: icon
// and text, 36 px high, as wide as its text needs (measured again after every
// show). Emits on the left release and returns to the normal fill.
class CRetryButton : public QWidget
{
    Q_OBJECT
public:
    explicit CRetryButton(QWidget *parent = nullptr);

signals:
    void signalClicked();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void updateSize();
    void setState(int state);

    int m_state = 0; // 0 normal, 1 hover, 2 pressed
    const int m_height = 36;
    const int m_iconLeft = 23;
    const int m_iconTop = 7;
    const int m_iconSize = 22;
    const int m_gap = 8;
    const int m_rightMargin = 23;
    const int m_textTop = 7;
    const int m_textHeight = 22;
    const int m_chamfer = 7;
    const int m_fontSize = 14;
    int m_textWidth = 0;
    QPixmap m_icon;
};

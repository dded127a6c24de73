#pragma once

#include "CommonWidget/ButtonPaint.h"
#include "CommonWidget/PointerCycle.h"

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

    kelto::widgets::look::PointerCycle m_pointer;
    const int m_height = 36;
    const kelto::widgets::look::IconTextLayout m_layout{23, 7, 22, 8, 23, 7, 22};
    const int m_chamfer = 7;
    const int m_fontSize = 14;
    int m_textWidth = 0;
    QPixmap m_icon;
};

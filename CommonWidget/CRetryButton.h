#pragma once

#include "CommonWidget/ChamferedButton.h"

#include <QPixmap>

// Painted chamfered retry button of the tutorial page's retry panel: icon
// and text, 36 px high, as wide as its text needs (measured again after every
// show). Emits on the left release and returns to the normal fill.
class CRetryButton : public kelto::widgets::ChamferedButton
{
    Q_OBJECT
public:
    explicit CRetryButton(QWidget *parent = nullptr);

signals:
    void signalClicked();

protected:
    void emitClicked() override { emit signalClicked(); }
    QString paintedText() const override;
    QRect textRect() const override;
    void paintIcon(QPainter &painter) override;
    void showEvent(QShowEvent *event) override;

private:
    void updateSize();

    const int m_height = 36;
    const kelto::widgets::look::IconTextLayout m_layout{23, 7, 22, 8, 23, 7, 22};
    int m_textWidth = 0;
    QPixmap m_icon;
};

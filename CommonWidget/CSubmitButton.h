#pragma once

#include "CommonWidget/PointerCycle.h"

#include <QWidget>

// 120 x 36 painted submit button of the feedback form. setDisabledState puts
// it for good into the submitting state (3), where it shows the submitting
// text and ignores hover and clicks. Emits on the left release.
class CSubmitButton : public QWidget
{
    Q_OBJECT
public:
    explicit CSubmitButton(QWidget *parent = nullptr);

    void setDisabledState();

signals:
    void signalClicked();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    // 0 normal, 1 hover, 2 pressed, 3 submitting
    kelto::widgets::look::PointerCycle m_pointer;
    const int m_chamfer = 7;
    const int m_fontSize = 16;
};

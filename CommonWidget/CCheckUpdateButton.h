#pragma once

#include "CommonWidget/PointerCycle.h"

#include <QWidget>

// 20 x 20 check-for-updates icon: one image per look on a child label; emits on
// the left release, wherever the pointer is by then.
class CCheckUpdateButton : public QWidget
{
    Q_OBJECT
public:
    explicit CCheckUpdateButton(QWidget *parent = nullptr);

signals:
    void signalClicked();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    kelto::widgets::look::PointerCycle m_pointer;
};

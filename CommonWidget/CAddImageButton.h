#pragma once

#include "CommonWidget/PointerCycle.h"

#include <QWidget>

// 60 x 60 add-picture button: one image per look on a child label; emits on
// the left release, wherever the pointer is by then.
class CAddImageButton : public QWidget
{
    Q_OBJECT
public:
    explicit CAddImageButton(QWidget *parent = nullptr);

signals:
    void signalClicked();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    kelto::widgets::look::PointerCycle m_pointer;
};

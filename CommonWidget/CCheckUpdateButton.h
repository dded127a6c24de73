#pragma once

#include "CommonWidget/PointerButton.h"

// 20 x 20 check-for-updates icon: one image per look on a child label; emits on
// the left release, wherever the pointer is by then.
class CCheckUpdateButton : public kelto::widgets::PointerButton
{
    Q_OBJECT
public:
    explicit CCheckUpdateButton(QWidget *parent = nullptr);

signals:
    void signalClicked();

protected:
    void emitClicked() override { emit signalClicked(); }
};

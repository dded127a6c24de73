#pragma once

#include "CommonWidget/PointerButton.h"

// 60 x 60 add-picture button: one image per look on a child label; emits on
// the left release, wherever the pointer is by then.
class CAddImageButton : public kelto::widgets::PointerButton
{
    Q_OBJECT
public:
    explicit CAddImageButton(QWidget *parent = nullptr);

signals:
    void signalClicked();

protected:
    void emitClicked() override { emit signalClicked(); }
};

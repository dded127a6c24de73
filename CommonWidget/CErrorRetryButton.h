#pragma once

#include "CommonWidget/PointerButton.h"

// 77 x 32 retry picture button of the update dialog's error state. The image
// is its own style sheet (class-name selector); it keeps the hover look after
// a click until the pointer leaves. Emits on the left release.
class CErrorRetryButton : public kelto::widgets::PointerButton
{
    Q_OBJECT
public:
    explicit CErrorRetryButton(QWidget *parent = nullptr);

signals:
    void signalClicked();

protected:
    void emitClicked() override { emit signalClicked(); }
};

#pragma once

#include "CommonWidget/ChamferedButton.h"

// Painted chamfered text button of the owner's size and text (the login
// button of the signed-out user card). Emits on the left press.
class CCommonButtonWidgetA : public kelto::widgets::ChamferedButton
{
    Q_OBJECT
public:
    CCommonButtonWidgetA(const QSize &size, const QString &text, QWidget *parent = nullptr);

signals:
    void signalClicked();

protected:
    void emitClicked() override { emit signalClicked(); }
};

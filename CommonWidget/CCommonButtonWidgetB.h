#pragma once

#include "CommonWidget/ChamferedButton.h"

// Painted text-only button of the owner's size and text (switch account and
// log out): no shape, 12 px text up to 48 px wide, 14 px beyond. Emits on the
// left press.
class CCommonButtonWidgetB : public kelto::widgets::ChamferedButton
{
    Q_OBJECT
public:
    CCommonButtonWidgetB(const QSize &size, const QString &text, QWidget *parent = nullptr);

signals:
    void signalClicked();

protected:
    void emitClicked() override { emit signalClicked(); }
};

#pragma once

#include "CommonWidget/ChamferedButton.h"

// Painted chamfered text button of the update dialog, 36 px high and as wide
// as its text plus side margins (wider margins for Simplified Chinese).
// Type 0 is the secondary, translucent look; any other type the primary,
// orange one (the opposite of COkCancelButton's numbering). Emits on the
// left release and then shows the hover look.
class CUpdateButton : public kelto::widgets::ChamferedButton
{
    Q_OBJECT
public:
    CUpdateButton(int type, const QString &text, QWidget *parent = nullptr);

signals:
    void signalClicked();

protected:
    void emitClicked() override { emit signalClicked(); }
    QRect textRect() const override;

private:
    int m_type;
    int m_margin;
    const int m_height = 36;
};

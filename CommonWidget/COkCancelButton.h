#pragma once

#include "CommonWidget/ChamferedButton.h"

// The confirm (type 0, orange) and cancel (type 1, translucent) button of the
// popups: a painted chamfered shape of the owner's size with a translated
// text. Any other type paints only its style sheet. Emits on the left
// release; after a release it keeps the pressed fill until the hover leaves.
class COkCancelButton : public kelto::widgets::ChamferedButton
{
    Q_OBJECT
public:
    COkCancelButton(int type, const QSize &size, QWidget *parent = nullptr);

signals:
    void signalClicked();

protected:
    void emitClicked() override { emit signalClicked(); }
    QString paintedText() const override;

private:
    int m_type;
};

#pragma once

#include "CommonWidget/ChamferedButton.h"

// 120 x 36 painted submit button of the feedback form. setDisabledState puts
// it for good into the submitting state (3), where it shows the submitting
// text and ignores hover and clicks. Emits on the left release.
class CSubmitButton : public kelto::widgets::ChamferedButton
{
    Q_OBJECT
public:
    explicit CSubmitButton(QWidget *parent = nullptr);

    void setDisabledState();

signals:
    void signalClicked();

protected:
    void emitClicked() override { emit signalClicked(); }
    QColor fill(int state) const override;
    QColor textColour(int state) const override;
    QString paintedText() const override;
};

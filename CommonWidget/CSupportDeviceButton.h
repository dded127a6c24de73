#pragma once

#include "CommonWidget/ChamferedButton.h"

class QLabel;

// Painted chamfered button of the device page (sim-racing plug-in only) that
// opens the supported-device list. It emits on the left press and stays
// pressed, whatever the pointer does, until the owner calls resetState when
// the list closes.
class CSupportDeviceButton : public kelto::widgets::ChamferedButton
{
    Q_OBJECT
public:
    explicit CSupportDeviceButton(QWidget *parent = nullptr);

    void resetState();

signals:
    void signalClicked();

protected:
    void emitClicked() override { emit signalClicked(); }
    void showEvent(QShowEvent *event) override;

private:
    void layoutText();
    void showLook(int state);

    QString m_iconDefaultSheet;
    QString m_iconHoverSheet;
    QString m_textNormalSheet;
    QString m_textHoverSheet;
    QLabel *m_iconLabel;
    QLabel *m_textLabel;
};

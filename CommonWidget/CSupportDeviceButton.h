#pragma once

#include "CommonWidget/PointerCycle.h"

#include <QWidget>

class QLabel;

// Painted chamfered button of the device page (sim-racing plug-in only) that
// opens the supported-device list. It emits on the left press and stays
// pressed, whatever the pointer does, until the owner calls resetState when
// the list closes.
class CSupportDeviceButton : public QWidget
{
    Q_OBJECT
public:
    explicit CSupportDeviceButton(QWidget *parent = nullptr);

    void resetState();

signals:
    void signalClicked();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void layoutText();
    void showLook(int state);

    const int m_chamfer = 7;
    QString m_iconDefaultSheet;
    QString m_iconHoverSheet;
    QString m_textNormalSheet;
    QString m_textHoverSheet;
    QLabel *m_iconLabel;
    QLabel *m_textLabel;
    kelto::widgets::look::PointerCycle m_pointer;
};

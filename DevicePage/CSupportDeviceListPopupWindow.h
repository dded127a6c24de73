#pragma once

#include <QWidget>

// The overlay that lists the supported racing hardware by category.
// Deletes itself when closed.
class CSupportDeviceListPopupWindow : public QWidget
{
    Q_OBJECT
public:
    explicit CSupportDeviceListPopupWindow(QWidget *parent = nullptr);

signals:
    void signalClose();
    void signalOK();

public slots:
    void slotOnClose();
    void slotOnOk();

protected:
    void paintEvent(QPaintEvent *event) override;
};

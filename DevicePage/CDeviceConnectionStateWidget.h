/*
 * Declares the connection mark, whose child labels are restyled from style sheets kept ready as
 * members.
 */
#pragma once

#include <QWidget>

class QLabel;

// The connected or disconnected mark beside the device name.
class CDeviceConnectionStateWidget : public QWidget
{
    Q_OBJECT
public:
    explicit CDeviceConnectionStateWidget(QWidget *parent = nullptr);
    void setConnected(bool connected);
    bool isConnected() const { return connectedState; }
    QString text() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // Has to follow a change of text or sheet, or the old fixed width would stay.
    void layoutParts();

    QLabel *iconLabel = nullptr;
    QLabel *textLabel = nullptr;
    QString disconnectedTextSheet;
    QString connectedTextSheet;
    QString disconnectedIcon;
    QString connectedIcon;
    QString ownSheet;
    // Holds the last value given to setConnected; the labels are not read back to find it.
    bool connectedState = false;
};

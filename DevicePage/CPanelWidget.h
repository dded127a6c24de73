#pragma once

#include "DevicePage/devices/PluginInfo.h"

#include <QWidget>

class QLabel;
class CDeviceImageWidget;

// The plug-in card of the download window, with a painted state badge.
class CPanelWidget : public QWidget
{
    Q_OBJECT
public:
    enum State {
        Nothing = 0,
        Downloaded = 1,
        Downloading = 2,  // the badge shows the progress
        Unpacking = 3,    // the transfer reached 100 %
        VersionFound = 4, // no badge; the panel text (the version's content)
        Failed = 5,
    };

    explicit CPanelWidget(const kelto::var::PluginInfo &info, QWidget *parent = nullptr);

    void setState(int state, const QString &text, int progress);
    int state() const { return panelState; }
    QString text() const { return panelText; }
    int progress() const { return panelProgress; }

    // Badge rectangle of a state in the current language (x, 29, w, 36).
    QRect badgeRect(int state) const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    CDeviceImageWidget *thumbnail = nullptr;
    QLabel *nameLabel = nullptr;
    QLabel *contentLabel = nullptr;
    int panelState = 0;
    QString panelText;
    int panelProgress = 0;
    QString nameStyle;
    QString contentStyle;
};

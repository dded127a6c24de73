#pragma once

#include "DevicePage/devices/PluginInfo.h"

#include <QWidget>

class QLabel;

// The device page's button that opens the download window for its row.
// Emits on a left press.
class CDownloadPanelButton : public QWidget
{
    Q_OBJECT
public:
    explicit CDownloadPanelButton(QWidget *parent = nullptr);

    kelto::var::PluginInfo pluginInfo() const { return info; }
    void setPluginInfo(const kelto::var::PluginInfo &row) { info = row; }

signals:
    void signalClicked();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QLabel *backgroundLabel = nullptr;
    QLabel *textLabel = nullptr;
    QLabel *iconLabel = nullptr;
    kelto::var::PluginInfo info;
    QString textStyle;
    QString iconStyle;
    QString backgroundStyle;
};

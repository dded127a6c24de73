#pragma once

#include "DevicePage/devices/PluginInfo.h"

#include <QJsonObject>
#include <QWidget>

class QLabel;
class QToolButton;
class CDownloadButton;
class CPanelWidget;
class PluginDownload;

// The plug-in download window, an overlay over the main window: shows the
// newest plug-in version, the download's progress and its end, as its
// PluginDownload reports them. Deletes itself when closed; closing during a
// download ends the download and leaves the installed files alone.
class CDownloadWidget : public QWidget
{
    Q_OBJECT
public:
    explicit CDownloadWidget(const kelto::var::PluginInfo &info, QWidget *parent = nullptr);

    CPanelWidget *panel() const { return panelWidget; }
    CDownloadButton *downloadButton() const { return button; }

signals:
    void signalPluginDownloadFinished(QString uid);

public slots:
    void slotOnClicked(int state);
    void slotOnClose();
    void slotOnGetIotUpperPluginInfoReply(QJsonObject reply);
    void slotOnGetIotUpperPluginFileDownloadProgress(qint64 received, qint64 total);
    void slotOnGetIotUpperPluginFileReply(QByteArray data);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void failDownload();

    QWidget *backgroundPanel = nullptr;
    QLabel *appIconLabel = nullptr;
    QLabel *appNameLabel = nullptr;
    QToolButton *closeButton = nullptr;
    QLabel *hintLabel = nullptr;
    CPanelWidget *panelWidget = nullptr;
    CDownloadButton *button = nullptr;
    PluginDownload *m_download = nullptr;
    bool closing = false;
    kelto::var::PluginInfo info;
};

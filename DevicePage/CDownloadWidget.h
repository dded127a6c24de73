#pragma once

#include "DevicePage/devices/PluginInfo.h"

#include <QJsonObject>
#include <QPointer>
#include <QWidget>

class QLabel;
class QNetworkReply;
class QToolButton;
class CDownloadButton;
class CPanelWidget;

// The plug-in download window, an overlay over the main window: queries the
// newest plug-in version, downloads it with progress, installs it through the
// signed install (DevicePage/devices/PluginFiles.h) and records its version. It takes
// only the answers to its own requests. Deletes itself when closed; closing
// during a download ends the download and leaves the installed files alone.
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
    void query();
    void failDownload();

    QWidget *backgroundPanel = nullptr;
    QLabel *appIconLabel = nullptr;
    QLabel *appNameLabel = nullptr;
    QToolButton *closeButton = nullptr;
    QLabel *hintLabel = nullptr;
    CPanelWidget *panelWidget = nullptr;
    CDownloadButton *button = nullptr;
    QString versionName;
    QString versionNumber;
    QString fileUrl;
    QString signature; // base64 signature of the file, from the newest row
    QPointer<QNetworkReply> transfer; // the running download
    bool closing = false;
    kelto::var::PluginInfo info;
};

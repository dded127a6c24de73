#pragma once

#include "DevicePage/PluginInfo.h"

#include <QJsonObject>
#include <QWidget>

class QLabel;
class QToolButton;
class CDownloadButton;
class CPanelWidget;

// The plug-in download window, an overlay over the main window: queries the
// newest plug-in version, downloads it with progress, checks its signature
// with the pinned key, installs it atomically beside its ".sig" and records
// its version. Deletes itself when closed; cannot be closed while downloading.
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
    bool install(const QByteArray &data);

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
    QString signature; // base64 Ed25519 signature of the file, from the newest row
    kelto::var::PluginInfo info;
};

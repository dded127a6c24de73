#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QNetworkReply>
#include <QObject>
#include <QPointer>
#include <QString>

// The download of one plug-in's newest version: asks the maker's service for
// the plug-in's versions, downloads the newest file, installs it through the
// signed install (DevicePage/devices/PluginFiles.h) and records its version.
// It takes only the answers to its own requests. The download window shows
// what it reports. GUI thread only.
class PluginDownload : public QObject
{
    Q_OBJECT
public:
    explicit PluginDownload(const QString &uid, QObject *parent = nullptr);

    // Asks for the plug-in's versions; the answer comes as infoReceived.
    void query();
    // Takes the newest row of a version reply. The newest version's notes,
    // or empty when the reply is not a success or names no newest version.
    QString takeInfo(const QJsonObject &reply);
    // Starts the file download; false when there is nothing to request (an
    // unsafe uid, no file address, no transfer), so no answer will come.
    bool start();
    bool isRunning() const { return m_transfer != nullptr; }
    // Ends a running download: nothing has been written by then.
    void abort();
    // Installs downloaded bytes when they are signed for this plug-in and
    // this version, then records the version (before anyone is told, so a
    // load that follows checks the signature against it). False, with the
    // reason in *error, when nothing was installed. The plug-in's record
    // (PluginManager) tells the outcome too.
    bool install(const QByteArray &data, QString *error = nullptr);

    QString uid() const { return m_uid; }

    // Whole percent of a transfer; 0 while the total is unknown.
    static int percent(qint64 received, qint64 total);

signals:
    void infoReceived(QJsonObject reply);
    void progress(qint64 received, qint64 total);
    void fileReceived(QByteArray data); // empty when the download failed

private:
    QString m_uid;
    QString m_versionName;
    QString m_versionNumber;
    QString m_fileUrl;
    QString m_signature; // base64 signature of the file, from the newest row
    QPointer<QNetworkReply> m_transfer;
};

#pragma once

#include "core/SoftwareUpdateInfo.h"

#include <QJsonObject>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>

// Finds out which installed packages (the program and each device plug-in
// under `devicePlugins`) have updates: it sends the boot report through
// HttpApiHelper and turns the reply into a map from package uid to update,
// emitted once per reply (empty when nothing is waiting or the check
// failed). It keeps no state between checks. Downloading and installing are
// the receivers' business. GUI thread only.
class SoftwareUpdateManager : public QObject
{
    Q_OBJECT
public:
    explicit SoftwareUpdateManager(QObject *parent = nullptr); // tests make their own
    ~SoftwareUpdateManager() override;

    static SoftwareUpdateManager *instance();

    void checkSoftwareUpdate();
    BootReportParam buildBootReportParam();
    QStringList getAllPluginUID();

    // The boot report's reply as the update map; logs every skipped entry
    // and the summary. An entry whose id could not serve as a file name
    // is refused.
    static QMap<QString, SoftwareUpdateInfo> parseUpdateReply(const QJsonObject &reply);

signals:
    void signalSoftwareUpdateInfo(QMap<QString, SoftwareUpdateInfo> updates);

public slots:
    void slotOnPostIotBootReportReply(QJsonObject reply);

private:
    const QString m_appUid;       // the program's own package uid
    const QString m_pluginPrefix; // every device plug-in uid begins with it
};

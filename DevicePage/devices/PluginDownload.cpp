/*
 * Takes one plug-in from a version query to an installed file, driven step by step by its user.
 * query() leads to infoReceived, and takeInfo() must then store the address, version and signature
 * before start() can request the file. The bytes arrive through fileReceived and are handed to
 * install(), which checks them against the stored version and signature and reports the outcome to
 * PluginManager.
 */
#include "DevicePage/devices/PluginDownload.h"

#include "DevicePage/devices/PluginFiles.h"
#include "DevicePage/devices/PluginManager.h"
#include "core/CommonUtils.h"
#include "core/HttpApiHelper.h"
#include "core/Language.h"
#include "core/PluginUid.h"

#include <QJsonArray>

#include <cmath>

PluginDownload::PluginDownload(const QString &uid, QObject *parent)
    : QObject(parent)
    , m_uid(uid)
{
}

void PluginDownload::query()
{
    // Only the answer to this request counts: another window's list names
    // another plug-in.
    HttpApiHelper::instance()->getIotUpperPluginInfo(
        m_uid, kelto::i18n::currentApiCode(), this, [this](QJsonObject reply) { emit infoReceived(reply); });
}

QString PluginDownload::takeInfo(const QJsonObject &reply)
{
    const QJsonArray rows = reply.value("rows").toArray();
    QJsonObject newest;
    bool found = false;
    for (const QJsonValue &value : rows) {
        const QJsonObject row = value.toObject();
        // The first row marked as latest wins, whatever its place in the list.
        if (row.value("isLatest").toInt() == 1) {
            newest = row;
            found = true;
            break;
        }
    }
    // A refused reply leaves the members as they were.
    if (reply.value("code").toInt() != 200 || !found)
        return QString();
    m_fileUrl = newest.value("filePath").toString();
    m_versionNumber = newest.value("versionNumber").toString();
    m_versionName = newest.value("versionName").toString();
    m_signature = newest.value("signature").toString();
    return newest.value("content").toString();
}

bool PluginDownload::start()
{
    if (!kelto::utils::isSafePluginUid(m_uid) || m_fileUrl.isEmpty())
        return false;
    m_transfer = HttpApiHelper::instance()->getIotUpperPluginFile(
        m_fileUrl, this, [this](qint64 received, qint64 total) { emit progress(received, total); },
        [this](QByteArray data) {
            // Cleared before the signal, so a slot already sees isRunning() as false and a new
            // start() inside it is not overwritten afterwards.
            m_transfer = nullptr;
            emit fileReceived(data);
        });
    return m_transfer != nullptr;
}

void PluginDownload::abort()
{
    if (QNetworkReply *running = m_transfer) {
        // Cleared before abort(), which can finish the reply, and so run its handlers, before it
        // returns.
        m_transfer = nullptr;
        running->abort();
    }
}

bool PluginDownload::install(const QByteArray &data, QString *error)
{
    QString reason;
    if (!kelto::devicepage::installSignedFile({m_uid, m_versionNumber, data, m_signature.toLatin1()},
                                              kelto::devicepage::pluginDllPath(m_uid), &reason)) {
        PluginManager::instance()->recordInstallFailed(m_uid, reason);
        if (error)
            *error = reason;
        return false;
    }
    kelto::utils::recordPackageVersion(m_uid, m_versionNumber, m_versionName);
    PluginManager::instance()->recordInstalled(m_uid);
    return true;
}

int PluginDownload::percent(qint64 received, qint64 total)
{
    // Rounding down keeps 100 for the full transfer: 999 of 1000 bytes give 99.
    return total > 0 ? static_cast<int>(std::floor(double(received) / double(total) * 100.0)) : 0;
}

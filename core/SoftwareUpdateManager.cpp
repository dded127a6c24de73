/*
 * Asks the IoT service which installed packages have updates and passes the answer on as a map
 * keyed by uid. checkSoftwareUpdate collects the program and the plug-ins found on disk, then
 * posts them through HttpApiHelper. The reply arrives later as a signal, is filtered by
 * parseUpdateReply and leaves as signalSoftwareUpdateInfo. Nothing is downloaded here.
 */
#include "core/SoftwareUpdateManager.h"

#include "core/AppConstants.h"

#include "core/CommonUtils.h"
#include "core/PluginUid.h"
#include "core/GlobalI18n.h"
#include "core/HttpApiHelper.h"
#include "core/Language.h"
#include "platform/AppPaths.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QUrl>

namespace {

const QString &kAppUid = AppConstants::kAppUid;
const QString kPluginPrefix = QStringLiteral("com.kelto.plugin.");

// Download addresses may carry signed parameters: logs show them without.
QString withoutQuery(const QString &address)
{
    return QUrl(address, QUrl::TolerantMode).toString(QUrl::RemoveQuery);
}

} // namespace

SoftwareUpdateManager::SoftwareUpdateManager(QObject *parent)
    : QObject(parent)
    , m_appUid(kAppUid)
    , m_pluginPrefix(kPluginPrefix)
{
    // SignalRelay registers the same types on its first use. Registering twice does no harm, and
    // so it does not matter which of the two is created first.
    qRegisterMetaType<SoftwareUpdateInfo>("SoftwareUpdateInfo");
    qRegisterMetaType<QMap<QString, SoftwareUpdateInfo>>("QMap<QString,SoftwareUpdateInfo>");
}

SoftwareUpdateManager::~SoftwareUpdateManager() = default;

SoftwareUpdateManager *SoftwareUpdateManager::instance()
{
    static SoftwareUpdateManager manager;
    return &manager;
}

void SoftwareUpdateManager::checkSoftwareUpdate()
{
    HttpApiHelper *http = HttpApiHelper::instance();
    // Runs on every check, so the connection must be unique, or a second check would have each
    // reply handled twice. Qt can only detect the duplicate for a member function, not for a
    // lambda.
    connect(http, &HttpApiHelper::signalPostIotBootReportReply, this,
            &SoftwareUpdateManager::slotOnPostIotBootReportReply, Qt::UniqueConnection);
    // An index that names no language is sent as an empty lang, since apiCode has no fallback.
    const QString lang = kelto::i18n::apiCode(GlobalI18n::instance()->language());
    http->postIotBootReport(lang, buildBootReportParam());
}

// The program's own uid always comes first, even without a plug-in folder. A plug-in counts as
// installed only when its folder bears the prefix and holds the library named after it.
QStringList SoftwareUpdateManager::getAllPluginUID()
{
    QStringList uids{m_appUid};
    const QDir folder(kelto::platform::applicationDirPath() + QStringLiteral("/devicePlugins"));
    if (!folder.exists()) {
        qDebug().noquote() << "[getAllPluginUID] devicePlugins目录不存在:" << folder.absolutePath();
        return uids;
    }
    // Sorting by name keeps the order of the report the same from run to run.
    const QFileInfoList entries =
        folder.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo &entry : entries) {
        const QString name = entry.fileName();
        if (!name.startsWith(m_pluginPrefix, Qt::CaseSensitive))
            continue;
        // The shared naming rule; empty for a name that could not be a file name.
        const QString dllName = kelto::utils::pluginDllFileName(name);
        // For the folder "com.kelto.plugin.x" this expects "com_kelto_plugin_x.so" directly inside
        // it.
        const QFileInfo dll(entry.absoluteFilePath() + QLatin1Char('/') + dllName);
        if (!dllName.isEmpty() && dll.exists() && dll.isFile()) {
            uids << name;
            qDebug().noquote().nospace() << "[getAllPluginUID] 扫描到本地插件:" << name << " dll:"
                                         << dll.absoluteFilePath();
        } else {
            qDebug().noquote().nospace() << "[getAllPluginUID] 插件目录存在，但dll缺失:" << name << " expect:"
                                         << dllName;
        }
    }
    return uids;
}

BootReportParam SoftwareUpdateManager::buildBootReportParam()
{
    BootReportParam param;
    param.clientUuid = kelto::utils::generateClientUUID();
    const QStringList uids = getAllPluginUID();
    for (const QString &uid : uids) {
        const QString version = kelto::utils::packageVersion(uid);
        // A package without a known version is left out of the report, so the list can end up
        // empty and is posted all the same.
        if (version.isEmpty()) {
            qDebug().noquote().nospace() << "[buildBootReportParam] uid:" << uid << " 版本号为空，跳过上报";
            continue;
        }
        const QString type = uid == m_appUid ? QStringLiteral("software") : QStringLiteral("plugin");
        // Filled by position: id, version, type, reserved. All four are strings, so reordering the
        // struct's fields would mix them up without a compile error.
        param.packages.append({uid, version, type, QString()});
        qDebug().noquote().nospace() << "[buildBootReportParam] uid:" << uid << " version:" << version
                                     << " 加入上报列表";
    }
    return param;
}

// Returns only complete, acceptable updates; a bad entry is skipped without affecting the others.
QMap<QString, SoftwareUpdateInfo> SoftwareUpdateManager::parseUpdateReply(const QJsonObject &reply)
{
    QMap<QString, SoftwareUpdateInfo> updates;
    // A missing code, or one sent as the text "200", reads as 0 and so counts as a failure.
    const int code = reply.value(QLatin1String("code")).toInt(0);
    const QString msg = reply.value(QLatin1String("msg")).toString();
    if (code != 200) {
        qDebug().noquote() << "[SoftwareUpdateManager] boot report api code !=200, msg:" << msg;
        return updates;
    }
    // A missing or mistyped level turns into an empty object or array, so the loop simply does not
    // run.
    const QJsonArray packages =
        reply.value(QLatin1String("data")).toObject().value(QLatin1String("packages")).toArray();
    for (const QJsonValue &value : packages) {
        const QJsonObject entry = value.toObject();
        // Only a real JSON true counts. An entry that is no object reads as an empty one and is
        // skipped here as well.
        const bool needUpgrade = entry.value(QLatin1String("needUpgrade")).toBool(false);
        SoftwareUpdateInfo info;
        info.downloadUrl = entry.value(QLatin1String("downloadUrl")).toString();
        info.uid = entry.value(QLatin1String("id")).toString();
        info.to = entry.value(QLatin1String("to")).toString();
        info.versionName = entry.value(QLatin1String("versionName")).toString();
        info.remark = entry.value(QLatin1String("remark")).toString();
        info.signature = entry.value(QLatin1String("signature")).toString();
        if (!needUpgrade) {
            qDebug().noquote().nospace() << "[SoftwareUpdateManager] needUpgrade=false，跳过。uid:" << info.uid
                                         << " reason:" << entry.value(QLatin1String("reason")).toString();
            continue;
        }
        // The signature is not among the required fields; an entry without one is kept, with that
        // field empty.
        if (info.uid.isEmpty() || info.to.isEmpty() || info.downloadUrl.isEmpty() || info.versionName.isEmpty()
            || info.remark.isEmpty()) {
            qDebug().noquote().nospace() << "[SoftwareUpdateManager] needUpgrade=true 但资源字段缺失，跳过。uid:"
                                         << info.uid << " toVer:" << info.to << " downloadUrl:" << withoutQuery(info.downloadUrl)
                                         << " versionName:" << info.versionName << " remark:" << info.remark;
            continue;
        }
        // The id later names the downloaded file: refuse one that could
        // point outside its folder.
        if (info.uid != kAppUid && !kelto::utils::isSafePluginUid(info.uid)) {
            qDebug().noquote().nospace() << "[SoftwareUpdateManager] package id refused, skipped. uid:" << info.uid;
            continue;
        }
        // If the reply names a uid twice, the later entry replaces the earlier one.
        updates.insert(info.uid, info);
        qDebug().noquote() << "[SoftwareUpdateManager] needUpgrade=true，校验通过，加入待更新：" << info.uid;
    }

    qDebug().noquote() << "\n=====================================";
    qDebug().noquote() << "  软件更新检查完成，待更新列表总数：" << updates.size();
    qDebug().noquote() << "=====================================";
    for (auto it = updates.cbegin(); it != updates.cend(); ++it) {
        qDebug().noquote() << "[更新包] UID:" << it.key() << "| 版本名称:" << it->versionName
                           << "| 目标版本:" << it->to << "| 下载链接:" << withoutQuery(it->downloadUrl);
    }
    qDebug().noquote() << "=====================================\n";
    return updates;
}

void SoftwareUpdateManager::slotOnPostIotBootReportReply(QJsonObject reply)
{
    // Emitted for every reply that arrives here, with an empty map both when nothing is due and
    // when the service reports an error; listeners cannot tell these apart by the map.
    emit signalSoftwareUpdateInfo(parseUpdateReply(reply));
}

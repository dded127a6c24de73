/*
 * Turns catalogue JSON into PluginInfo rows, writes rows back to JSON and derives the USB watch
 * list from them. parseReply() checks the envelope of a server reply and hands out the raw rows,
 * which rowsFromReply() filters and normalises. pluginListToJson() and pluginListFromJson() form a
 * round trip and must agree on their key names. buildMatchEntries() turns the hex texts of such
 * rows into the numeric entries that DeviceDetectThread polls for. A bad element is skipped by
 * itself and does not fail the whole list.
 */
#include "DevicePage/devices/PluginCatalogue.h"

#include "DevicePage/devices/PluginFiles.h"
#include "core/PluginUid.h"

#include <QJsonDocument>
#include <QJsonValue>
#include <QSet>

namespace kelto::catalogue {

using kelto::var::PluginCache;
using kelto::var::PluginInfo;

namespace {

// On failure *out stays untouched. The range check rejects a text such as "10000" (65536), which
// the cast would otherwise cut down to 0.
bool parseHex16(const QString &text, quint16 *out)
{
    bool ok = false;
    const uint value = text.toUInt(&ok, 16);
    if (!ok || value > 0xFFFF)
        return false;
    *out = static_cast<quint16>(value);
    return true;
}

} // namespace

CatalogueReply parseReply(const QJsonObject &reply)
{
    CatalogueReply out;
    // A missing or non-numeric code becomes -1 and so fails like any other code; the result then
    // has no rows and version 0.
    if (reply.isEmpty() || reply.value("code").toInt(-1) != 200)
        return out;
    out.ok = true;
    // Going through QVariant accepts the version as a number or as a numeric string; a missing one
    // gives 0.
    out.latestVersion = reply.value("latestVersion").toVariant().toLongLong();
    out.rows = reply.value("rows").toArray();
    return out;
}

QList<PluginInfo> rowsFromReply(const QJsonArray &rows, const QString &thumbnailDir,
                                const QString &originalDir)
{
    QList<PluginInfo> out;
    for (const QJsonValue &value : rows) {
        if (!value.isObject())
            continue;
        const QJsonObject row = value.toObject();
        const QString uid = row.value("pluginuid").toString().trimmed();
        if (uid.isEmpty() || !kelto::utils::isSafePluginUid(uid))
            continue;
        QStringList pids;
        for (const QJsonValue &p : row.value("upperPidList").toArray()) {
            // Ids are trimmed and lower-cased to the form PluginInfo keeps. An element that is not
            // an object, or has no text, gives an empty string and is dropped.
            const QString pid = p.toObject().value("upperpid").toString().trimmed().toLower();
            if (!pid.isEmpty())
                pids << pid;
        }
        // A row needs at least one product id of its own; vendor and product pairs in the remark
        // do not make up for it.
        if (pids.isEmpty())
            continue;
        // The remark is a string that itself holds a JSON object, so it is parsed a second time.
        // Empty or malformed text gives a document without an object, and the row is skipped.
        const QJsonDocument remarkDoc =
            QJsonDocument::fromJson(row.value("remark").toString().toUtf8());
        if (!remarkDoc.isObject())
            continue;
        const QJsonObject remark = remarkDoc.object();
        // The comparison includes the type: a missing value, 1 or "true" does not count as online.
        if (remark.value("isOnline") != QJsonValue(true))
            continue;

        PluginInfo info;
        info.pluginUID = uid;
        info.pluginName = row.value("pluginName").toString();
        info.groupName = remark.value("groupName").toString();
        info.filterGroup = info.groupName;
        for (const QJsonValue &pair : remark.value("vidpid").toArray()) {
            const QJsonObject o = pair.toObject();
            // Pairs are kept unchecked here; buildMatchEntries() later drops those whose halves
            // are not 16-bit hex.
            info.vidpidList.append({o.value("vid").toString().trimmed().toLower(),
                                    o.value("pid").toString().trimmed().toLower()});
        }
        info.thumbnailImgUrl = row.value("imgUrl").toString();
        info.originalImgUrl = row.value("filePath").toString();
        info.content = row.value("content").toString();
        info.pidList = pids;
        // Both images get the same file name, so the two folders must differ or one image would
        // take the place of the other.
        info.thumbnailFile = thumbnailDir + kelto::devicepage::pluginCoverFileName(uid);
        info.originalFile = originalDir + kelto::devicepage::pluginCoverFileName(uid);
        out << info;
    }
    return out;
}

QList<PluginInfo> pluginListFromJson(const QJsonArray &list)
{
    QList<PluginInfo> out;
    for (const QJsonValue &value : list) {
        if (!value.isObject())
            continue;
        const QJsonObject o = value.toObject();
        PluginInfo info;
        info.pluginUID = o.value("pluginUID").toString();
        // The product ids are read before the other fields because the check below needs them.
        // Texts are taken as stored, without the trimming and lower-casing of rowsFromReply().
        for (const QJsonValue &p : o.value("pidList").toArray())
            info.pidList << p.toString();
        // The uid names files, so an edited cache is held to the same rule as the server.
        if (!kelto::utils::isSafePluginUid(info.pluginUID) || info.pidList.isEmpty())
            continue;
        info.pluginName = o.value("pluginName").toString();
        info.groupName = o.value("groupName").toString();
        info.filterGroup = info.groupName;
        info.thumbnailImgUrl = o.value("thumbnailImgUrl").toString();
        info.originalImgUrl = o.value("originalImgUrl").toString();
        info.thumbnailFile = o.value("thumbnailFile").toString();
        info.originalFile = o.value("originalFile").toString();
        info.content = o.value("content").toString();
        for (const QJsonValue &pair : o.value("vidpidList").toArray()) {
            const QJsonObject po = pair.toObject();
            info.vidpidList.append({po.value("vid").toString(), po.value("pid").toString()});
        }
        out << info;
    }
    return out;
}

// The image bytes, isDownloaded and filterGroup are not written. The reader sets filterGroup from
// groupName again; the other two come back with their defaults.
QJsonArray pluginListToJson(const QList<PluginInfo> &list)
{
    QJsonArray out;
    for (const PluginInfo &info : list) {
        QJsonArray pids;
        for (const QString &p : info.pidList)
            pids.append(p);
        QJsonArray pairs;
        for (const auto &pair : info.vidpidList)
            pairs.append(QJsonObject{{"vid", pair.first}, {"pid", pair.second}});
        out.append(QJsonObject{
            {"pluginUID", info.pluginUID},
            {"pluginName", info.pluginName},
            {"groupName", info.groupName},
            {"thumbnailImgUrl", info.thumbnailImgUrl},
            {"originalImgUrl", info.originalImgUrl},
            {"thumbnailFile", info.thumbnailFile},
            {"originalFile", info.originalFile},
            {"content", info.content},
            {"pidList", pids},
            {"vidpidList", pairs},
        });
    }
    return out;
}

// Keys are compared as numbers, so spelling does not matter. With maker id 0x1234, a first row
// listing "a1" claims (0x1234, 0x00A1); a later row with the pair "1234", "00a1" gives the same
// key and adds nothing.
QList<DeviceMatchEntry> buildMatchEntries(const PluginCache &cache, quint16 makerVendorId)
{
    QList<DeviceMatchEntry> out;
    QSet<DeviceKey> taken;
    // One entry per key suits pollOnce(), whose state map has a single slot for each key.
    auto add = [&](quint16 vid, quint16 pid, const QString &uid) {
        const DeviceKey key{vid, pid};
        if (taken.contains(key))
            return;
        taken.insert(key);
        out << DeviceMatchEntry(vid, pid, uid);
    };
    for (const PluginInfo &info : cache.list) {
        for (const QString &text : info.pidList) {
            quint16 pid = 0;
            if (parseHex16(text, &pid))
                add(makerVendorId, pid, info.pluginUID);
        }
        for (const auto &pair : info.vidpidList) {
            quint16 vid = 0;
            quint16 pid = 0;
            // Both halves must parse, otherwise the pair is skipped.
            if (parseHex16(pair.first, &vid) && parseHex16(pair.second, &pid))
                add(vid, pid, info.pluginUID);
        }
    }
    return out;
}

} // namespace kelto::catalogue

#pragma once

#include "DevicePage/devices/DeviceDetectThread.h"
#include "DevicePage/devices/PluginInfo.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>

// The one place where the catalogue's outside formats are read and written:
// the server's catalogue reply, the cache file's "list" array, and the watch
// list derived from the rows. Pure functions over plain structs.
namespace kelto::catalogue {

// A parsed catalogue reply. ok is false when the reply is empty or its "code"
// is not 200.
struct CatalogueReply
{
    bool ok = false;
    qint64 latestVersion = 0;
    QJsonArray rows;
};
CatalogueReply parseReply(const QJsonObject &reply);

// The rows of a catalogue reply that pass the row filter, in server order,
// with both image paths built from the two cache folders (each ending in "/").
// Rows whose uid fails the plug-in uid rule are dropped, since the uid
// becomes a file name.
QList<kelto::var::PluginInfo> rowsFromReply(const QJsonArray &rows, const QString &thumbnailDir,
                                            const QString &originalDir);

// The cache file's "list" array, both ways. The reader keeps object elements
// with a uid that passes the uid rule and at least one product id.
QList<kelto::var::PluginInfo> pluginListFromJson(const QJsonArray &list);
QJsonArray pluginListToJson(const QList<kelto::var::PluginInfo> &list);

// The detection watch list: the maker's vendor id with every listed product
// id, then the listed (vendor, product) pairs; the first row claiming a key keeps it.
QList<DeviceMatchEntry> buildMatchEntries(const kelto::var::PluginCache &cache, quint16 makerVendorId);

} // namespace kelto::catalogue

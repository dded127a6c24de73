#pragma once

#include <QByteArray>
#include <QList>
#include <QMetaType>
#include <QPair>
#include <QString>
#include <QStringList>

namespace kelto::var {

// One supported-device catalogue row. Every field is taken as plain text: the
// server's names and descriptions are never interpreted as markup.
struct PluginInfo
{
    QString pluginUID;
    QString pluginName;
    QString groupName;
    QString filterGroup;      // the server's group name, compared with the category tabs
    QString thumbnailImgUrl;
    QByteArray thumbnailData;
    QString thumbnailFile;    // absolute path of the cached tile image
    QString originalImgUrl;
    QByteArray originalData;
    QString originalFile;     // absolute path of the cached large image
    QStringList pidList;      // product ids of the maker's vendor id, lower-case hex
    bool isDownloaded = false;
    QString content;
    QList<QPair<QString, QString>> vidpidList; // further (vendor, product) ids, lower-case hex
};

// The catalogue as the page hands it on.
struct PluginCache
{
    qint64 version = 0;
    QList<PluginInfo> list;
};

} // namespace kelto::var

Q_DECLARE_METATYPE(kelto::var::PluginInfo)
Q_DECLARE_METATYPE(kelto::var::PluginCache)

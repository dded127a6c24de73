/*
 * Fetches the device catalogue, compares its version with the cached one and reports the outcome
 * through catalogueChanged. An equal version is answered from the cache; a different one builds
 * new rows, requests their thumbnails, and replaces pictures and cache once the batch is complete.
 * A failure of either request falls back to the cache. Between the two replies m_rows and
 * m_version already hold the new catalogue, while m_receivedThumbnails collects its pictures.
 */
#include "DevicePage/devices/DeviceCatalogue.h"

#include "DevicePage/devices/PluginCatalogue.h"
#include "DevicePage/devices/PluginFiles.h"
#include "core/CommonUtils.h"
#include "core/ConfigManager.h"
#include "core/HttpApiHelper.h"
#include "core/Language.h"
#include "core/SettingsNames.h"
#include "platform/AppPaths.h"

#include <QDebug>
#include <QDir>
#include <QSaveFile>

using kelto::var::PluginCache;
using kelto::var::PluginInfo;

namespace {

// Writes a picture whole or not at all: through a temporary file renamed
// over the target, so a short write (a full disk, a size limit) leaves the
// old file, or none, and never a truncated picture.
bool savePicture(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (file.write(bytes) != bytes.size())
        return false; // not committed: nothing replaces the target
    return file.commit();
}

} // namespace

DeviceCatalogue::DeviceCatalogue(QObject *parent)
    : QObject(parent)
{
    // Registered so that signals with these types also work over queued connections.
    qRegisterMetaType<kelto::var::PluginInfo>("kelto::var::PluginInfo");
    qRegisterMetaType<kelto::var::PluginCache>("kelto::var::PluginCache");
    connect(HttpApiHelper::instance(), &HttpApiHelper::signalGetIotUpperTypeListReply, this,
            &DeviceCatalogue::slotOnGetIotUpperTypeListReply);

    // The language is read once, here, and the folders and cache file depend on it; a code "en"
    // gives cache/en/thumbnails/ under the application directory. The closing slash is needed
    // because file names are appended directly.
    m_langCode = kelto::i18n::currentApiCode();
    const QString base = kelto::platform::applicationDirPath() + "/cache/" + m_langCode;
    m_thumbnailDir = base + "/thumbnails/";
    m_originalDir = base + "/originalImages/";
    m_cacheFile = kelto::settings::catalogueCacheFile(m_langCode);
}

void DeviceCatalogue::fetch()
{
    HttpApiHelper::instance()->getIotUpperTypeList(m_langCode);
}

void DeviceCatalogue::refresh()
{
    // The loading state goes out before the request, so it can't overwrite the answer.
    emit catalogueChanged(ShowLoading, PluginCache{});
    fetch();
}

// Removes the .png files directly inside the two folders; other files, subfolders and the folders
// themselves stay.
void DeviceCatalogue::clearImageCaches()
{
    for (const QString &folder : {m_thumbnailDir, m_originalDir}) {
        QDir dir(folder);
        if (!dir.exists())
            continue;
        for (const QString &name : dir.entryList({"*.png"}, QDir::Files))
            dir.remove(name);
    }
}

// Replaces m_version and m_rows from disk. With an empty cache it returns false and leaves both
// untouched, so the callers reset them.
bool DeviceCatalogue::loadCache()
{
    const QJsonObject cache = ConfigManager::instance()->readJson(m_cacheFile);
    if (cache.isEmpty())
        return false;
    // Going through QVariant accepts a version stored as a number or as text; a missing one
    // becomes 0.
    m_version = cache.value("version").toVariant().toLongLong();
    m_rows = kelto::catalogue::pluginListFromJson(cache.value("list").toArray());
    // The cache names its pictures by path: only regular files of a
    // picture's size are read from it.
    const qint64 maxBytes = HttpApiHelper::kPictureLimits.maxBytes;
    for (PluginInfo &info : m_rows) {
        if (!info.thumbnailFile.isEmpty())
            info.thumbnailData = kelto::utils::readFileBytes(info.thumbnailFile, maxBytes);
        if (!info.originalFile.isEmpty())
            info.originalData = kelto::utils::readFileBytes(info.originalFile, maxBytes);
    }
    return true;
}

// Without a cache, the rows and version are reset too, so nothing of a failed fetch remains in
// memory.
void DeviceCatalogue::showFromCache()
{
    if (loadCache()) {
        emit catalogueChanged(ShowCachedCatalogue, PluginCache{m_version, m_rows});
    } else {
        m_version = 0;
        m_rows.clear();
        emit catalogueChanged(ShowNothing, PluginCache{});
    }
}

void DeviceCatalogue::writeCache()
{
    // JSON numbers are doubles, which hold whole numbers exactly up to 2^53, so a version within
    // that range reads back unchanged.
    ConfigManager::instance()->writeJson(
        m_cacheFile, QJsonObject{{"version", double(m_version)}, {"list", kelto::catalogue::pluginListToJson(m_rows)}});
}

void DeviceCatalogue::slotOnGetIotUpperTypeListReply(QJsonObject reply)
{
    const kelto::catalogue::CatalogueReply parsed = kelto::catalogue::parseReply(reply);
    if (!parsed.ok) {
        showFromCache();
        return;
    }
    const QJsonObject cache = ConfigManager::instance()->readJson(m_cacheFile);
    // No cache counts as version 0. A reply with version 0 then takes the equal branch, where
    // loadCache fails and an empty online catalogue is shown.
    const qint64 cachedVersion = cache.isEmpty() ? 0 : cache.value("version").toVariant().toLongLong();
    // Tests for equality, not for newer: with 7 cached, a reply of 5 also replaces the catalogue.
    if (parsed.latestVersion == cachedVersion) {
        if (!loadCache()) {
            m_version = 0;
            m_rows.clear();
        }
        emit catalogueChanged(ShowOnlineCatalogue, PluginCache{m_version, m_rows});
        return;
    }
    // The old images stay until the new batch has arrived whole, so a
    // failed fetch still shows the cached catalogue with its pictures.
    qDebug() << "检测到插件列表新版本，清空全部图片缓存，重新拉取";
    m_rows.clear();
    m_version = parsed.latestVersion;
    QDir().mkpath(m_thumbnailDir);
    QDir().mkpath(m_originalDir);
    m_rows = kelto::catalogue::rowsFromReply(parsed.rows, m_thumbnailDir, m_originalDir);
    // Leftovers of an earlier batch would shift the new pictures to the wrong rows.
    m_receivedThumbnails.clear();
    QStringList urls;
    // The urls go out in row order because pictures are later matched to rows by position.
    for (const PluginInfo &info : qAsConst(m_rows))
        urls << info.thumbnailImgUrl;
    // This runs for each new version, and a second connection would append each picture twice; the
    // unique connection prevents that.
    connect(HttpApiHelper::instance(), &HttpApiHelper::signalGetThumbnailImageBatchReply, this,
            &DeviceCatalogue::slotOnGetThumbnailImageBatchReply, Qt::UniqueConnection);
    HttpApiHelper::instance()->getThumbnailImageBatch(urls);
}

// Called repeatedly during a batch: with finished false it collects one picture, with finished
// true it closes the batch and success tells the result.
void DeviceCatalogue::slotOnGetThumbnailImageBatchReply(bool finished, bool success, int, QByteArray image)
{
    if (!finished) {
        if (success)
            m_receivedThumbnails << image;
        return;
    }
    // The new rows are dropped and the cache is shown; its pictures are still on disk, since
    // nothing has been deleted yet.
    if (!success) {
        m_receivedThumbnails.clear();
        m_rows.clear();
        showFromCache();
        return;
    }
    // Must come before the loop, which writes the new thumbnails. The original images of the old
    // catalogue go as well.
    clearImageCaches();
    QDir().mkpath(m_thumbnailDir);
    // Stops at the shorter list: with 5 rows and 4 pictures the fifth row gets none from this
    // batch.
    for (int i = 0; i < m_rows.size() && i < m_receivedThumbnails.size(); ++i) {
        PluginInfo &row = m_rows[i];
        row.thumbnailData = m_receivedThumbnails.at(i);
        // The cache records only a picture that is on disk whole; the row
        // keeps its bytes for this run.
        if (!savePicture(row.thumbnailFile, row.thumbnailData)) {
            qWarning() << "Failed to save thumbnail for" << row.pluginUID << "to" << row.thumbnailFile;
            row.thumbnailFile.clear();
        }
    }
    // Written after the loop, so a thumbnail that could not be saved is recorded without a path.
    writeCache();
    m_receivedThumbnails.clear();
    emit catalogueChanged(ShowOnlineCatalogue, PluginCache{m_version, m_rows});
}

// Stores one full-size picture and records its path, so a later loadCache can read it back. It
// emits no catalogueChanged.
void DeviceCatalogue::slotOnGetOriginalImageReplySuccess(QString uid, QByteArray image)
{
    const QString name = kelto::devicepage::pluginCoverFileName(uid);
    // An empty uid or picture, or a uid that yields no file name, is ignored before the disk is
    // touched.
    if (uid.isEmpty() || image.isEmpty() || name.isEmpty())
        return;
    QDir().mkpath(m_originalDir);
    const QString path = m_originalDir + name;
    // If saving fails, row and cache keep their former picture.
    if (!savePicture(path, image)) {
        qWarning() << "Failed to save original image for" << uid << "to" << path;
        return;
    }
    // Updates the first row with this uid. Without a match the file stays on disk and the cache is
    // rewritten with the rows as they are.
    for (PluginInfo &info : m_rows) {
        if (info.pluginUID == uid) {
            info.originalData = image;
            info.originalFile = path;
            break;
        }
    }
    writeCache();
}

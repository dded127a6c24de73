// The translation pack update of GlobalI18n: one version check per instance,
// and a download of both packs when they are missing or outdated.

#include "core/GlobalI18n.h"

#include "core/PrivateFiles.h"
#include "core/ReplyDeadline.h"
#include "platform/AppPaths.h"

#include <kelto/BuildSettings.h>

#include <QAtomicInt>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMutex>
#include <QMutexLocker>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSettings>
#include <QUrl>
#include <QUrlQuery>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace {

// Goes into both the version list and the export query, so the version picked from one belongs to
// the project fetched by the other.
const int kProjectId = 2;
// Used whenever no positive override is set; sendGet applies it as a limit on the whole reply.
const int kTransferTimeoutMs = 8000;
// QSettings takes the part before the slash as the section, so the value sits under [Language] in
// the INI file.
const QString kLastAppVersionKey = QStringLiteral("Language/KELTOLUMRA_LAST_TRANS_APP_VERSION");

// Guards g_baseUrlOverride only, because a QString must not be read while another thread assigns
// it. The timeout is atomic and needs no lock.
QMutex g_seamMutex;
QString g_baseUrlOverride;
// 0 means no override.
QAtomicInt g_timeoutOverride(0);

// Caller values go into the query percent-encoded, so a "&", "=" or "+" in
// them stays part of the value.
void addQueryValue(QUrlQuery &query, const QString &key, const QString &value)
{
    // The encoded text is plain ASCII, so fromLatin1 loses nothing, whatever characters the value
    // had. For example "1.0+b" is sent as "1.0%2Bb".
    query.addQueryItem(key, QString::fromLatin1(QUrl::toPercentEncoding(value)));
}

// The translation server's answer {code, msg, data}: the root object when the
// body is JSON and code is 0; otherwise error is the prefix of that failure
// followed by the parser's text or the server's message.
bool readServerReply(const QByteArray &body, const QString &jsonErrorPrefix, const QString &failurePrefix,
                     QJsonObject &root, QString &error)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(body, &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        error = jsonErrorPrefix + parseError.errorString();
        return false;
    }
    // A body whose root is an array gives an empty object here, which the code check below then
    // turns into a failure.
    root = document.object();
    // The default of -1 makes a missing or non-numeric code count as a failure; with the usual
    // default of 0 it would pass as success.
    if (root.value(QStringLiteral("code")).toInt(-1) != 0) {
        error = failurePrefix + root.value(QStringLiteral("msg")).toString();
        return false;
    }
    return true;
}

// Never fails: a missing field or one of the wrong type becomes 0, false or an empty string. An
// element without a versionNum therefore compares as version 0 and loses to any higher one.
TranslationVersionInfo readVersionObject(const QJsonObject &object)
{
    TranslationVersionInfo info;
    info.id = object.value(QStringLiteral("id")).toInt();
    info.title = object.value(QStringLiteral("title")).toString();
    info.description = object.value(QStringLiteral("description")).toString();
    info.userId = object.value(QStringLiteral("userId")).toInt();
    info.createTime = object.value(QStringLiteral("createTime")).toString();
    info.updateTime = object.value(QStringLiteral("updateTime")).toString();
    info.archiveFlag = object.value(QStringLiteral("archiveFlag")).toBool();
    info.deleteFlag = object.value(QStringLiteral("deleteFlag")).toBool();
    info.versionNum = object.value(QStringLiteral("versionNum")).toString().trimmed();
    info.versionCreateTime = object.value(QStringLiteral("versionCreateTime")).toString();
    return info;
}

} // namespace

void GlobalI18n::setTranslationBaseUrlForTesting(const QString &baseUrl)
{
    QMutexLocker lock(&g_seamMutex);
    g_baseUrlOverride = baseUrl;
}

void GlobalI18n::setTransferTimeoutForTesting(int ms)
{
    // A negative value is stored as 0, which switches the override off.
    g_timeoutOverride.storeRelease(qMax(0, ms));
}

// The result is copied while the lock is held, so callers can use it freely afterwards. Setting an
// empty override brings the build setting back.
QString GlobalI18n::translationBaseUrl()
{
    QMutexLocker lock(&g_seamMutex);
    return g_baseUrlOverride.isEmpty() ? QString::fromUtf8(kelto::build::kTranslationBaseUrl)
                                       : g_baseUrlOverride;
}

int GlobalI18n::transferTimeoutMs()
{
    const int forced = g_timeoutOverride.loadAcquire();
    return forced > 0 ? forced : kTransferTimeoutMs;
}

QUrl GlobalI18n::versionListUrl()
{
    QUrl url(translationBaseUrl() + QStringLiteral("/i18n/version/projectSnapshot"));
    QUrlQuery query;
    addQueryValue(query, QStringLiteral("projectId"), QString::number(kProjectId));
    url.setQuery(query);
    return url;
}

// The key langs is added twice on purpose: addQueryItem appends and does not replace, so one
// request asks for both languages. The same file codes are the keys parseExportReply looks up in
// the answer.
QUrl GlobalI18n::exportUrl(const QString &versionNum)
{
    QUrl url(translationBaseUrl() + QStringLiteral("/i18n/version/exportJson"));
    QUrlQuery query;
    addQueryValue(query, QStringLiteral("projectId"), QString::number(kProjectId));
    addQueryValue(query, QStringLiteral("versionNum"), versionNum);
    addQueryValue(query, QStringLiteral("langs"), kelto::i18n::fileCode(kelto::i18n::Chinese));
    addQueryValue(query, QStringLiteral("langs"), kelto::i18n::fileCode(kelto::i18n::English));
    url.setQuery(query);
    return url;
}

// Both requests of the update go through here, so both get the same deadline. The caller connects
// to finished, and its handler has to release the reply.
QNetworkReply *GlobalI18n::sendGet(const QUrl &url)
{
    QNetworkRequest request(url);
    request.setRawHeader("Content-Type", "application/json;charset=utf-8");
    QNetworkReply *reply = m_network.get(request);
    // The manager's transfer timeout ends a silent transfer; this ends one
    // that trickles on past the same limit.
    kelto::core::abortReplyAfter(reply, transferTimeoutMs());
    return reply;
}

// Turns a version into numbers, dropping one leading capital V. A piece that is not a plain
// decimal number counts as 0 and keeps its place, so "V1.2.x" gives 1, 2, 0. An empty string gives
// a single 0.
QList<int> GlobalI18n::versionParts(const QString &version)
{
    QString rest = version;
    if (rest.startsWith(QLatin1Char('V')))
        rest.remove(0, 1);
    QList<int> parts;
    const QStringList pieces = rest.split(QLatin1Char('.'), Qt::KeepEmptyParts);
    for (const QString &piece : pieces) {
        bool ok = false;
        const int number = piece.toInt(&ok, 10);
        parts.append(ok ? number : 0);
    }
    return parts;
}

// True only when a is strictly newer than b. Parts are compared as numbers from the left, so
// "1.10" beats "1.9" because 10 > 9, where a text comparison would say the opposite. The shorter
// version is filled up with zeros, so "1.2" and "1.2.0" are equal and the result is false both
// ways round.
bool GlobalI18n::compareVersions(const QString &a, const QString &b)
{
    const QList<int> left = versionParts(a);
    const QList<int> right = versionParts(b);
    const int length = qMax(left.size(), right.size());
    for (int i = 0; i < length; ++i) {
        const int x = i < left.size() ? left.at(i) : 0;
        const int y = i < right.size() ? right.at(i) : 0;
        if (x != y)
            return x > y;
    }
    return false;
}

// Finds the highest versionNum by looking at the whole list, so the order in which the server
// sends it does not matter. newest is written only when the list has an element.
bool GlobalI18n::parseVersionReply(const QByteArray &body, TranslationVersionInfo &newest,
                                   QString &error)
{
    QJsonObject root;
    if (!readServerReply(body, QStringLiteral("版本JSON解析错误:"), QStringLiteral("服务端版本接口失败:"), root, error))
        return false;
    const QJsonArray data = root.value(QStringLiteral("data")).toArray();
    // A missing data field also ends up here as an empty array. The check must come first because
    // data.at(0) needs an element.
    if (data.isEmpty()) {
        error = QStringLiteral("版本接口data为空");
        return false;
    }
    newest = readVersionObject(data.at(0).toObject());
    for (int i = 1; i < data.size(); ++i) {
        const TranslationVersionInfo candidate = readVersionObject(data.at(i).toObject());
        // The comparison is strict, so of two equal versions the earlier element stays.
        if (compareVersions(candidate.versionNum, newest.versionNum))
            newest = candidate;
    }
    return true;
}

// A true result means only that the server reported success: the two dictionaries may still be
// empty. That is checked for each language in writeTranslationFile, before a pack is touched.
bool GlobalI18n::parseExportReply(const QByteArray &body, TranslationExport &exported,
                                  QString &error)
{
    QJsonObject root;
    if (!readServerReply(body, QStringLiteral("导出JSON解析错误:"), QStringLiteral("导出接口失败:"), root, error))
        return false;
    const QJsonObject data = root.value(QStringLiteral("data")).toObject();
    exported.name = data.value(QStringLiteral("name")).toString();
    exported.comment = data.value(QStringLiteral("comment")).toString();
    exported.projectId = data.value(QStringLiteral("projectId")).toInt();
    exported.projectVersionNum = data.value(QStringLiteral("projectVersionNum")).toString();
    exported.projectVersionCreateTime =
        data.value(QStringLiteral("projectVersionCreateTime")).toString();
    exported.zhCN = data.value(kelto::i18n::fileCode(kelto::i18n::Chinese)).toObject();
    exported.enUS = data.value(kelto::i18n::fileCode(kelto::i18n::English)).toObject();
    exported.valid = true;
    return true;
}

// Reads the version from the Chinese pack (index 0) alone. An empty result stands for a missing or
// unreadable pack, and onVersionReply treats it as older than any version the server names.
QString GlobalI18n::localPackVersion()
{
    const QString path = translationFilePath(0);
    if (!QFileInfo::exists(path))
        return QString();
    const TranslationPack pack = readTranslationPack(path);
    return pack.valid ? pack.projectVersionNum : QString();
}

// An empty result means that no update was recorded yet, which makes onVersionReply fetch the
// packs.
QString GlobalI18n::readLastTranslationAppVersion()
{
    const QString iniPath = languageIniPath();
    if (!QFileInfo::exists(iniPath))
        return QString();
    QSettings ini(iniPath, QSettings::IniFormat);
    return ini.value(kLastAppVersionKey, QString()).toString().trimmed();
}

void GlobalI18n::saveLastTranslationAppVersion(const QString &version)
{
    const QString configDir = kelto::platform::applicationDirPath() + QStringLiteral("/config");
    if (!QFileInfo(configDir).isDir())
        kelto::core::makeOwnerOnlyDir(configDir);
    {
        // The inner scope destroys the QSettings object before the permissions are set, so it
        // cannot write the file again afterwards.
        QSettings ini(languageIniPath(), QSettings::IniFormat);
        ini.setValue(kLastAppVersionKey, version);
        ini.sync();
    }
    kelto::core::makeOwnerOnlyFile(languageIniPath());
}

// Only starts the request; the result arrives in onVersionReply. With this as the connection's
// context, the lambda is not called once the object is gone. m_updateInProgress is not set here,
// but the handlers clear it wherever an update ends.
void GlobalI18n::checkTranslationVersion()
{
    QNetworkReply *reply = sendGet(versionListUrl());
    connect(reply, &QNetworkReply::finished, this, [this, reply] { onVersionReply(reply); });
}

void GlobalI18n::onVersionReply(QNetworkReply *reply)
{
    // Deleting the reply directly inside its own finished signal would be unsafe. deleteLater
    // keeps it readable until control is back in the event loop.
    reply->deleteLater();
    if (reply->error() != QNetworkReply::NoError) {
        qWarning().noquote() << "自动检测版本网络失败:" << reply->errorString();
        m_updateInProgress = false;
        return;
    }
    TranslationVersionInfo newest;
    QString error;
    if (!parseVersionReply(reply->readAll(), newest, error)) {
        qWarning().noquote() << error;
        m_updateInProgress = false;
        return;
    }

    // With no usable version from the server, neither packOutdated nor packMissing can be true. A
    // local "V1.2" against a server "V1.10" is outdated, since 10 > 2.
    const QString serverVersion = newest.versionNum;
    const QString localVersion = localPackVersion();
    const bool packOutdated = !serverVersion.isEmpty()
                              && (localVersion.isEmpty() || compareVersions(serverVersion, localVersion));
    // A pack that is missing or does not parse, in either language, counts as
    // missing: otherwise a damaged English pack would never be repaired.
    QString unreadablePack;
    // Index 0 is the Chinese pack and 1 the English one. The loop stops at the first bad pack,
    // which is enough for the decision and gives the log its path.
    for (int index = 0; index < 2 && unreadablePack.isEmpty(); ++index) {
        if (!readTranslationPack(translationFilePath(index)).valid)
            unreadablePack = translationFilePath(index);
    }
    const bool packMissing = !serverVersion.isEmpty() && !unreadablePack.isEmpty();
    const QString lastVersion = readLastTranslationAppVersion();

    // The first matching case only picks the log line; all but the last lead to the download. The
    // first two go by the app version and fetch even when the local pack is current. Going from
    // 2.0.9 to 2.1.0 forces a download, while an older app than the recorded one does not.
    if (lastVersion.isEmpty()) {
        qDebug().noquote() << "未找到上次翻译更新程序版本记录，首次启动强制拉取翻译包";
    } else if (compareVersions(m_appVersion, lastVersion)) {
        qDebug().noquote() << "检测到程序版本升级:" << m_appVersion << " > " << lastVersion
                           << "，强制拉取翻译包";
    } else if (packOutdated) {
        qDebug().noquote() << "检测到翻译新版本:" << serverVersion << "，准备下载更新包";
    } else if (packMissing) {
        qDebug().noquote() << "本地翻译包缺失或无法解析:" << unreadablePack << "，准备重新下载";
    } else {
        qDebug().noquote() << "翻译包已是最新版本";
        m_updateInProgress = false;
        return;
    }
    downloadTranslations(serverVersion);
}

void GlobalI18n::downloadTranslations(const QString &versionNum)
{
    // m_updateInProgress stays set here because the download already running clears it in
    // onExportReply.
    if (m_downloadInProgress) {
        qDebug().noquote() << "正在下载翻译包，忽略重复请求";
        return;
    }
    QString error;
    if (!ensureTranslationDir(error)) {
        qWarning().noquote() << "创建翻译目录失败:" << error;
        m_updateInProgress = false;
        return;
    }
    // Set only after the folder is ready, so the failure path above has no download flag to undo.
    m_downloadInProgress = true;
    QNetworkReply *reply = sendGet(exportUrl(versionNum));
    connect(reply, &QNetworkReply::finished, this, [this, reply] { onExportReply(reply); });
}

void GlobalI18n::onExportReply(QNetworkReply *reply)
{
    reply->deleteLater();
    if (reply->error() != QNetworkReply::NoError) {
        qWarning().noquote() << QStringLiteral("下载翻译包网络错误:") + reply->errorString();
        m_downloadInProgress = false;
        m_updateInProgress = false;
        return;
    }

    TranslationExport exported;
    QString error;
    if (parseExportReply(reply->readAll(), exported, error)) {
        qDebug().noquote() << "导出包版本:" << exported.projectVersionNum;
        qDebug().noquote() << "后台返回中文词条数:" << exported.zhCN.size();
        qDebug().noquote() << "后台返回英文词条数:" << exported.enUS.size();
        // Both files are attempted before either result is tested, so a failed Chinese pack does
        // not stop the English one. If both fail, error holds the text of the second.
        const bool chineseWritten = writeTranslationFile(exported, 0, error);
        const bool englishWritten = writeTranslationFile(exported, 1, error);
        if (chineseWritten && englishWritten) {
            // The app version is recorded only when both packs were written. After a partial write
            // the old record stays, so an update forced by the app version is forced again at the
            // next check.
            saveLastTranslationAppVersion(m_appVersion);
            qDebug().noquote() << "翻译包更新完成，重启程序加载最新翻译";
        } else {
            qWarning().noquote() << "写入翻译文件失败:" << error << "，下次启动仍会尝试强制更新";
        }
    } else {
        qWarning().noquote() << "解析导出翻译包失败:" << error;
    }
    // Reached after success and failure alike, so that a later update is not blocked.
    m_downloadInProgress = false;
    m_updateInProgress = false;
}

// Writes one language in full to a temporary file beside the pack, then renames it over the pack.
// Being in the same folder keeps both on one file system, which rename() needs.
bool GlobalI18n::writeTranslationFile(const TranslationExport &exported, int index, QString &error)
{
    const QString path = translationFilePath(index);
    const QString tempPath = path + QStringLiteral(".tmp");
    const QJsonObject &source = index == 0 ? exported.zhCN : exported.enUS;
    qDebug().noquote() << (index == 0 ? "待写入中文词条数量：" : "待写入英文词条数量：")
                       << source.size();
    // Refusing an empty dictionary keeps the existing pack from being replaced by one without
    // texts.
    if (source.isEmpty()) {
        error = QStringLiteral("服务端返回该语言翻译词条为空，跳过写入");
        return false;
    }

    QFile temp(tempPath);
    if (!temp.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        error = QStringLiteral("临时文件创建失败 %1 : %2").arg(tempPath, temp.errorString());
        return false;
    }
    QJsonObject pack;
    // The pack's own fields and its texts share one flat object, and the texts are added after
    // them.
    pack.insert(QStringLiteral("name"), exported.name);
    pack.insert(QStringLiteral("comment"), exported.comment);
    pack.insert(QStringLiteral("projectId"), exported.projectId);
    pack.insert(QStringLiteral("projectVersionNum"), exported.projectVersionNum);
    pack.insert(QStringLiteral("projectVersionCreateTime"), exported.projectVersionCreateTime);
    for (auto it = source.constBegin(); it != source.constEnd(); ++it) {
        qDebug().noquote() << "写入Key:" << it.key() << " Val:" << it.value().toString();
        pack.insert(it.key(), it.value());
    }
    const QByteArray bytes = QJsonDocument(pack).toJson(QJsonDocument::Indented);
    // A short write (full disk) must not replace a good pack with a torn one.
    const bool written = temp.write(bytes) == bytes.size() && temp.flush()
                         && ::fsync(temp.handle()) == 0;
    // Taken before close(), which can reset the error text.
    const QString writeError = temp.errorString();
    temp.close();
    if (!written) {
        error = QStringLiteral("临时文件写入失败 %1 : %2").arg(tempPath, writeError);
        QFile::remove(tempPath);
        return false;
    }

    // rename() replaces the pack in one step: a crash leaves the old or the new one.
    if (std::rename(QFile::encodeName(tempPath).constData(), QFile::encodeName(path).constData())
        != 0) {
        // errno is read before QFile::remove, whose own system calls could change it.
        error = QStringLiteral("临时文件替换失败 %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
        QFile::remove(tempPath);
        return false;
    }
    return true;
}

/*
 * Picks the interface language, fills the key-to-text table from a JSON pack and stores a new
 * choice in the settings file. The constructor does the loading: chooseLanguage() gives an index,
 * loadTranslations() tries the downloaded pack of that index and then the Chinese one, the
 * built-in pack stands in when both fail, and the version check starts last. A forced language
 * must be set before the first instance() call, because the constructor reads it once.
 * setForcedLanguage() and setLanguage() both store through saveLanguage(), which leaves the
 * running instance as it is.
 */
#include "core/GlobalI18n.h"

#include "core/AppConstants.h"
#include "core/PrivateFiles.h"
#include "core/SettingsNames.h"
#include "platform/AppPaths.h"
#include "platform/SystemLanguage.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QMutexLocker>
#include <QNetworkReply>
#include <QSettings>

namespace {

using kelto::settings::kLanguageKey;

// Class-wide state: the instance and the command-line language.
QMutex g_instanceMutex;
GlobalI18n *g_instance = nullptr;
bool g_forced = false;
int g_forcedIndex = kelto::i18n::Chinese;

int systemDefaultLanguage()
{
    return kelto::platform::systemUiLanguageIsChinese() ? kelto::i18n::Chinese : kelto::i18n::English;
}

} // namespace

GlobalI18n *GlobalI18n::instance()
{
    // The constructor runs with this mutex held, and the mutex is not recursive: nothing the
    // constructor calls may come back to instance().
    QMutexLocker lock(&g_instanceMutex);
    if (!g_instance)
        g_instance = new GlobalI18n;
    return g_instance;
}

void GlobalI18n::deleteInstance()
{
    QMutexLocker lock(&g_instanceMutex);
    delete g_instance;
    g_instance = nullptr;
    // The forced language goes with the instance, so the next one chooses afresh from the file or
    // the system.
    g_forced = false;
    g_forcedIndex = kelto::i18n::Chinese;
}

bool GlobalI18n::hasInstance()
{
    return g_instance != nullptr;
}

void GlobalI18n::setForcedLanguage(int index)
{
    {
        // The index counts for this run even when saving it fails below. The lock ends before the
        // file work, so that work does not hold up instance().
        QMutexLocker lock(&g_instanceMutex);
        g_forced = true;
        g_forcedIndex = index;
    }
    QString error;
    if (saveLanguage(index, error)) {
        qDebug().noquote() << "命令行指定启动语言" << kelto::i18n::fileCode(index) << "，已持久化写入 language.ini";
    } else {
        qWarning().noquote() << "命令行指定启动语言写回 language.ini 失败:" << error
                             << "，本次运行仍按命令行语言启动，下次不带参数启动将沿用 ini 旧值";
    }
}

GlobalI18n::GlobalI18n()
    : QObject(nullptr)
{
    // Set before the version check at the end, so the timeout is in place before the network is
    // used.
    m_network.setTransferTimeout(transferTimeoutMs());
    m_appVersion = AppConstants::kAppVersion;

    m_language = chooseLanguage();
    // With English chosen and only a Chinese pack on disk, language() reports Chinese afterwards.
    // With neither on disk it stays English, and the built-in English texts are tried.
    bool loaded = loadTranslations(m_language);
    if (!loaded && m_language != kelto::i18n::Chinese) {
        qWarning().noquote() << "当前语言翻译文件缺失，降级加载中文";
        loaded = loadTranslations(kelto::i18n::Chinese);
    }
    // Until a pack has been downloaded (a first start, or a start without the
    // translation server), the texts that ship with the program stand in, so
    // no widget shows its key. A downloaded pack always wins.
    if (!loaded) {
        const TranslationPack builtIn = readTranslationPack(builtInTranslationPath(m_language));
        if (builtIn.valid) {
            qDebug().noquote() << "未找到已下载的翻译包，使用内置翻译:" << kelto::i18n::fileCode(m_language);
            m_table = builtIn.texts;
        }
    }

    if (!m_updateInProgress) {
        m_updateInProgress = true;
        checkTranslationVersion();
    }
}

GlobalI18n::~GlobalI18n()
{
    // Replies still running must not call back into a half-destroyed service.
    const QList<QNetworkReply *> replies = m_network.findChildren<QNetworkReply *>();
    // The list is a copy, so deleting replies does not disturb the loop. Each reply is
    // disconnected before abort(), because abort() emits finished() at once.
    for (QNetworkReply *reply : replies) {
        reply->disconnect(this);
        reply->abort();
        delete reply;
    }
}

int GlobalI18n::language() const
{
    return m_language;
}

QString GlobalI18n::tr(const QString &key) const
{
    const auto it = m_table.constFind(key);
    // A text of nothing but white space counts as missing, so the key is shown instead. Any other
    // text is returned untrimmed: " OK " keeps its spaces.
    if (it != m_table.constEnd() && !it->trimmed().isEmpty())
        return *it;
    return key;
}

bool GlobalI18n::setLanguage(int index, QString &error)
{
    // The folder comes first: when it cannot be created, the stored language stays as it was.
    if (!ensureTranslationDir(error))
        return false;
    if (!saveLanguage(index, error))
        return false;
    qDebug().noquote() << "语言配置已写入ini，重启程序生效";
    return true;
}

QString GlobalI18n::translationFilePath(int index)
{
    return kelto::platform::applicationDirPath() + QStringLiteral("/translations/keltolumra_")
           + kelto::i18n::fileCode(index) + QStringLiteral(".json");
}

QString GlobalI18n::builtInTranslationPath(int index)
{
    return QStringLiteral(":/resource/json/i18n/keltolumra_") + kelto::i18n::fileCode(index)
           + QStringLiteral(".json");
}

QString GlobalI18n::languageIniPath()
{
    return kelto::platform::applicationDirPath() + QLatin1Char('/') + kelto::settings::kLanguageFile;
}

bool GlobalI18n::ensureTranslationDir(QString &error)
{
    if (QDir().mkpath(kelto::platform::applicationDirPath() + QStringLiteral("/translations")))
        return true;
    error = QStringLiteral("无法创建translations目录");
    return false;
}

TranslationPack GlobalI18n::readTranslationPack(const QString &path)
{
    TranslationPack pack;
    QFile file(path);
    if (!file.exists()) {
        qWarning().noquote() << "本地翻译文件不存在:" << path;
        return pack;
    }
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        qWarning().noquote() << "打开翻译文件失败:" << file.errorString();
        return pack;
    }
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        qWarning().noquote() << "本地JSON解析失败:" << parseError.errorString();
        return pack;
    }
    const QJsonObject root = document.isObject() ? document.object() : QJsonObject();

    static const QString kName = QStringLiteral("name");
    static const QString kComment = QStringLiteral("comment");
    static const QString kProjectId = QStringLiteral("projectId");
    static const QString kVersionNum = QStringLiteral("projectVersionNum");
    static const QString kCreateTime = QStringLiteral("projectVersionCreateTime");
    pack.name = root.value(kName).toString();
    pack.comment = root.value(kComment).toString();
    pack.projectId = root.value(kProjectId).toInt();
    pack.projectVersionNum = root.value(kVersionNum).toString();
    pack.projectVersionCreateTime = root.value(kCreateTime).toString();
    // The header keys are fields of the pack and never become texts. A value that is not a string
    // is stored as an empty text, for which tr() returns the key.
    for (auto it = root.constBegin(); it != root.constEnd(); ++it) {
        const QString key = it.key();
        if (key == kName || key == kComment || key == kProjectId || key == kVersionNum
            || key == kCreateTime)
            continue;
        pack.texts.insert(key, it.value().isString() ? it.value().toString() : QString());
    }
    pack.valid = true;
    return pack;
}

int GlobalI18n::chooseLanguage() const
{
    if (g_forced) {
        qDebug().noquote() << "使用命令行强制启动语言:" << kelto::i18n::fileCode(g_forcedIndex);
        return g_forcedIndex;
    }
    const QString iniPath = languageIniPath();
    if (!QFileInfo::exists(iniPath)) {
        qDebug().noquote() << "language.ini 不存在，使用系统默认语言";
        return systemDefaultLanguage();
    }
    QSettings ini(iniPath, QSettings::IniFormat);
    const QString code = ini.value(kLanguageKey, QString()).toString().trimmed();
    // Only the exact spelling counts; white space around it does not matter.
    const int index = kelto::i18n::fromFileCode(code);
    // The index test comes first, so a negative index never reaches fileCode(). Code written by
    // saveLanguage() passes the comparison, since it comes from fileCode() too.
    if (index >= 0 && code == kelto::i18n::fileCode(index))
        return index;
    qWarning().noquote() << "language.ini CUR_LANGUAGE 配置无效，使用系统默认";
    return systemDefaultLanguage();
}

bool GlobalI18n::loadTranslations(int index)
{
    const TranslationPack pack = readTranslationPack(translationFilePath(index));
    if (!pack.valid)
        return false;
    // Both change together and only after a valid pack, so a failed attempt leaves language and
    // table alone and the caller can try another index.
    m_language = index;
    m_table = pack.texts;
    return true;
}

bool GlobalI18n::saveLanguage(int index, QString &error)
{
    const QString configDir = kelto::platform::applicationDirPath() + QStringLiteral("/config");
    if (!QFileInfo(configDir).isDir() && !kelto::core::makeOwnerOnlyDir(configDir)) {
        error = QStringLiteral("无法创建config目录");
        return false;
    }
    const QString code = kelto::i18n::fileCode(index);
    const QString iniPath = languageIniPath();
    {
        QSettings ini(iniPath, QSettings::IniFormat);
        ini.setValue(kLanguageKey, code);
        // Forces the write now, so that status() tells how this write went.
        ini.sync();
        if (ini.status() != QSettings::NoError) {
            error = QStringLiteral("language.ini 写入失败（无写权限或文件被占用）");
            return false;
        }
    }
    // Done after the write, as the file may not have existed before it.
    kelto::core::makeOwnerOnlyFile(iniPath);
    // Reads the value back through a second object: success means that the code is found again,
    // not just that the write reported no error.
    QSettings check(iniPath, QSettings::IniFormat);
    const QString stored = check.value(kLanguageKey, QString()).toString().trimmed();
    if (stored.compare(code, Qt::CaseInsensitive) != 0) {
        error = QStringLiteral("无文件写入权限，language.ini更新失败");
        return false;
    }
    return true;
}


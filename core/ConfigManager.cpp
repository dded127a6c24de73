#include "core/ConfigManager.h"

#include "core/PrivateFiles.h"
#include "platform/AppPaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QMutexLocker>
#include <QSaveFile>
#include <QSettings>

namespace {

// The settings file itself is owner-only; the folder of a settings file under
// "config" too (it also holds the language file and, later, the sign-in token).
void protectSettingsFile(QSettings *settings)
{
    kelto::core::makeOwnerOnlyFile(settings->fileName());
}

} // namespace

ConfigManager *ConfigManager::instance()
{
    static ConfigManager manager;
    return &manager;
}

ConfigManager::~ConfigManager()
{
    // Deleting a settings object writes any pending change, as Qt does.
    qDeleteAll(configs);
    configs.clear();
}

QString ConfigManager::absolutePath(const QString &relativePath)
{
    const QString path = kelto::platform::applicationDirPath() + QLatin1Char('/') + relativePath;
    QDir().mkpath(QFileInfo(path).absolutePath());
    return path;
}

void ConfigManager::addConfig(const QString &name, const QString &relativePath)
{
    QMutexLocker lock(&configsMutex);
    const QString path = absolutePath(relativePath);
    const QString folder = QFileInfo(path).absolutePath();
    if (QDir::cleanPath(folder) == QDir::cleanPath(kelto::platform::applicationDirPath()
                                                   + QStringLiteral("/config")))
        kelto::core::makeOwnerOnlyDir(folder);
    if (configs.contains(name))
        return;
    auto *settings = new QSettings(path, QSettings::IniFormat, this);
    configs.insert(name, settings);
    if (QFileInfo::exists(path))
        protectSettingsFile(settings);
}

void ConfigManager::setValue(const QString &name, const QString &key, const QVariant &value)
{
    setValues(name, {{key, value}});
}

void ConfigManager::setValues(const QString &name, const QList<QPair<QString, QVariant>> &values)
{
    QMutexLocker lock(&configsMutex);
    QSettings *settings = configs.value(name);
    if (!settings)
        return;
    // Every sync rewrites the whole file and waits for the disk: a write that
    // changes nothing (the same version on every start) costs that for naught.
    // Compared with the file as it is now (a sync with nothing pending only
    // rereads it), not with what this process last saw: another writer may
    // have changed the key since.
    settings->sync();
    bool changed = false;
    for (const auto &entry : values) {
        if (settings->contains(entry.first) && settings->value(entry.first) == entry.second)
            continue;
        settings->setValue(entry.first, entry.second);
        changed = true;
    }
    if (!changed)
        return;
    settings->sync();
    protectSettingsFile(settings);
}

QVariant ConfigManager::value(const QString &name, const QString &key, const QVariant &defaultValue)
{
    QMutexLocker lock(&configsMutex);
    QSettings *settings = configs.value(name);
    if (!settings)
        return defaultValue;
    return settings->value(key, defaultValue);
}

bool ConfigManager::contains(const QString &name, const QString &key)
{
    QMutexLocker lock(&configsMutex);
    QSettings *settings = configs.value(name);
    return settings && settings->contains(key);
}

void ConfigManager::remove(const QString &name, const QString &key)
{
    QMutexLocker lock(&configsMutex);
    QSettings *settings = configs.value(name);
    if (!settings)
        return;
    settings->remove(key);
    settings->sync();
    protectSettingsFile(settings);
}

QMap<QString, QVariant> ConfigManager::allValues(const QString &name)
{
    QMutexLocker lock(&configsMutex);
    QMap<QString, QVariant> values;
    QSettings *settings = configs.value(name);
    if (!settings)
        return values;
    settings->sync();
    const QStringList keys = settings->allKeys();
    for (const QString &key : keys)
        values.insert(key, settings->value(key));
    return values;
}

QJsonObject ConfigManager::readJson(const QString &relativePath)
{
    QMutexLocker lock(&configsMutex);
    const QString path = absolutePath(relativePath);
    // Regular files only: a FIFO in its place would block the caller for
    // ever, a device would read without end.
    if (!QFileInfo(path).isFile())
        return QJsonObject();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QJsonObject();
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll());
    return document.isObject() ? document.object() : QJsonObject();
}

bool ConfigManager::writeJson(const QString &relativePath, const QJsonObject &object)
{
    QMutexLocker lock(&configsMutex);
    // Through a temporary file renamed over the target: a reader never sees a
    // half-written cache, and a full disk is reported instead of hidden.
    QSaveFile file(absolutePath(relativePath));
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QByteArray bytes = QJsonDocument(object).toJson(QJsonDocument::Indented);
    if (file.write(bytes) != bytes.size())
        return false; // not committed: the old file stays as it was
    return file.commit();
}

void ConfigManager::resetForTesting()
{
    QMutexLocker lock(&configsMutex);
    qDeleteAll(configs);
    configs.clear();
}

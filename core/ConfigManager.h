#pragma once

#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QMutex>
#include <QObject>
#include <QPair>
#include <QString>
#include <QVariant>

class QSettings;

// The process-wide store of named INI settings files under the application
// directory, plus whole-file JSON reads and writes. Keys are group-qualified
// (a group, a slash, a key name). Every write is synced to disk before the
// call returns. Unknown names are never an error: reads give the default and
// writes are dropped. Settings files are owner-only (folder 0700, file 0600)
// because they hold the sign-in token.
class ConfigManager : public QObject
{
    Q_OBJECT
public:
    static ConfigManager *instance();

    // Registers a file by name; a name registered before keeps its first path.
    void addConfig(const QString &name, const QString &relativePath);

    void setValue(const QString &name, const QString &key, const QVariant &value);
    // Several keys of one file with one write of the file. A value equal to
    // the stored one leaves the file untouched, here and in setValue.
    void setValues(const QString &name, const QList<QPair<QString, QVariant>> &values);
    QVariant value(const QString &name, const QString &key,
                   const QVariant &defaultValue = QVariant());
    bool contains(const QString &name, const QString &key);
    void remove(const QString &name, const QString &key);
    QMap<QString, QVariant> allValues(const QString &name);

    // Empty object when the file is missing, unreadable, not JSON or not an object.
    QJsonObject readJson(const QString &relativePath);
    // Replaces the file atomically; false when it cannot be written completely.
    bool writeJson(const QString &relativePath, const QJsonObject &object);

    // Application directory + "/" + relativePath; creates the parent folder.
    static QString absolutePath(const QString &relativePath);

    // Test seam: forgets every registered file, as at process start.
    void resetForTesting();

private:
    ConfigManager() = default;
    ~ConfigManager() override;

    QMap<QString, QSettings *> configs;
    QMutex configsMutex;
};

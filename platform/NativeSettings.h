#pragma once

#include <QString>
#include <QVariant>

#include <memory>

class QSettings;

namespace kelto::platform {

// The user's native settings store of organisation "Kelto" and one
// application name (on Linux an INI file under XDG_CONFIG_HOME). Stores of
// different application names are separate.
class NativeSettings
{
public:
    explicit NativeSettings(const QString &application);
    ~NativeSettings();
    NativeSettings(const NativeSettings &) = delete;
    NativeSettings &operator=(const NativeSettings &) = delete;

    QVariant value(const QString &key, const QVariant &defaultValue = QVariant()) const;
    // Writes and syncs; true when the store reports no error.
    bool setValue(const QString &key, const QVariant &value);
    bool remove(const QString &key);

private:
    std::unique_ptr<QSettings> m_settings;
};

} // namespace kelto::platform

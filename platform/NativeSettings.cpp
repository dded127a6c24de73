/*
 * Wraps one per-user QSettings store; each change is synced before its status is returned, so a
 * failed write shows in the result.
 */
#include "platform/NativeSettings.h"

#include <QSettings>

namespace kelto::platform {

NativeSettings::NativeSettings(const QString &application)
    : m_settings(std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                             QStringLiteral("Kelto"), application))
{
}

// Defined here, where QSettings is complete, as the unique_ptr's deleter needs.
NativeSettings::~NativeSettings() = default;

QVariant NativeSettings::value(const QString &key, const QVariant &defaultValue) const
{
    return m_settings->value(key, defaultValue);
}

bool NativeSettings::setValue(const QString &key, const QVariant &value)
{
    m_settings->setValue(key, value);
    m_settings->sync();
    return m_settings->status() == QSettings::NoError;
}

bool NativeSettings::remove(const QString &key)
{
    // Takes the keys below this one too; an empty key clears the store.
    m_settings->remove(key);
    m_settings->sync();
    return m_settings->status() == QSettings::NoError;
}

} // namespace kelto::platform

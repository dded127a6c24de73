#pragma once

// The test seam of a platform layer: a value a test sets (from any thread) in
// place of the real one; empty means "use the real one".

#include <QMutex>
#include <QMutexLocker>

namespace kelto::platform {

template <typename T>
class TestOverride
{
public:
    void set(const T &value)
    {
        QMutexLocker lock(&m_mutex);
        m_value = value;
    }
    // The override, or fallback when none is set.
    T valueOr(const T &fallback) const
    {
        QMutexLocker lock(&m_mutex);
        return m_value.isEmpty() ? fallback : m_value;
    }

private:
    mutable QMutex m_mutex;
    T m_value;
};

} // namespace kelto::platform

/*
 * Writes a key's first warning at once, counts later ones, and sums them up when the key's window
 * ends. One table of windows is served by one single-shot timer, which warn and flushExpired set
 * again through armTimer.
 */
#include "platform/LogThrottle.h"

#include <QDebug>
#include <QElapsedTimer>

#include <limits>
#include <memory>

namespace kelto::platform {

LogThrottle::LogThrottle(const QString &countNote, QObject *parent)
    : QObject(parent)
    , m_countNote(countNote)
{
    // Counts from its first call, which gives 0; copies of the function share the one timer.
    m_clock = [timer = std::make_shared<QElapsedTimer>()] {
        if (!timer->isValid())
            timer->start();
        return timer->elapsed();
    };
    m_writer = [](const QString &line) { qWarning().noquote() << line; };
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &LogThrottle::flushExpired);
}

void LogThrottle::warn(const QString &key, const QString &text)
{
    const qint64 now = m_clock();
    auto it = m_entries.find(key);
    // The shared entry comes on top of the limit, so the table holds at most 65; its first warning
    // is counted too, not written at once.
    if (it == m_entries.end() && m_entries.size() >= kMaxKeys) {
        const QString other = QString::fromLatin1(kOtherKeys);
        it = m_entries.find(other);
        if (it == m_entries.end())
            it = m_entries.insert(other, Entry{now, 0, QString()});
        ++it->suppressed;
        it->lastText = text;
        armTimer();
        return;
    }
    if (it == m_entries.end()) {
        m_entries.insert(key, Entry{now, 0, QString()});
        m_writer(text);
        armTimer();
        return;
    }
    ++it->suppressed;
    it->lastText = text;
}

void LogThrottle::flushExpired()
{
    const qint64 now = m_clock();
    for (auto it = m_entries.begin(); it != m_entries.end();) {
        if (now - it->windowStart < m_windowMs) {
            ++it;
            continue;
        }
        // Erased, so that the key's next warning is written at once.
        if (it->suppressed == 0) {
            it = m_entries.erase(it);
            continue;
        }
        m_writer(it->lastText + QStringLiteral(", ") + m_countNote.arg(it->suppressed).arg(it.key()));
        *it = Entry{now, 0, QString()};
        ++it;
    }
    armTimer();
}

void LogThrottle::armTimer()
{
    qint64 next = std::numeric_limits<qint64>::max();
    for (const Entry &entry : qAsConst(m_entries))
        next = qMin(next, entry.windowStart + m_windowMs);
    if (m_entries.isEmpty()) {
        m_timer.stop();
        return;
    }
    // A window begun at 10000 and seen at 30000 ends at 70000: the timer waits 40000 ms. An
    // overdue end gives 0.
    m_timer.start(int(qBound<qint64>(0, next - m_clock(), m_windowMs)));
}

} // namespace kelto::platform

#pragma once

// A pulse of fixed length on the effects' clock that a pause freezes: the
// time it had left when the pause began is kept, however many paused samples
// follow, and runs again once the pause is over.

#include <QtGlobal>

namespace kelto::telemetry {

class EffectPulse
{
public:
    // A paused sample.
    void freeze(qint64 now)
    {
        if (m_remaining == 0 && now < m_end)
            m_remaining = m_end - now;
    }
    // The first sample after a pause.
    void resume(qint64 now)
    {
        if (m_remaining > 0) {
            m_end = now + m_remaining;
            m_remaining = 0;
        }
    }
    // Starts a pulse unless one is running.
    void startIfIdle(qint64 now, qint64 duration)
    {
        if (now >= m_end)
            m_end = now + duration;
    }
    bool running(qint64 now) const { return now < m_end; }
    void clear() { m_end = m_remaining = 0; }

private:
    qint64 m_end = 0;       // ms
    qint64 m_remaining = 0; // ms of a frozen pulse
};

} // namespace kelto::telemetry

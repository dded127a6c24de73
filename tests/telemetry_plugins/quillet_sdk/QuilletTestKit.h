#pragma once

// What the trim-wheel SDK tests share: a clock that the firmware update runs
// on without real waiting, capture of standard output and error, and a
// recorder of update callback calls.

#include "telemetry_plugins/quillet/sdk/QuilletSDK.h"
#include "telemetry_plugins/quillet/sdk/UpdateClock.h"

#include <QList>
#include <QMutex>
#include <QMutexLocker>
#include <QPair>
#include <QString>
#include <QStringList>

#include <atomic>
#include <iostream>
#include <sstream>

namespace kelto::test {

// Sleeps move the time on at once; reads never block, and the rest of a
// reply wait is slept on this clock.
class InstantUpdateClock final : public quillet::UpdateClock
{
public:
    int64_t nowNs() override { return m_now; }
    void sleepUntil(int64_t deadlineNs) override
    {
        int64_t now = m_now;
        while (now < deadlineNs && !m_now.compare_exchange_weak(now, deadlineNs)) {
        }
    }
    void interrupt() override {}
    void reset() override {}
    int readBlockMs(int) override { return 0; }

    static std::unique_ptr<quillet::UpdateClock> make() { return std::make_unique<InstantUpdateClock>(); }

private:
    std::atomic<int64_t> m_now{1000000000};
};

// Takes over std::cout or std::cerr for its lifetime. Read it once the SDK
// threads that write to it have stopped.
class StreamCapture
{
public:
    explicit StreamCapture(std::ostream &stream) : m_stream(stream), m_old(stream.rdbuf(m_buffer.rdbuf())) {}
    ~StreamCapture() { m_stream.rdbuf(m_old); }
    QStringList lines() const
    {
        return QString::fromStdString(m_buffer.str()).split('\n', Qt::SkipEmptyParts);
    }

private:
    std::ostream &m_stream;
    std::ostringstream m_buffer;
    std::streambuf *m_old;
};

using UpdateCall = QPair<int, int>;

class UpdateRecorder
{
public:
    void record(int percent, int status)
    {
        QMutexLocker lock(&m_mutex);
        m_calls << UpdateCall(percent, status);
    }
    QList<UpdateCall> calls() const
    {
        QMutexLocker lock(&m_mutex);
        return m_calls;
    }
    // The update has reported its end (status 1 or -1).
    bool ended() const
    {
        QMutexLocker lock(&m_mutex);
        return !m_calls.isEmpty() && m_calls.last().second != 0;
    }

private:
    mutable QMutex m_mutex;
    QList<UpdateCall> m_calls;
};

inline quillet::FirmwareUpdateInfo image(int packets, std::size_t length = 64)
{
    quillet::FirmwareUpdateInfo info;
    for (int i = 0; i < packets; ++i) {
        std::vector<uint8_t> packet(length);
        for (std::size_t b = 0; b < length; ++b)
            packet[b] = static_cast<uint8_t>(i * 7 + b);
        info.packets.push_back(packet);
    }
    return info;
}

} // namespace kelto::test

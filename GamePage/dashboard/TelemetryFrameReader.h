#pragma once

// Cuts the flight-data pipe's byte stream into frames and keeps the numbers
// of the newest one that the phone dashboard shows.

#include <QByteArray>

#include <array>

namespace kelto::dashboard {

// Fields 0 to 40 of a sample, in the record's order; the frame's seven later
// numbers are never shown.
inline constexpr int kDashboardValueCount = 41;
using DashboardRecord = std::array<double, kDashboardValueCount>;

class TelemetryFrameReader
{
public:
    // Appends bytes and reads every whole frame now buffered; the newest one
    // becomes record(). Bytes that do not start a frame - a wrong magic, or a
    // length other than the one the telemetry process writes - are dropped one
    // at a time until a frame starts. Returns the number of frames read.
    int append(const QByteArray &bytes);
    // Forgets buffered bytes (the pipe was lost); record() stays.
    void clear() { m_buffer.clear(); }

    const DashboardRecord &record() const { return m_record; }
    int bufferedBytes() const { return m_buffer.size(); }

private:
    QByteArray m_buffer;
    DashboardRecord m_record{};
};

} // namespace kelto::dashboard

#pragma once

// Latency figures of a benchmark as the runner prints them: percentiles as a
// fraction of a 60 Hz frame and as a multiple of a floor measured in the same
// run. Ratios only: absolute times depend on the machine.

#include <QString>
#include <QTextStream>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace kelto::bench {

inline constexpr double kFrameNs = 1e9 / 60.0; // 16.7 ms

// The p-th percentile (0..100) of durations in nanoseconds, by nearest rank.
inline double percentile(std::vector<std::int64_t> values, double p)
{
    if (values.empty())
        return 0.0;
    std::sort(values.begin(), values.end());
    const std::size_t rank = std::min(values.size() - 1, std::size_t(p / 100.0 * double(values.size())));
    return double(values[rank]);
}

struct Row
{
    QString name;
    std::vector<std::int64_t> durationsNs;
    QString goal; // the p99 aimed at, as text; empty for none
};

// One line per row; the floor row is the reference of the "x floor" columns.
inline void printTable(QTextStream &out, const std::vector<Row> &rows, const Row &floor)
{
    const double floor50 = std::max(1.0, percentile(floor.durationsNs, 50));
    const double floor99 = std::max(1.0, percentile(floor.durationsNs, 99));
    out << QString("%1 %2 %3 %4 %5 %6 %7\n")
               .arg("measure", -44).arg("samples", 8).arg("p50 % frame", 12).arg("p99 % frame", 12)
               .arg("p50 x floor", 12).arg("p99 x floor", 12).arg("p99 goal", 9);
    auto line = [&](const Row &row) {
        const double p50 = percentile(row.durationsNs, 50);
        const double p99 = percentile(row.durationsNs, 99);
        out << QString("%1 %2 %3 %4 %5 %6 %7\n")
                   .arg(row.name, -44).arg(row.durationsNs.size(), 8)
                   .arg(100.0 * p50 / kFrameNs, 11, 'f', 4).arg(100.0 * p99 / kFrameNs, 11, 'f', 4)
                   .arg(p50 / floor50, 12, 'f', 2).arg(p99 / floor99, 12, 'f', 2).arg(row.goal, 9);
    };
    for (const Row &row : rows)
        line(row);
    line(floor);
    out.flush();
}

} // namespace kelto::bench

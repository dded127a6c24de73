/*
 * Drives one firmware update as a chain of blocking steps on the calling thread. The link moves
 * reports and swaps the handle, while the clock supplies the pauses and deadlines. A failed run
 * reports status -1 once, from the step that failed, and a complete one ends with 100 percent and
 * status 1. Shutdown is polled between steps and inside the reply wait, so a stop cuts a retry
 * series short.
 */
#include "telemetry_plugins/quillet/sdk/FirmwareUpdate.h"

#include "telemetry_plugins/quillet/sdk/UpdateClock.h"

#include <algorithm>
#include <array>
#include <iostream>
#include <sstream>
#include <string>

namespace kelto::quillet {

namespace {

using namespace protocol;

constexpr int EnterBootSettleMs = 3000;
// One pause of 1000 ms before each of 30 searches gives the wheel at least 30 seconds to appear.
constexpr int SearchTries = 30;
constexpr int SearchIntervalMs = 1000;
constexpr int EraseAttempts = 10;
constexpr int EraseTimeoutMs = 3000;
constexpr int EraseSettleMs = 3000;
// A silent packet costs 30 x (300 + 30) ms, about 9.9 seconds, before the update gives up.
constexpr int PacketAttempts = 30;
constexpr int PacketTimeoutMs = 300;
constexpr int PacketRetryPauseMs = 30;
constexpr int StartSettleMs = 200;
constexpr int RestartSettleMs = 3000;
// The longest single read of a reply wait, so that a shutdown is noticed soon.
constexpr int ReadSliceMs = 100;

void out(const std::string &line)
{
    std::cout << line + "\n" << std::flush;
}

void err(const std::string &line)
{
    std::cerr << line + "\n" << std::flush;
}

std::string hex(unsigned value)
{
    std::ostringstream text;
    text << std::hex << std::uppercase << value;
    return text.str();
}

// Holds references only, so the link, clock, packets and callback must outlive run().
class Update
{
public:
    Update(FirmwareLink &link, UpdateClock &clock, const std::vector<Bytes> &packets,
           const UpdateCallback &callback)
        : m_link(link), m_clock(clock), m_packets(packets), m_callback(callback)
    {
    }

    bool run()
    {
        out("[步骤0] 开始更新...");
        report(0, 0);
        // The && chain fixes the order and skips everything after a failed step, so no packet is
        // written before the erase was acknowledged.
        return enterBoot() && findBoot() && erase() && writePackets() && restart();
    }

private:
    void report(int percent, int status)
    {
        if (m_callback)
            m_callback(percent, status);
    }

    bool fail(int percent)
    {
        report(percent, -1);
        return false;
    }

    // The update ends at the step after a shutdown began.
    bool stopped(int percent)
    {
        if (!m_link.stopping())
            return false;
        err("[中止] SDK关闭，升级中止");
        // Closed before the report, so the wheel is already released when the callback hears of
        // the failure.
        m_link.closeHandle();
        fail(percent);
        return true;
    }

    bool enterBoot()
    {
        out("[步骤1] 进入BOOT模式...");
        // Without a handle this step only waits; the search that follows can still find a wheel
        // that is already in its boot loader.
        if (m_link.hasHandle()) {
            m_link.writeReport(bootCommandReport(EnterBoot));
            // The boot loader has its own product ID and collection, so it needs a new handle.
            m_link.closeHandle();
        }
        m_clock.sleepMs(EnterBootSettleMs);
        return !stopped(0);
    }

    // Up to SearchTries times a pause and a search for the boot loader or
    // the application; a miss is logged and reported here.
    bool find(bool application, int stopPercent, const char *missingLine)
    {
        for (int attempt = 0; attempt < SearchTries; ++attempt) {
            // The pause comes before the search, so a wheel that is still restarting is not looked
            // for at once.
            m_clock.sleepMs(SearchIntervalMs);
            if (stopped(stopPercent))
                return false;
            if (application ? m_link.openApplication() : m_link.openBootLoader())
                return true;
        }
        err(missingLine);
        return fail(0);
    }

    bool findBoot()
    {
        if (!find(false, 0, "[步骤1] 未找到BOOT设备"))
            return false;
        out("[步骤1] 成功进入BOOT模式");
        return true;
    }

    // The reply wait: frames that do not acknowledge the command are skipped
    // within the same deadline, and a failed read counts as nothing arrived.
    bool awaitAck(BootCommand command, int timeoutMs)
    {
        const int64_t start = m_clock.nowNs();
        kelto::sdk::InputFrame buffer{};
        for (;;) {
            const int64_t elapsedMs = (m_clock.nowNs() - start) / 1000000;
            // Timeout and shutdown both give false; callers tell them apart by calling stopped()
            // afterwards.
            if (elapsedMs >= timeoutMs || m_link.stopping())
                return false;
            // With a 300 ms timeout and 250 ms gone, the slice is min(50, 100) = 50 ms, which
            // keeps the last slice within the deadline.
            const int sliceMs = static_cast<int>(std::min<int64_t>(timeoutMs - elapsedMs, ReadSliceMs));
            const int64_t sliceEnd = m_clock.deadlineAfterMs(sliceMs);
            buffer.fill(0);
            const int n = m_link.readFrame(buffer.data(), buffer.size(), m_clock.readBlockMs(sliceMs));
            if (n > 0) {
                if (acknowledges(buffer.data(), static_cast<std::size_t>(n), command))
                    return true;
                // Another frame may already be waiting, so the slice is not slept out; the
                // deadline counted from start still ends the wait.
                continue;
            }
            // A read that gave up early (the wheel went away) must not turn
            // the wait into a busy loop; after a full timeout this returns at once.
            m_clock.sleepUntil(sliceEnd);
        }
    }

    void timedOut(BootCommand command)
    {
        err("[超时] 等待应答 cmd=0x" + hex(command));
    }

    bool erase()
    {
        out("[步骤2] 擦除Flash...");
        for (int attempt = 1; attempt <= EraseAttempts; ++attempt) {
            if (stopped(0))
                return false;
            m_link.writeReport(bootCommandReport(EraseFlash));
            if (awaitAck(EraseFlash, EraseTimeoutMs)) {
                out("[步骤2] 擦除成功");
                m_clock.sleepMs(EraseSettleMs);
                if (stopped(0))
                    return false;
                out("[步骤3] 开始写入固件...");
                return true;
            }
            // A shutdown also makes awaitAck return false, and without this check it would be
            // logged as a timeout and counted as a retry.
            if (stopped(0))
                return false;
            timedOut(EraseFlash);
            out("[步骤2] 擦除应答未收到，重试(" + std::to_string(attempt) + "/"
                + std::to_string(EraseAttempts) + ")");
        }
        err("[步骤2] 擦除多次无应答，升级失败");
        m_link.closeHandle();
        return fail(0);
    }

    bool writePackets()
    {
        const std::size_t count = m_packets.size();
        for (std::size_t index = 0; index < count; ++index) {
            // Progress before this packet, reported if the packet fails or a stop interrupts it.
            const int donePercent = progressPercent(index, count);
            // Built once per packet, so every retry carries the same index and bytes. The cast
            // cannot wrap, because at most 65534 packets are accepted.
            const Bytes packetReport = writePacketReport(static_cast<uint16_t>(index), m_packets[index]);
            bool acknowledged = false;
            for (int attempt = 0; attempt < PacketAttempts && !acknowledged; ++attempt) {
                if (stopped(donePercent))
                    return false;
                m_link.writeReport(packetReport);
                acknowledged = awaitAck(WritePacket, PacketTimeoutMs);
                if (!acknowledged) {
                    if (stopped(donePercent))
                        return false;
                    timedOut(WritePacket);
                    m_clock.sleepMs(PacketRetryPauseMs);
                }
            }
            if (!acknowledged) {
                err("[步骤3] 第" + std::to_string(index + 1) + "包多次下发无应答，升级失败");
                m_link.closeHandle();
                return fail(donePercent);
            }
            const std::size_t done = index + 1;
            report(progressPercent(done, count), 0);
            out("-> 基座包: " + std::to_string(done) + "/" + std::to_string(count));
        }
        return true;
    }

    bool restart()
    {
        // With 99 packets this is 99 x 100 / 100 = 99, so 100 percent is left for the moment the
        // application is found again.
        const int donePercent = progressPercent(m_packets.size(), m_packets.size());
        out("[步骤3] 完成写入固件...");
        out("[步骤4] 开始恢复应用模式...");
        // No acknowledgement is awaited here; finding the application's collection is the proof
        // that the start worked.
        m_link.writeReport(bootCommandReport(StartApplication));
        m_clock.sleepMs(StartSettleMs);
        m_link.closeHandle();
        m_clock.sleepMs(RestartSettleMs);
        if (stopped(donePercent) || !find(true, donePercent, "[步骤4] 未找到NORMAL设备"))
            return false;
        out("[步骤4] 成功进入NORMAL模式");
        out("[步骤5] 整体升级完成！");
        report(100, 1);
        return true;
    }

    FirmwareLink &m_link;
    UpdateClock &m_clock;
    const std::vector<Bytes> &m_packets;
    const UpdateCallback &m_callback;
};

} // namespace

bool runFirmwareUpdate(FirmwareLink &link, UpdateClock &clock, const std::vector<Bytes> &packets,
                       const UpdateCallback &callback)
{
    return Update(link, clock, packets, callback).run();
}

} // namespace kelto::quillet

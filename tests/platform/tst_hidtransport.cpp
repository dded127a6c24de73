// The HID transport on the real hidapi (hidraw), with no device plugged in:
// the SDKs call it from several threads at once, and the library itself is
// not thread-safe, so the transport must keep the calls apart. The turns on
// one handle are tested on their own: no hidraw node exists here.
#include "platform/hid/HandleTurns.h"
#include "platform/hid/HidTransport.h"

#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using namespace kelto::platform;

namespace {
// Long enough that unguarded calls meet many times over (they abort within
// milliseconds), short against the test's timeout.
constexpr std::chrono::milliseconds kRunFor{1500};

// Runs work(i) over and over on threads i = 0 .. count-1 until kRunFor has passed.
template <typename Work>
void runTogether(int count, Work work)
{
    const auto until = std::chrono::steady_clock::now() + kRunFor;
    std::vector<std::thread> threads;
    for (int i = 0; i < count; ++i)
        threads.emplace_back([&, i] {
            while (std::chrono::steady_clock::now() < until)
                work(i);
        });
    for (std::thread &thread : threads)
        thread.join();
}
// A device whose waiting reads end only when let go, as a hidraw read waits
// for input that does not come; a read that does not wait returns at once.
struct WaitingReads
{
    std::mutex mutex;
    std::condition_variable letGo;
    bool released = false;
    std::atomic<int> writes{0};

    void release()
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            released = true;
        }
        letGo.notify_all();
    }
};

class WaitingDevice : public hid::Device
{
public:
    explicit WaitingDevice(std::shared_ptr<WaitingReads> state) : m_state(std::move(state)) {}
    int write(const unsigned char *, std::size_t length) override
    {
        ++m_state->writes;
        return int(length);
    }
    int read(unsigned char *, std::size_t, int timeoutMs) override
    {
        if (timeoutMs == 0)
            return 0;
        std::unique_lock<std::mutex> lock(m_state->mutex);
        m_state->letGo.wait(lock, [this] { return m_state->released; });
        return 0;
    }

private:
    std::shared_ptr<WaitingReads> m_state;
};

class WaitingBackend : public hid::Backend
{
public:
    explicit WaitingBackend(std::shared_ptr<WaitingReads> state) : m_state(std::move(state)) {}
    bool init() override { return true; }
    void exit() override {}
    std::vector<hid::DeviceInfo> enumerate(unsigned short, unsigned short) override { return {}; }
    std::unique_ptr<hid::Device> open(const std::string &, hid::OpenError *) override
    {
        return std::make_unique<WaitingDevice>(m_state);
    }

private:
    std::shared_ptr<WaitingReads> m_state;
};
} // namespace

class TestHidTransport : public QObject
{
    Q_OBJECT

private slots:
    void init() { QVERIFY(hid::acquire()); }
    void cleanup() { hid::release(); }

    // Three detection threads, as the three plug-ins of one process run them:
    // each search starts the library again and replaces its error text.
    void searchesFromThreeThreads()
    {
        QTemporaryDir dir;
        const std::string absent = dir.filePath("absent").toStdString();
        std::atomic<int> found{0};
        runTogether(3, [&](int) {
            found += int(hid::enumerate(0x3416, 0xa001).size());
            if (hid::open(absent) != nullptr)
                ++found;
        });
        QCOMPARE(found.load(), 0);
    }

    // The worker reads again the moment its read ends; a write that waits
    // must still get the handle next, and a read never runs beside another call.
    void aWaitingWriteGoesBeforeTheNextRead()
    {
        hid::HandleTurns turns;
        std::mutex orderMutex;
        std::vector<std::string> order;
        const auto note = [&](const char *call) {
            std::lock_guard<std::mutex> lock(orderMutex);
            order.emplace_back(call);
        };

        QVERIFY(turns.enterRead(-1));
        std::thread writer([&] {
            turns.enter();
            note("write");
            turns.leave();
        });
        QTRY_COMPARE(turns.waiting(), 1);
        QVERIFY(!turns.enterRead(0)); // the handle is taken
        turns.leave();
        QVERIFY(turns.enterRead(5000));
        note("read");
        turns.leave();
        writer.join();
        QCOMPARE(order, (std::vector<std::string>{"write", "read"}));
    }

    // While a device is sent to, its worker reads with the shortest timeout
    // over and over; the writes must get through between those reads without
    // waiting for input that does not come.
    void aShortReadNeverWaitsOnTheHandle()
    {
        auto state = std::make_shared<WaitingReads>();
        WaitingBackend backend(state);
        hid::setBackendForTesting(&backend);
        std::shared_ptr<hid::Device> device = hid::open("/dev/waiting");
        hid::setBackendForTesting(nullptr);
        QVERIFY(device);

        std::atomic<bool> stop{false};
        std::thread reader([&] {
            unsigned char frame[64];
            while (!stop)
                device->read(frame, sizeof frame, 1);
        });
        std::thread writer([&] {
            const unsigned char report[2] = {0x24, 0x00};
            for (int i = 0; i < 20; ++i)
                device->write(report, sizeof report);
        });
        QTRY_COMPARE(state->writes.load(), 20);
        stop = true;
        state->release(); // a read held on the handle ends now
        writer.join();
        reader.join();
    }

    void aReadGivesUpAfterItsTimeout()
    {
        hid::HandleTurns turns;
        turns.enter(); // a write the device is slow to take
        std::atomic<bool> readGotIn{true};
        std::thread reader([&] { readGotIn = turns.enterRead(20); });
        reader.join();
        QVERIFY(!readGotIn);
        turns.leave();
        QVERIFY(turns.enterRead(0));
        turns.leave();
    }
};

QTEST_GUILESS_MAIN(TestHidTransport)
#include "tst_hidtransport.moc"

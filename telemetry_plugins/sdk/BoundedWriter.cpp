/*
 * Runs a device's writes on one thread that takes jobs from the front of a queue. post() leaves a
 * job and returns, while writeAndWait() queues one and sleeps until its id is reported done or the
 * bound has passed. One mutex guards the queue and the result flags, and run() releases it for the
 * write itself, so senders can queue while the device blocks. The thread starts with the first job
 * and can start again after stop().
 */
#include "telemetry_plugins/sdk/BoundedWriter.h"

#include <algorithm>

namespace kelto::sdk {

namespace {
// However young its jobs, a queue this long belongs to a device that is behind.
constexpr std::size_t kMaxQueuedJobs = 64;
} // namespace

BoundedWriter::~BoundedWriter()
{
    stop();
}

void BoundedWriter::startLocked()
{
    // A thread that was joined by stop() is no longer joinable, so this also restarts the writer;
    // m_stop must be cleared first or run() would return immediately.
    if (!m_thread.joinable()) {
        m_stop = false;
        m_thread = std::thread([this] { run(); });
    }
    m_wake.notify_one();
}

bool BoundedWriter::takeFailureLocked()
{
    if (m_failed) {
        m_failed = false;
        return true;
    }
    // Unlike m_failed this is not cleared by telling it, so each send reports the hang while the
    // write lasts.
    if (m_writing && Clock::now() - m_writeStart >= m_bound) {
        m_hangTold = true; // its -1, when it comes, was told already
        return true;
    }
    return false;
}

ErrorCode BoundedWriter::post(const std::shared_ptr<platform::hid::Device> &device, std::uint32_t kind,
                              std::initializer_list<ReportBytes> reports)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const bool failed = takeFailureLocked();
    if (!device)
        return WriteFailed;
    const Clock::time_point now = Clock::now();
    m_lastPost = now;
    // Searches from the back to find the newest job of the kind. Waited jobs are passed over
    // because a caller is blocked on their result.
    auto same = std::find_if(m_queue.rbegin(), m_queue.rend(),
                             [kind](const Job &job) { return !job.waited && job.kind == kind; });
    // With a 50 ms bound, posts at 0 and 30 ms give two jobs; one at 90 ms finds the second 60 ms
    // old and overwrites it. The overwritten job keeps its place and queuedAt, so it still counts
    // as old for the next post.
    const bool stale = same != m_queue.rend() && (now - same->queuedAt >= m_bound || m_queue.size() >= kMaxQueuedJobs);
    if (!stale) {
        m_queue.emplace_back();
        same = m_queue.rbegin();
        same->kind = kind;
        same->queuedAt = now;
    }
    same->device = device;
    same->reports.resize(reports.size());
    std::size_t i = 0;
    for (const ReportBytes &report : reports)
        same->reports[i++].assign(report.data, report.data + report.length); // keeps the replaced job's buffers
    startLocked();
    return failed ? WriteFailed : Ok;
}

int BoundedWriter::writeAndWait(const std::shared_ptr<platform::hid::Device> &device, const unsigned char *data,
                                std::size_t length)
{
    const Clock::time_point deadline = Clock::now() + m_bound;
    std::unique_lock<std::mutex> lock(m_mutex);
    if (!device)
        return -1;
    Job job;
    job.waited = true;
    job.id = m_nextId++;
    job.device = device;
    job.reports.emplace_back(data, data + length);
    const std::uint64_t id = job.id;
    m_queue.push_back(std::move(job));
    startLocked();
    // Ids rise in queue order and one thread writes them in that order, so a done id at or above
    // this one means this job has ended.
    if (m_done.wait_until(lock, deadline, [&] { return m_doneId >= id; }))
        return m_doneResult;
    // Not written within the bound (a write before it hangs): never written late.
    m_queue.erase(std::remove_if(m_queue.begin(), m_queue.end(), [id](const Job &j) { return j.id == id; }),
                  m_queue.end());
    return -1;
}

void BoundedWriter::discard()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_queue.clear();
    ++m_generation;
    m_failed = false;
}

bool BoundedWriter::idle() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_queue.empty() && !m_writing;
}

bool BoundedWriter::quietFor(std::chrono::milliseconds window) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_queue.empty() && !m_writing && Clock::now() - m_lastPost >= window;
}

void BoundedWriter::stop()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
        m_wake.notify_all();
    }
    // Joined without the mutex, since run() needs it to leave its wait or finish a write. Jobs
    // still queued stay there.
    if (m_thread.joinable())
        m_thread.join();
}

void BoundedWriter::run()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_stop || !m_queue.empty(); });
        if (m_stop)
            return;
        Job job = std::move(m_queue.front());
        m_queue.pop_front();
        // Remembered before unlocking: if discard() advances the counter during the write, a
        // failure on the old handle is not charged to the new one.
        const std::uint64_t generation = m_generation;
        m_writing = true;
        m_hangTold = false;
        m_writeStart = Clock::now();
        lock.unlock();
        int result = 0;
        for (const std::vector<unsigned char> &report : job.reports) {
            result = job.device->write(report.data(), report.size());
            if (result == -1)
                break;
        }
        job.device.reset(); // a closed handle closes here, after its last write
        lock.lock();
        m_writing = false;
        if (job.waited) {
            m_doneId = job.id;
            m_doneResult = result;
            m_done.notify_all();
        } else if (result == -1 && !m_hangTold && generation == m_generation) {
            m_failed = true;
        }
    }
}

} // namespace kelto::sdk

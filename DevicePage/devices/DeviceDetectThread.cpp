/*
 * Polls the present USB devices on a background thread and turns the difference between two polls
 * into arrival and removal signals. run() repeats pollOnce(), which copies the watch list,
 * enumerates the devices, compares the result with m_deviceState and emits after unlocking.
 * m_mutex guards the watch list and m_deviceState, which the setters may change while a poll is
 * under way. m_sleepMutex belongs to the pause between polls, so that stop() can cut it short.
 */
#include "DevicePage/devices/DeviceDetectThread.h"

#include "platform/UsbDevices.h"

#include <QMutexLocker>

// The ids are padded and upper-cased once here because matches() searches case-sensitively: vendor
// 0x4D9 becomes "04D9", so "VID_04D9" is found where "VID_4D9" would not be.
DeviceMatchEntry::DeviceMatchEntry(quint16 vendorId, quint16 productId, const QString &uid)
    : vid(vendorId)
    , pid(productId)
    , pluginUID(uid)
    , vidHex(QStringLiteral("%1").arg(vendorId, 4, 16, QLatin1Char('0')).toUpper())
    , pidHex(QStringLiteral("%1").arg(productId, 4, 16, QLatin1Char('0')).toUpper())
{
}

bool DeviceMatchEntry::matches(const QString &upperInstanceId) const
{
    return upperInstanceId.contains(QLatin1String("VID_") + vidHex)
        && upperInstanceId.contains(QLatin1String("PID_") + pidHex);
}

bool operator==(const DeviceKey &a, const DeviceKey &b)
{
    return a.vid == b.vid && a.pid == b.pid;
}

bool operator<(const DeviceKey &a, const DeviceKey &b)
{
    return a.vid != b.vid ? a.vid < b.vid : a.pid < b.pid;
}

uint qHash(const DeviceKey &key, uint seed)
{
    // Both ids fit into one 32-bit value, so distinct keys stay distinct before hashing: 0x04D9
    // and 0x0006 give 0x04D90006.
    return ::qHash((uint(key.vid) << 16) | key.pid, seed);
}

namespace {
std::atomic_int defaultPollIntervalMs{500};
}

DeviceDetectThread::DeviceDetectThread(QObject *parent)
    : QThread(parent)
    , m_pollIntervalMs(defaultPollIntervalMs.load())
    , m_enumerator(&kelto::platform::presentUsbInstanceIds)
{
}

void DeviceDetectThread::setDefaultPollIntervalMsForTesting(int ms)
{
    // Threads that already exist keep their pause, since the constructor copies this value.
    defaultPollIntervalMs = ms > 0 ? ms : 500;
}

DeviceDetectThread::~DeviceDetectThread()
{
    // The loop uses the members, so it must have ended before they are destroyed; a QThread must
    // not be destroyed while it runs either.
    stop();
    wait();
}

void DeviceDetectThread::start()
{
    // Set before the thread runs, so a stop() right after start() is never undone.
    m_running = true;
    QThread::start(QThread::InheritPriority);
}

void DeviceDetectThread::stop()
{
    m_running = false;
    // run() checks m_running under this mutex before it waits. It therefore either sees false or
    // is already waiting when wakeAll() comes, and the wake-up cannot be lost.
    QMutexLocker lock(&m_sleepMutex);
    m_sleepCondition.wakeAll();
}

void DeviceDetectThread::setMatchEntries(const QList<DeviceMatchEntry> &entries)
{
    QMutexLocker lock(&m_mutex);
    QSet<DeviceKey> keep;
    for (const DeviceMatchEntry &e : entries)
        keep.insert({e.vid, e.pid});
    // Keys that stay watched keep their state, so refreshing the list does not report a connected
    // device as arriving again. Dropped keys are forgotten without a removal signal.
    for (auto it = m_deviceState.begin(); it != m_deviceState.end();) {
        if (keep.contains(it.key()))
            ++it;
        else
            it = m_deviceState.erase(it);
    }
    m_matchEntries = entries;
}

void DeviceDetectThread::removeMatchEntry(const QString &uid)
{
    QMutexLocker lock(&m_mutex);
    for (int i = 0; i < m_matchEntries.size(); ++i) {
        const DeviceMatchEntry &e = m_matchEntries.at(i);
        if (e.pluginUID == uid) {
            // The state goes first because e refers into the list and is no longer valid after
            // removeAt().
            m_deviceState.remove({e.vid, e.pid});
            m_matchEntries.removeAt(i);
            return;
        }
    }
}

// Without a remembered state the next poll treats the device as new: if it is still connected, its
// arrival is signalled again.
void DeviceDetectThread::resetMatchState(const QString &uid)
{
    QMutexLocker lock(&m_mutex);
    for (const DeviceMatchEntry &e : qAsConst(m_matchEntries)) {
        if (e.pluginUID == uid)
            m_deviceState.remove({e.vid, e.pid});
    }
}

void DeviceDetectThread::setPollIntervalMs(int ms)
{
    m_pollIntervalMs = ms;
}

void DeviceDetectThread::setEnumerator(Enumerator e)
{
    m_enumerator = e ? e : &kelto::platform::presentUsbInstanceIds;
}

QList<DeviceMatchEntry> DeviceDetectThread::watchList() const
{
    QMutexLocker lock(&m_mutex);
    return m_matchEntries;
}

QSet<DeviceKey> DeviceDetectThread::presentKeys(const QStringList &instanceIds,
                                                const QList<DeviceMatchEntry> &entries)
{
    QSet<DeviceKey> present;
    for (const QString &id : instanceIds) {
        const QString upper = id.toUpper();
        for (const DeviceMatchEntry &e : entries) {
            if (e.matches(upper))
                present.insert({e.vid, e.pid});
        }
    }
    return present;
}

QSet<DeviceKey> DeviceDetectThread::enumeratePresentDevices(const QList<DeviceMatchEntry> &entries)
{
    return presentKeys(m_enumerator.load()(), entries);
}

void DeviceDetectThread::pollOnce()
{
    QList<DeviceMatchEntry> entries;
    {
        QMutexLocker lock(&m_mutex);
        entries = m_matchEntries;
    }
    // The walk runs without the lock, so the GUI thread never waits for it.
    const QSet<DeviceKey> present = enumeratePresentDevices(entries);

    QList<QPair<bool, QString>> queued; // (arrived, uid) in list order
    {
        QMutexLocker lock(&m_mutex);
        QMap<DeviceKey, QString> newState;
        for (const DeviceMatchEntry &e : qAsConst(entries)) {
            const DeviceKey key{e.vid, e.pid};
            // A non-empty uid means present at the last poll; an empty or missing one means
            // absent. Entries therefore need a non-empty uid, or a present device would be
            // reported at each poll.
            const QString previous = m_deviceState.value(key);
            if (present.contains(key)) {
                if (previous.isEmpty())
                    queued.append({true, e.pluginUID});
                newState.insert(key, e.pluginUID);
            } else {
                if (!previous.isEmpty())
                    queued.append({false, e.pluginUID});
                newState.insert(key, QString());
            }
        }
        // The map is built anew from the polled entries, so keys outside that list drop out.
        m_deviceState = newState;
    }
    // The signals go out after the lock is released: a directly connected slot may call
    // setMatchEntries() or watchList(), which take the same non-recursive mutex.
    for (const auto &item : qAsConst(queued)) {
        if (item.first)
            emit signalDeviceArrived(item.second);
        else
            emit signalDeviceRemoved(item.second);
    }
}

void DeviceDetectThread::run()
{
    while (m_running) {
        pollOnce();
        QMutexLocker lock(&m_sleepMutex);
        // The wait releases the mutex while it sleeps. The pause starts after the poll, so the
        // time of the enumeration adds to the interval.
        if (m_running)
            m_sleepCondition.wait(&m_sleepMutex, static_cast<unsigned long>(m_pollIntervalMs.load()));
    }
}

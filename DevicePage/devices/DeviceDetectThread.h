#pragma once

#include <QHash>
#include <QList>
#include <QMap>
#include <QMutex>
#include <QPair>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QThread>
#include <QWaitCondition>

#include <atomic>

// One watched USB device: its ids and the plug-in uid that serves it.
struct DeviceMatchEntry
{
    quint16 vid = 0;
    quint16 pid = 0;
    QString pluginUID;
    QString vidHex; // four upper-case hex digits ("00A3")
    QString pidHex;

    DeviceMatchEntry() = default;
    DeviceMatchEntry(quint16 vendorId, quint16 productId, const QString &uid);

    // Whether a present-device instance id names this device: "VID_" + vidHex
    // and "PID_" + pidHex anywhere in the upper-cased id.
    bool matches(const QString &upperInstanceId) const;
};

struct DeviceKey
{
    quint16 vid = 0;
    quint16 pid = 0;
};
bool operator==(const DeviceKey &a, const DeviceKey &b);
bool operator<(const DeviceKey &a, const DeviceKey &b);
uint qHash(const DeviceKey &key, uint seed = 0);

// Watches the present USB devices by polling and tells, by plug-in uid, when a
// watched device appears or goes away. The watch list is set from the GUI
// thread; the signals are emitted on the detection thread.
class DeviceDetectThread : public QThread
{
    Q_OBJECT
public:
    using Enumerator = QStringList (*)();

    explicit DeviceDetectThread(QObject *parent = nullptr);
    ~DeviceDetectThread() override;

    void start();
    void stop(); // returns at once; the caller waits
    void setMatchEntries(const QList<DeviceMatchEntry> &entries);
    void removeMatchEntry(const QString &uid);
    void resetMatchState(const QString &uid);

    // Test seams: the pause between polls, and where instance ids come from.
    void setPollIntervalMs(int ms);
    // The pause new threads start with (500 ms unless a test set another).
    static void setDefaultPollIntervalMsForTesting(int ms);
    void setEnumerator(Enumerator source);
    // One poll cycle on the calling thread (the body of the loop, without the pause).
    void pollOnce();

    QList<DeviceMatchEntry> watchList() const; // a copy of the watch list

    // The keys of entries that some instance id matches.
    static QSet<DeviceKey> presentKeys(const QStringList &instanceIds,
                                       const QList<DeviceMatchEntry> &entries);

signals:
    void signalDeviceArrived(const QString &uid);
    void signalDeviceRemoved(const QString &uid);

protected:
    void run() override;

private:
    QSet<DeviceKey> enumeratePresentDevices(const QList<DeviceMatchEntry> &entries);

    mutable QMutex m_mutex;
    QList<DeviceMatchEntry> m_matchEntries;
    std::atomic_bool m_running{false};
    QMap<DeviceKey, QString> m_deviceState;

    QMutex m_sleepMutex;
    QWaitCondition m_sleepCondition;
    std::atomic_int m_pollIntervalMs{500};
    std::atomic<Enumerator> m_enumerator;
};

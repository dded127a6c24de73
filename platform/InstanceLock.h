#pragma once

#include <QString>

namespace kelto::platform {

// An exclusive lock that one process at a time holds: an advisory lock
// (flock) on a file of ours. The system lets it go when the holder ends,
// however it ends, so a crash leaves nothing to clean up; processes this one
// starts do not inherit it. Two objects on the same file exclude each other,
// also inside one process.
class InstanceLock
{
public:
    enum class Result {
        Held,   // this object holds the lock
        Busy,   // another holder has it
        Failed, // the file cannot be opened or locked: see errorString
    };

    explicit InstanceLock(const QString &path = QString());
    ~InstanceLock();
    InstanceLock(const InstanceLock &) = delete;
    InstanceLock &operator=(const InstanceLock &) = delete;

    // Changes the file; lets go of a lock held on the old one.
    void setPath(const QString &path);
    QString path() const { return m_path; }

    // Never waits. Held again when this object already holds it.
    Result tryLock();
    bool isHeld() const { return m_fd >= 0; }
    void unlock();
    QString errorString() const { return m_error; }

private:
    QString m_path;
    QString m_error;
    int m_fd = -1;
};

} // namespace kelto::platform

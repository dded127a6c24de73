#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>

namespace kelto::platform {

// Keeps warnings that someone else can cause at will (a neighbour flooding a
// port, a pipe peer that keeps dropping) from filling and rotating the log.
// Per key (a peer address, a pipe name) the first warning of a window is
// written at once; the rest of the window are counted, and when the window
// ends the last one is written with the count appended ("<text>, N more
// refused from <key>", the note given to the constructor), which opens the
// next window. A key that stayed quiet for a whole window is forgotten.
// Beyond kMaxKeys keys in a window, further keys share one entry, so a flood
// from many addresses costs a bounded number of lines too.
class LogThrottle : public QObject
{
    Q_OBJECT
public:
    static constexpr int kWindowMs = 60000;
    static constexpr int kMaxKeys = 64;
    static constexpr const char *kOtherKeys = "other addresses";

    using Clock = std::function<qint64()>;      // milliseconds, steady
    using Writer = std::function<void(const QString &)>;

    // countNote: "%1 more refused from %2" (count, key). The writer defaults
    // to a warning in the log.
    explicit LogThrottle(const QString &countNote, QObject *parent = nullptr);

    void warn(const QString &key, const QString &text);

    // Test seams: a clock and a sink of one's own, and a window length.
    void setClock(Clock clock) { m_clock = std::move(clock); }
    void setWriter(Writer writer) { m_writer = std::move(writer); }
    void setWindow(int ms) { m_windowMs = ms; }

public slots:
    // Writes the counts of the windows that have ended; the timer calls it.
    void flushExpired();

private:
    struct Entry
    {
        qint64 windowStart = 0;
        int suppressed = 0;
        QString lastText;
    };

    void armTimer();

    QString m_countNote;
    Clock m_clock;
    Writer m_writer;
    int m_windowMs = kWindowMs;
    QHash<QString, Entry> m_entries;
    QTimer m_timer;
};

} // namespace kelto::platform

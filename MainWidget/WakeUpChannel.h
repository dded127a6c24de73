#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

class QLocalServer;
class QLocalSocket;

// The local socket through which a second start wakes the running main
// window. It lives in the user's runtime folder (owner-only), so one user's
// start never reaches another user's program.
namespace kelto::mainwidget {

inline constexpr char kSingleInstanceServerName[] = "KELTOLUMRASingleInstanceServer";
inline const QByteArray kWakeUpMessage = QByteArrayLiteral("ACTIVATE");

// Full path of the server socket.
QString singleInstanceServerPath();

// The listening end. A restarted program listens while the old one still
// runs, and a plain local server removes its socket file by path when it
// closes: the old program would take the new one's name with it. So each
// server listens on a socket file of its own beside the name and publishes
// it under the name (a hard link put in place in one step, which also
// replaces a stale one); at the end it withdraws the name only while the name
// is still its own.
class WakeUpServer : public QObject
{
    Q_OBJECT
public:
    explicit WakeUpServer(QObject *parent = nullptr);
    ~WakeUpServer() override;

    // Removes first the socket files that servers of ended programs left
    // beside the name (ones nobody answers on). False (with errorString)
    // when it cannot listen or publish; then it does not listen at all.
    bool listen(const QString &path);
    bool isListening() const;
    QString errorString() const { return m_error; }
    QLocalSocket *nextPendingConnection();

signals:
    void newConnection();

private:
    void withdraw();

    QLocalServer *m_server = nullptr;
    QString m_path;
    QString m_error;
    quint64 m_device = 0;
    quint64 m_inode = 0;
};

} // namespace kelto::mainwidget

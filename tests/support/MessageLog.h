#pragma once

// Collects the Qt debug and warning messages (they still reach the test log),
// so a test can check what was logged without depending on the console's text
// encoding.

#include <QString>
#include <QStringList>

namespace kelto::test {

// What was collected since collecting last started.
QStringList &loggedMessages();
// A copy of it, safe while other threads log.
QStringList loggedMessagesSnapshot();
// Starts collecting from scratch; stopMessageLog puts the previous handler back.
void startMessageLog();
void stopMessageLog();

// Collects while it lives.
class MessageLog
{
public:
    MessageLog() { startMessageLog(); }
    ~MessageLog() { stopMessageLog(); }
    MessageLog(const MessageLog &) = delete;
    MessageLog &operator=(const MessageLog &) = delete;

    bool contains(const QString &text) const
    {
        for (const QString &line : loggedMessagesSnapshot()) {
            if (line.contains(text))
                return true;
        }
        return false;
    }
    QStringList all() const { return loggedMessagesSnapshot(); }
};

} // namespace kelto::test

#pragma once

// Collects what the code logs through either route into the log file: Qt's
// messages (debug to fatal) and spdlog's lines (every level). Both still reach
// where they went before, so a test can check what was logged without
// depending on the console's text encoding. Messages may come from any thread.

#include <QString>
#include <QStringList>

namespace kelto::test {

// A copy of what was collected since collecting last started.
QStringList loggedMessages();
void clearLoggedMessages();
// Starts collecting from scratch; stopMessageLog puts the previous Qt handler
// and spdlog default logger back.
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
        for (const QString &line : loggedMessages()) {
            if (line.contains(text))
                return true;
        }
        return false;
    }
    QStringList all() const { return loggedMessages(); }
    // The first line that holds any of texts, empty when none does: a secret
    // check names the line that gave it away.
    QString lineWithAny(const QStringList &texts) const
    {
        for (const QString &line : loggedMessages()) {
            for (const QString &text : texts) {
                if (line.contains(text))
                    return line;
            }
        }
        return QString();
    }
};

} // namespace kelto::test

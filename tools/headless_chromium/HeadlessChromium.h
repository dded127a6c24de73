#pragma once

// One headless Chromium (found on PATH as "chromium") with a fresh profile,
// showing one page, driven through the DevTools protocol on 127.0.0.1. Ended
// by its process id when the object goes. Every wait is bounded.

#include <QImage>
#include <QJsonObject>
#include <QJsonValue>
#include <QProcess>
#include <QSize>
#include <QString>
#include <QTemporaryDir>

#include <memory>

class QWebSocket;

namespace kelto::tools {

class HeadlessChromium
{
public:
    HeadlessChromium();
    ~HeadlessChromium();
    HeadlessChromium(const HeadlessChromium &) = delete;
    HeadlessChromium &operator=(const HeadlessChromium &) = delete;

    // The browser program, or empty when none is installed.
    static QString programPath();

    // Starts the browser on the address with a window of the given size and
    // connects to its page. False, with errorString(), when that fails
    // within timeoutMs.
    bool start(const QString &url, const QSize &windowSize, int timeoutMs = 30000);
    QString errorString() const { return m_error; }

    // Evaluates a script expression in the page; its value (returned by
    // value), or an undefined value on any failure.
    QJsonValue evaluate(const QString &expression, int timeoutMs = 10000);
    // Sets the page's viewport (a phone held upright or sideways).
    bool setViewport(const QSize &size, int timeoutMs = 10000);
    // What the page shows now.
    QImage screenshot(int timeoutMs = 10000);

    void stop();

private:
    // The protocol's answer ({"id", "result"} or {"id", "error"}); empty on a timeout.
    QJsonObject call(const QString &method, const QJsonObject &params, int timeoutMs);

    QTemporaryDir m_profile;
    QProcess m_process;
    std::unique_ptr<QWebSocket> m_socket;
    int m_nextId = 1;
    QString m_error;
};

} // namespace kelto::tools

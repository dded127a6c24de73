/*
 * Runs a chromium process and controls its page over the DevTools protocol, through calls that
 * block until they have an answer or time out. start() goes from the process to the port it writes
 * into its profile, from there to the list of pages, and then to the page's web socket. call()
 * sends one numbered command over that socket and waits for the answer with the same number;
 * evaluating, resizing and taking screenshots are built on it. Waiting runs a nested event loop,
 * so other events of the calling thread are handled meanwhile.
 */
#include "tools/headless_chromium/HeadlessChromium.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QStandardPaths>
#include <QTimer>
#include <QWebSocket>

#include <unistd.h>

namespace kelto::tools {

namespace {

// Runs the event loop until done() holds or the deadline passes.
template <typename Done>
bool waitUntil(Done done, int timeoutMs)
{
    // The condition is polled every 10 ms, so it may depend on things that send no signal, such as
    // a file. The deadline is looked at only after done() has returned false, so a slow condition
    // can overrun it.
    QDeadlineTimer deadline(timeoutMs);
    QEventLoop loop;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, &loop, [&] {
        if (done() || deadline.hasExpired())
            loop.quit();
    });
    tick.start(10);
    if (!done())
        loop.exec();
    // Asked once more to tell success from a timeout. done() can thus run again after it has held
    // and must still hold then.
    return done();
}

} // namespace

HeadlessChromium::HeadlessChromium() = default;

HeadlessChromium::~HeadlessChromium()
{
    stop();
}

QString HeadlessChromium::programPath()
{
    return QStandardPaths::findExecutable(QStringLiteral("chromium"));
}

// Each step needs the result of the one before and gets the full timeoutMs for itself, so the
// whole can take several times that long. On failure m_error says why, and a browser already
// launched runs on until stop() or the destructor.
bool HeadlessChromium::start(const QString &url, const QSize &windowSize, int timeoutMs)
{
    const QString program = programPath();
    if (program.isEmpty()) {
        m_error = QStringLiteral("chromium is not installed (scripts/setup.sh installs it)");
        return false;
    }
    if (!m_profile.isValid()) {
        m_error = QStringLiteral("no profile folder");
        return false;
    }
    // Port 0 lets the browser pick a free port, which is why the port has to be read back from the
    // profile below.
    QStringList args = {QStringLiteral("--headless"),
                        QStringLiteral("--disable-gpu"),
                        QStringLiteral("--disable-quic"),
                        QStringLiteral("--no-first-run"),
                        QStringLiteral("--disable-background-networking"),
                        QStringLiteral("--disable-component-update"),
                        QStringLiteral("--disable-sync"),
                        QStringLiteral("--hide-scrollbars"),
                        QStringLiteral("--user-data-dir=") + m_profile.path(),
                        QStringLiteral("--remote-debugging-address=127.0.0.1"),
                        QStringLiteral("--remote-debugging-port=0"),
                        QStringLiteral("--window-size=%1,%2").arg(windowSize.width()).arg(windowSize.height())};
    // Chromium refuses to run as root inside its own sandbox.
    if (::geteuid() == 0)
        args << QStringLiteral("--no-sandbox");
    args << url;
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.start(program, args);
    if (!m_process.waitForStarted(timeoutMs)) {
        m_error = QStringLiteral("chromium did not start: ") + m_process.errorString();
        return false;
    }
    // The browser writes its DevTools port and path into the profile.
    QFile portFile(m_profile.filePath(QStringLiteral("DevToolsActivePort")));
    int port = 0;
    // The file may not exist yet or still be empty, so it is opened afresh at each poll. An empty
    // first line converts to 0, which keeps the wait going.
    waitUntil([&] {
        if (!portFile.open(QIODevice::ReadOnly))
            return false;
        port = portFile.readLine().trimmed().toInt();
        portFile.close();
        return port > 0;
    }, timeoutMs);
    if (port <= 0) {
        m_error = QStringLiteral("chromium wrote no DevTools port");
        return false;
    }

    QNetworkAccessManager network;
    QString pageSocket;
    // The page may not be listed at once, so the list is fetched again until it is. A reply that
    // fails or is unfinished after 2 seconds parses to an empty array and leads to another try.
    waitUntil([&] {
        QNetworkReply *reply =
            network.get(QNetworkRequest(QUrl(QStringLiteral("http://127.0.0.1:%1/json/list").arg(port))));
        waitUntil([&] { return reply->isFinished(); }, 2000);
        const QJsonArray targets = QJsonDocument::fromJson(reply->readAll()).array();
        reply->deleteLater();
        // The loop does not stop at the first match: with several pages, the last one listed is
        // used.
        for (const QJsonValue &target : targets) {
            if (target[QStringLiteral("type")].toString() == QLatin1String("page"))
                pageSocket = target[QStringLiteral("webSocketDebuggerUrl")].toString();
        }
        return !pageSocket.isEmpty();
    }, timeoutMs);
    if (pageSocket.isEmpty()) {
        m_error = QStringLiteral("chromium shows no page");
        return false;
    }
    m_socket = std::make_unique<QWebSocket>();
    m_socket->open(QUrl(pageSocket));
    if (!waitUntil([&] { return m_socket->state() == QAbstractSocket::ConnectedState; }, timeoutMs)) {
        m_error = QStringLiteral("no DevTools connection: ") + m_socket->errorString();
        return false;
    }
    return true;
}

// Returns the whole answer message, or an empty object without a connection or after a timeout.
// Messages with another number, such as a late answer to a call that timed out, are passed over.
QJsonObject HeadlessChromium::call(const QString &method, const QJsonObject &params, int timeoutMs)
{
    if (!m_socket)
        return {};
    const int id = m_nextId++;
    QJsonObject answer;
    const QMetaObject::Connection connection =
        QObject::connect(m_socket.get(), &QWebSocket::textMessageReceived, [&](const QString &text) {
            const QJsonObject message = QJsonDocument::fromJson(text.toUtf8()).object();
            if (message[QStringLiteral("id")].toInt() == id)
                answer = message;
        });
    m_socket->sendTextMessage(QString::fromUtf8(
        QJsonDocument(QJsonObject{{"id", id}, {"method", method}, {"params", params}}).toJson(QJsonDocument::Compact)));
    waitUntil([&] { return !answer.isEmpty(); }, timeoutMs);
    // The handler refers to local variables, so it must be gone before this function returns.
    QObject::disconnect(connection);
    return answer;
}

QJsonValue HeadlessChromium::evaluate(const QString &expression, int timeoutMs)
{
    const QJsonObject answer =
        call(QStringLiteral("Runtime.evaluate"), {{"expression", expression}, {"returnByValue", true}}, timeoutMs);
    // The value sits two results deep: for 2 + 2 the answer holds {"result": {"result": {"value":
    // 4}}}. A missing level reads as an empty object, so a failed call gives an undefined value.
    return answer[QStringLiteral("result")].toObject()[QStringLiteral("result")].toObject()[QStringLiteral("value")];
}

bool HeadlessChromium::setViewport(const QSize &size, int timeoutMs)
{
    // The orientation follows the size: 800 x 400 is landscape at 90 degrees, while 400 x 800 and
    // a square are portrait at 0.
    const QJsonObject params{{"width", size.width()},
                             {"height", size.height()},
                             {"deviceScaleFactor", 1},
                             {"mobile", true},
                             {"screenOrientation",
                              QJsonObject{{"type", size.width() > size.height() ? "landscapePrimary" : "portraitPrimary"},
                                          {"angle", size.width() > size.height() ? 90 : 0}}}};
    return call(QStringLiteral("Emulation.setDeviceMetricsOverride"), params, timeoutMs)
        .contains(QStringLiteral("result"));
}

QImage HeadlessChromium::screenshot(int timeoutMs)
{
    const QJsonObject answer = call(QStringLiteral("Page.captureScreenshot"), {{"format", "png"}}, timeoutMs);
    const QString data = answer[QStringLiteral("result")].toObject()[QStringLiteral("data")].toString();
    // Without an answer the data is empty, and the image returned is null.
    return QImage::fromData(QByteArray::fromBase64(data.toLatin1()), "PNG");
}

// Can be called repeatedly: a process that is not running is left alone. Otherwise it waits up to
// 5 seconds for a normal end and up to 5 more after the kill.
void HeadlessChromium::stop()
{
    m_socket.reset();
    if (m_process.state() != QProcess::NotRunning) {
        // Asked first, so the browser takes its helper processes down with it.
        m_process.terminate();
        if (!m_process.waitForFinished(5000)) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }
}

} // namespace kelto::tools

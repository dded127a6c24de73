// The browser view and its script bridge, on local pages served from
// 127.0.0.1: page-ready state, messages into the page, the page's
// "requestData" call, new windows, popups and downloads.
#include "CommonWidget/browser/BuildCefConfig.h"
#include "CommonWidget/browser/CCustomCefView.h"
#include "platform/cefview/QCefContext.h"
#include "tests/fixtures/StandInServer.h"
#include "tests/support/MessageLog.h"

#include <QApplication>
#include <QDateTime>
#include <QDesktopServices>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

using kelto::test::ScriptedReply;
using kelto::test::StandInServer;

namespace {

// An upper limit only: the waits end as soon as their condition holds.
constexpr int kPageWaitMs = 60000; // the engine's first start is slow headless

// Echoes every message it receives back through the bridge, so the test
// sees exactly what reached the page.
const QByteArray kPage = R"HTML(<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>bridge</title></head><body>
<script>
function onKELTOLUMRAMessage(msg) { KELTOLUMRABridge.invoke("echo", JSON.stringify(msg)); }
</script>
<a id="dataDownload" href="data:application/octet-stream,abc" download="x.bin">data</a>
<a id="webDownload" href="/file.bin">web</a>
</body></html>
)HTML";

// Greets as "echo2" and not "echo", so one spy can tell which of the two pages is loaded.
const QByteArray kSecondPage = R"HTML(<!DOCTYPE html>
<html><head><meta charset="utf-8"></head><body>
<script>function onKELTOLUMRAMessage(msg) { KELTOLUMRABridge.invoke("echo2", JSON.stringify(msg)); }</script>
second</body></html>
)HTML";

// Every message of the run, collected from initTestCase on.
using kelto::test::clearLoggedMessages;
using kelto::test::loggedMessages;

// Picks the bridge calls of one method, in order of arrival, and parses their first argument. In a
// recorded call, entry 2 is the method name and entry 3 the argument list. A call without
// arguments, or with text that is not a JSON object, still adds an empty object, so the size of
// the result counts calls.
QList<QJsonObject> echoed(const QSignalSpy &spy, const QString &method)
{
    QList<QJsonObject> out;
    for (const QList<QVariant> &call : spy) {
        if (call.at(2).toString() == method)
            out.append(QJsonDocument::fromJson(call.at(3).toList().value(0).toString().toUtf8()).object());
    }
    return out;
}

} // namespace

// Stands in for the system browser.
class UrlCatcher : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    // QDesktopServices calls this by its name, so it must stay a slot called "open".
    void open(const QUrl &url) { opened.append(url); }
};

// Each browser test makes its own view, but the server, the catcher and the message log are
// shared, so a test clears what earlier ones left before it counts.
class TstCCustomCefView : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        kelto::test::startMessageLog();
        QVERIFY(m_server.listen());
        m_server.setReply("GET", "/page.html", ScriptedReply::bytes(kPage, "text/html; charset=utf-8"));
        m_server.setReply("GET", "/second.html", ScriptedReply::bytes(kSecondPage, "text/html; charset=utf-8"));
        m_server.setReply("GET", "/popup.html", ScriptedReply::bytes(kSecondPage, "text/html; charset=utf-8"));
        ScriptedReply file = ScriptedReply::bytes("payload", "application/octet-stream");
        // The attachment header makes the engine treat the link as a download instead of showing
        // the reply as a page.
        file.headers.append(qMakePair(QByteArray("Content-Disposition"), QByteArray("attachment; filename=\"file.bin\"")));
        m_server.setReply("GET", "/file.bin", file);
        // Sends these schemes to the catcher instead of the desktop. "data" is included so that
        // opening a data address would be recorded and fail the download test.
        for (const char *scheme : {"http", "https", "data", "file"})
            QDesktopServices::setUrlHandler(scheme, &m_catcher, "open");
    }

    void configuration()
    {
        // Built by the same function that main() uses to start the engine. The argument list is
        // compared whole, so an added, missing or reordered switch fails.
        const QCefConfig config = buildCefConfig();
        QCOMPARE(config.bridgeObjectName(), QString("KELTOLUMRABridge"));
        QVERIFY(config.userAgent().contains("Chrome/109.0.0.0"));
        QCOMPARE(config.builtinSchemeName(), QString("CefView"));
        QVERIFY(config.windowlessRenderingEnabled());
        QCOMPARE(config.engineArguments(),
                 QStringList({"--disable-gpu", "--disable-gpu-compositing", "--disable-software-rasterizer",
                              "--disable-gpu-shader-disk-cache", "--renderer-process-limit=1"}));
    }

    void bridgeRoundTrip()
    {
        CCustomCefView view(m_server.url("/page.html"), nullptr);
        // The spies are attached before the first wait, so they also record the calls of the first
        // load.
        QSignalSpy invoked(&view, &QCefView::invokeMethod);
        QSignalSpy address(&view, &QCefView::addressChanged);
        view.resize(640, 480);
        view.show();

        // Before the first load completes: warned and dropped.
        clearLoggedMessages();
        // Must be sent before the first wait below: once that has passed, the page is loaded and
        // the message would go through.
        view.sendMessage(QJsonObject{{"type", "early"}});
        QVERIFY(loggedMessages().contains(QStringLiteral("页面未加载完成，丢弃消息")));

        // After the load the page gets the init message, compact, via the bridge.
        QTRY_VERIFY_WITH_TIMEOUT(!echoed(invoked, "echo").isEmpty(), kPageWaitMs);
        QVERIFY(view.isPageLoaded());
        QCOMPARE(echoed(invoked, "echo").first(),
                 (QJsonObject{{"type", "init"}, {"msg", QStringLiteral("页面就绪")}}));

        // The page asks for data and receives the answer.
        const qint64 before = QDateTime::currentMSecsSinceEpoch();
        view.executeJavascript(QCefView::MainFrameID, "KELTOLUMRABridge.invoke('requestData', 1, 'two')", QString());
        // Two echoes are the init message at index 0 and the answer at index 1.
        QTRY_COMPARE_WITH_TIMEOUT(echoed(invoked, "echo").size(), 2, kPageWaitMs);
        const qint64 after = QDateTime::currentMSecsSinceEpoch();
        const QJsonObject answer = echoed(invoked, "echo").at(1);
        QCOMPARE(answer["result"].toString(), QString("success"));
        QVERIFY(answer["msg"].toString().endsWith(QStringLiteral("收到JS请求")));
        QVERIFY(answer["timestamp"].isDouble());
        // A double holds whole numbers exactly up to 2^53, far above today's milliseconds, so the
        // comparison with both clock readings is exact.
        const qint64 ts = qint64(answer["timestamp"].toDouble());
        QVERIFY(ts >= before && ts <= after);
        // The spy also holds the "echo" calls, so the request is found by its method name and not
        // by position.
        const auto requestCall = std::find_if(invoked.begin(), invoked.end(), [](const QList<QVariant> &c) {
            return c.at(2).toString() == "requestData";
        });
        QVERIFY(requestCall != invoked.end());
        QCOMPARE(requestCall->at(3).toList(), (QVariantList{1, "two"}));
        QCOMPARE(requestCall->at(1).toLongLong(), QCefView::MainFrameID);

        // Another method gets no answer; the early message never arrived.
        view.executeJavascript(QCefView::MainFrameID, "KELTOLUMRABridge.invoke('other')", QString());
        // Works as a marker behind 'other': once its answer arrives, an answer to 'other' would
        // have been counted too. The total of three is the init message plus two answers.
        view.executeJavascript(QCefView::MainFrameID, "KELTOLUMRABridge.invoke('requestData')", QString());
        QTRY_COMPARE_WITH_TIMEOUT(echoed(invoked, "echo").size(), 3, kPageWaitMs);
        for (const QJsonObject &m : echoed(invoked, "echo"))
            QVERIFY(m["type"].toString() != "early");
        QVERIFY(!address.isEmpty());
        QCOMPARE(address.last().at(1).toString(), m_server.url("/page.html"));
    }

    void downloadsOnlyOpenWebAddresses()
    {
        CCustomCefView view(m_server.url("/page.html"), nullptr);
        QSignalSpy invoked(&view, &QCefView::invokeMethod);
        view.show();
        QTRY_VERIFY_WITH_TIMEOUT(!echoed(invoked, "echo").isEmpty(), kPageWaitMs);
        // Cleared after the page has loaded, so what follows counts only the two clicks.
        m_catcher.opened.clear();
        clearLoggedMessages();

        view.executeJavascript(QCefView::MainFrameID, "document.getElementById('dataDownload').click()", QString());
        // A refusal opens nothing, so the log line is the only sign that the click was handled.
        // The empty list proves something only after it has appeared.
        QTRY_VERIFY_WITH_TIMEOUT(!loggedMessages().filter("[CCustomCefView] download refused").isEmpty(), kPageWaitMs);
        QVERIFY(m_catcher.opened.isEmpty());

        view.executeJavascript(QCefView::MainFrameID, "document.getElementById('webDownload').click()", QString());
        QTRY_COMPARE_WITH_TIMEOUT(m_catcher.opened.size(), 1, kPageWaitMs);
        QCOMPARE(m_catcher.opened.first(), QUrl(m_server.url("/file.bin")));
        QVERIFY(view.isPageLoaded()); // the page stayed
    }

    void newWindowStaysInViewPopupOpensNothing()
    {
        CCustomCefView view(m_server.url("/page.html"), nullptr);
        QSignalSpy invoked(&view, &QCefView::invokeMethod);
        view.show();
        QTRY_VERIFY_WITH_TIMEOUT(!echoed(invoked, "echo").isEmpty(), kPageWaitMs);
        // Taken after show(), so the view itself is already counted.
        const int topLevels = QApplication::topLevelWidgets().size();

        view.executeJavascript(QCefView::MainFrameID,
                               QString("window.open('%1', '', 'width=200,height=200')").arg(m_server.url("/popup.html")),
                               QString());
        // Asked for after the popup, so that by the time this page greets, the popup request has
        // already been made and the checks below can look for its traces.
        view.executeJavascript(QCefView::MainFrameID,
                               QString("window.open('%1', '_blank')").arg(m_server.url("/second.html")), QString());
        // The new window's page loads in this view and greets through the bridge.
        QTRY_VERIFY_WITH_TIMEOUT(!echoed(invoked, "echo2").isEmpty(), kPageWaitMs);
        // No request shows that the popup's page was never fetched, and the unchanged widget count
        // shows that no extra window was created.
        QCOMPARE(m_server.requestCount("/popup.html"), 0);
        QCOMPARE(QApplication::topLevelWidgets().size(), topLevels);

        // navigate() returns to the remembered address; reload keeps it.
        view.navigate();
        // The first load gave one "echo", navigate() gives the second and reload() the third. The
        // other page says "echo2", so these counts also show that the view is back on page.html.
        QTRY_COMPARE_WITH_TIMEOUT(echoed(invoked, "echo").size(), 2, kPageWaitMs);
        view.reload();
        QTRY_COMPARE_WITH_TIMEOUT(echoed(invoked, "echo").size(), 3, kPageWaitMs);
    }

private:
    StandInServer m_server;
    UrlCatcher m_catcher;
};

// Written out instead of QTEST_MAIN because the engine's context needs the program arguments and
// must exist before the first view. The sharing attribute has to be set before the QApplication is
// constructed.
int main(int argc, char **argv)
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    const QCefConfig config = buildCefConfig();
    // Locals are destroyed in reverse order, so the test goes first, then the context, then the
    // configuration it was given and the application.
    QCefContext context(&app, argc, argv, &config);
    TstCCustomCefView test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_ccustomcefview.moc"

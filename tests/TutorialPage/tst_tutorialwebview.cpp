// A tutorial opened in the browser view, on pages the stand-in serves: the
// bar and the view appear, a second tutorial passes through "about:blank",
// the bar's "initial link" returns to the tutorial's own address after
// following a link, and closing uncovers the page.
#include "TutorialPage/CWebBar.h"
#include "TutorialPage/TutorialPage.h"
#include "core/GlobalI18n.h"
#include "core/HttpApiHelper.h"
#include "CommonWidget/browser/BuildCefConfig.h"
#include "CommonWidget/browser/CCustomCefView.h"
#include "platform/cefview/QCefContext.h"
#include "tests/fixtures/StandInServer.h"
#include "tests/support/TestAppDir.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QtTest>

using kelto::test::ScriptedReply;
using kelto::test::StandInServer;

namespace {
constexpr int kPageWaitMs = 60000; // the engine's first start is slow headless

QByteArray page(const char *name)
{
    return QByteArray("<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>") + name
           + "</title></head><body><a id=\"next\" href=\"/other.html\">next</a></body></html>";
}

QStringList addresses(const QSignalSpy &spy)
{
    QStringList out;
    for (const QList<QVariant> &call : spy)
        out << call.at(1).toString();
    return out;
}
} // namespace

class TestTutorialWebView : public QObject
{
    Q_OBJECT

private slots:
    void tutorialInTheView()
    {
        kelto::test::TestAppDir dir;
        StandInServer server;
        QVERIFY(server.listen());
        for (const char *name : {"one", "two", "other"})
            server.setReply("GET", QStringLiteral("/%1.html").arg(name),
                            ScriptedReply::bytes(page(name), "text/html; charset=utf-8"));
        GlobalI18n::setTranslationBaseUrlForTesting("http://127.0.0.1:9");
        HttpApiHelper::setBaseUrlRedirectsForTesting({{HttpApiHelper::instance()->apiBaseUrl(), "http://127.0.0.1:9"}});

        QWidget window;
        window.resize(1298, 800);
        auto *tutorials = new TutorialPage(&window);
        tutorials->move(88, 48);
        window.show();

        const QString one = server.url("/one.html");
        const QString two = server.url("/two.html");
        tutorials->slotOnTutorialScrollItemClicked(one, "One");
        CCustomCefView *view = tutorials->webView();
        QVERIFY(view);
        QCOMPARE(view->geometry(), QRect(0, 44, 1208, 707));
        QCOMPARE(tutorials->webBar()->geometry(), QRect(0, 0, 1208, 44));
        QVERIFY(view->isVisible() && tutorials->webBar()->isVisible());
        QSignalSpy address(view, &QCefView::addressChanged);
        QTRY_VERIFY_WITH_TIMEOUT(addresses(address).contains(one), kPageWaitMs);

        // A second tutorial: the same view, through the blank page. A loaded
        // engine may drop the blank page before it commits, so the order is
        // read from what the view was sent to, not from what it showed.
        address.clear();
        QSignalSpy requested(view, &QCefView::urlRequested);
        tutorials->slotOnTutorialScrollItemClicked(two, "Two");
        QCOMPARE(tutorials->webView(), view);
        QCOMPARE(requested.count(), 1);
        QCOMPARE(requested.at(0).at(0).toString(), QStringLiteral("about:blank"));
        QTRY_COMPARE_WITH_TIMEOUT(requested.count(), 2, kPageWaitMs);
        QCOMPARE(requested.at(1).at(0).toString(), two);
        QTRY_VERIFY_WITH_TIMEOUT(addresses(address).contains(two), kPageWaitMs);

        // Following a link, then back to the tutorial's own address.
        // The address can change before the page's document is parsed, so the
        // click is tried until the link exists and has been followed.
        QTRY_VERIFY_WITH_TIMEOUT(server.requestCount("/two.html") >= 1, kPageWaitMs);
        // Once a second at most: the engine throttles a flood of navigations.
        const QString other = server.url("/other.html");
        QElapsedTimer sinceClick;
        QVERIFY(QTest::qWaitFor([&] {
            if (addresses(address).contains(other))
                return true;
            if (!sinceClick.isValid() || sinceClick.elapsed() > 1000) {
                sinceClick.start();
                view->executeJavascript(QCefView::MainFrameID,
                                        "var next = document.getElementById('next'); if (next) next.click();",
                                        QString());
            }
            return false;
        }, kPageWaitMs));
        address.clear();
        tutorials->slotOnWebBarClicked(CWebBar::InitialLink);
        QTRY_VERIFY_WITH_TIMEOUT(addresses(address).contains(two), kPageWaitMs);

        // Reload asks the stand-in again; closing uncovers the page.
        const int before = server.requestCount("/two.html");
        tutorials->slotOnWebBarClicked(CWebBar::Reload);
        QTRY_VERIFY_WITH_TIMEOUT(server.requestCount("/two.html") > before, kPageWaitMs);
        tutorials->slotOnWebBarClicked(CWebBar::CloseView);
        QVERIFY(view->isHidden());
        QVERIFY(tutorials->webBar()->isHidden());
        HttpApiHelper::setBaseUrlRedirectsForTesting({});
    }
};

int main(int argc, char **argv)
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    const QCefConfig config = buildCefConfig();
    QCefContext context(&app, argc, argv, &config);
    TestTutorialWebView test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_tutorialwebview.moc"

// WeChat's QR-code login in the real browser view, against a stand-in login
// page on loopback that redirects like the real one: only the redirect to
// the configured address with this attempt's state signs in.
#include "tests/HomePage/AccountTestEnv.h"

#include "HomePage/UserWidget/CCheckBoxTextWidget.h"
#include "HomePage/UserWidget/CLoginPopupWindowCN.h"
#include "CommonWidget/browser/BuildCefConfig.h"
#include "platform/cefview/QCefContext.h"

#include <QLabel>
#include <QPointer>
#include <QSignalSpy>
#include <QToolButton>
#include <QUrlQuery>

using kelto::test::RecordedRequest;
using kelto::test::ScriptedReply;
using kelto::test::StandInServer;

namespace {
constexpr int kPageWaitMs = 60000; // the engine's first start is slow headless
const QString kQrPath = "/connect/qrconnect";
const QString kWxLoginPath = "/mobile/v1/userLogin/wechatLoginByPcLumra";
const QByteArray kPage = "<!DOCTYPE html><html><body>stand-in</body></html>";
} // namespace

class TestWeChatLogin : public QObject
{
    Q_OBJECT

private:
    // The stand-in QR page: it "scans" at once and redirects to where
    // m_redirectTo says, with the code and the state it was given (or the
    // state m_stateOverride names).
    void serveLoginPage(StandInServer &page)
    {
        page.setFallbackHandler([this, &page](const RecordedRequest &request) {
            if (request.path == kQrPath) {
                const QString state = m_stateOverride.isNull()
                                          ? request.query.queryItemValue("state", QUrl::FullyDecoded)
                                          : m_stateOverride;
                QUrl target(page.url(m_redirectTo));
                QUrlQuery query;
                query.addQueryItem("code", kelto::test::kMakerWxCode);
                query.addQueryItem("state", state);
                target.setQuery(query);
                ScriptedReply reply;
                reply.status = 302;
                reply.headers = {{"Location", target.toEncoded()}, {"Content-Length", "0"}};
                return reply;
            }
            return ScriptedReply::bytes(kPage, "text/html; charset=utf-8");
        });
    }

    struct Setup
    {
        AccountTestEnv env;
        StandInServer page;
        QWidget main;
        QPointer<CLoginPopupWindowCN> popup;
    };

    void start(Setup &s)
    {
        QVERIFY(s.page.listen());
        serveLoginPage(s.page);
        ConfigManager *config = ConfigManager::instance();
        config->setValue(kelto::settings::kAppSettingInfo, "WeChat/authorizePage", s.page.baseUrl());
        config->setValue(kelto::settings::kAppSettingInfo, "WeChat/appId", "wx-app");
        config->setValue(kelto::settings::kAppSettingInfo, "WeChat/redirectUri", s.page.url("/wechat/callback"));
        s.main.resize(1298, 800);
        s.popup = new CLoginPopupWindowCN(&s.main);
        QTest::mousePress(s.popup->consentBox()->boxLabel(), Qt::LeftButton);
        s.popup->weChatButton()->click();
        QVERIFY(s.popup->webWindow());
        QVERIFY(s.popup->webWindow()->isVisible());
    }

private slots:
    void redirectSignsIn()
    {
        m_redirectTo = "/wechat/callback";
        m_stateOverride = QString();
        Setup s;
        start(s);
        QPointer<QMainWindow> window = s.popup->webWindow();
        QTRY_VERIFY_WITH_TIMEOUT(s.popup.isNull(), kPageWaitMs);
        QTRY_VERIFY(window.isNull()); // its browser goes with the popup
        QCOMPARE(s.env.stored(kelto::account::kTokenKey), QString(kelto::test::kMakerToken));
        const RecordedRequest qr = s.page.requestsTo(kQrPath).value(0);
        QCOMPARE(qr.query.queryItemValue("redirect_uri", QUrl::FullyDecoded), s.page.url("/wechat/callback"));
        const QString state = qr.query.queryItemValue("state");
        QVERIFY(state.size() >= 32);
        QCOMPARE(s.env.server.requestCount(kWxLoginPath), 1);
        s.env.verifyNoSecretLogged({kelto::test::kMakerWxCode, kelto::test::kMakerToken, state});
    }

    // A redirect elsewhere, or one with a state other than this attempt's,
    // leaves the window open and sends nothing; a second press shows a fresh
    // page with a new state in the same window.
    void foreignRedirectsAreIgnored_data()
    {
        QTest::addColumn<QString>("redirectTo");
        QTest::addColumn<QString>("state");
        QTest::newRow("wrong path") << "/elsewhere" << QString();
        QTest::newRow("wrong state") << "/wechat/callback" << "keltologin";
        QTest::newRow("missing state") << "/wechat/callback" << "";
    }
    void foreignRedirectsAreIgnored()
    {
        QFETCH(QString, redirectTo);
        QFETCH(QString, state);
        m_redirectTo = redirectTo;
        m_stateOverride = state;
        Setup s;
        start(s);
        QSignalSpy addresses(s.popup->webView(), &QCefView::addressChanged);
        QTRY_VERIFY_WITH_TIMEOUT(s.page.requestCount(redirectTo) >= 1, kPageWaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(!addresses.isEmpty(), kPageWaitMs);
        QCoreApplication::processEvents();
        QCOMPARE(s.env.server.requestCount(kWxLoginPath), 0);
        QVERIFY(s.popup);
        QVERIFY(s.popup->webWindow()->isVisible());

        QMainWindow *window = s.popup->webWindow();
        window->hide();
        s.popup->weChatButton()->click();
        QCOMPARE(s.popup->webWindow(), window);
        QVERIFY(window->isVisible());
        QTRY_COMPARE_WITH_TIMEOUT(s.page.requestCount(kQrPath), 2, kPageWaitMs);
        const QList<RecordedRequest> pages = s.page.requestsTo(kQrPath);
        QVERIFY(pages.at(0).query.queryItemValue("state") != pages.at(1).query.queryItemValue("state"));
    }

private:
    QString m_redirectTo;
    QString m_stateOverride;
};

int main(int argc, char **argv)
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    const QCefConfig config = buildCefConfig();
    QCefContext context(&app, argc, argv, &config);
    TestWeChatLogin test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_wechatlogin.moc"

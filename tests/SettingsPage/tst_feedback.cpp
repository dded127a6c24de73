// The feedback form against the stand-in: the record it posts with none to
// three screenshots (uploaded in the order they were added, one token
// each), what it ignores, and an invalid sign-in token.
#include "SettingsPage/CFeedbackWidget.h"
#include "CommonWidget/CAddImageButton.h"
#include "CommonWidget/CCommonPopupWindow.h"
#include "CommonWidget/CContactInputWidget.h"
#include "CommonWidget/CProblemOptionButton.h"
#include "CommonWidget/CTextInputWidget.h"
#include "common/QiniuEndpoints.h"
#include "core/ConfigManager.h"
#include "core/HttpApiHelper.h"
#include "core/SettingsNames.h"
#include "tests/CommonWidget/WidgetTestEnv.h"
#include "tests/fixtures/StandInServer.h"
#include "tests/support/MessageLog.h"
#include "tests/support/SettingsFiles.h"
#include "tests/support/TestFiles.h"

#include <kelto/BuildSettings.h>

#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTextEdit>
#include <QtTest>

using kelto::test::ScriptedReply;
using kelto::test::StandInServer;

namespace {
// Both paths serve twice: as the route a reply is scripted for and as the key by which the tests
// count or read back the requests that arrived.
const QString kTokenPath = QStringLiteral("/console/v1/utils/getQiNiuToken");
const QString kFeedbackPath = QStringLiteral("/mobile/v1/guestbook/saveGuestbookByApp");
// An upload token of the form the storage kit reads: access key, signature,
// url-safe base64 of the policy.
const QString kUploadToken =
    QStringLiteral("AKtest:c2lnbmF0dXJl:")
    + QString::fromLatin1(QByteArray(R"({"scope":"feedback-shots","deadline":1900000000})")
                              .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));

// The status goes into the JSON body, and content holds the upload token whatever the status, so
// tokenReply(401) differs from tokenReply(200) in that one number.
QByteArray tokenReply(int status)
{
    return QJsonDocument(QJsonObject{{"status", status}, {"message", "ok"}, {"content", kUploadToken}}).toJson();
}
} // namespace

// Drives a real CFeedbackWidget through its public slots while one local server plays the API, the
// region query and the upload host. init() scripts the successful path; a test that needs a
// failure replaces the token reply before it submits.
class TestFeedback : public QObject
{
    Q_OBJECT

    std::unique_ptr<kelto::test::WidgetTestEnv> m_env;
    // New for each test, so request counts start at zero and a scripted reply cannot leak into the
    // next test.
    std::unique_ptr<StandInServer> m_server;
    QStringList m_images;

    // Takes the last post to the feedback path. With no post, or a body that is not a JSON object,
    // the result is an empty object, so a missing record shows up as empty values in the
    // comparisons.
    QJsonObject postedRecord() const
    {
        const auto posts = m_server->requestsTo(kFeedbackPath);
        return posts.isEmpty() ? QJsonObject() : QJsonDocument::fromJson(posts.last().body).object();
    }

private slots:
    // The order matters: the environment and a reset configuration come first, then the settings
    // file is registered before values are written to it, and the server listens before its
    // address and port are handed to the redirect and the upload endpoints.
    void init()
    {
        m_env = std::make_unique<kelto::test::WidgetTestEnv>(0);
        ConfigManager::instance()->resetForTesting();
        kelto::test::registerSettingsFiles({kelto::settings::kUserInfo});
        // The token makes the user signed in and is one of the strings searched for in the log;
        // the name is expected back in the record's name field.
        ConfigManager::instance()->setValue(kelto::settings::kUserInfo, "Info/token", "fixture-token");
        ConfigManager::instance()->setValue(kelto::settings::kUserInfo, "Info/name", "Pilot");
        m_server = std::make_unique<StandInServer>();
        QVERIFY(m_server->listen());
        // Requests meant for the configured API base address go to the local server, so the paths
        // above can be scripted without changing the client.
        HttpApiHelper::setBaseUrlRedirectsForTesting({{HttpApiHelper::instance()->apiBaseUrl(), m_server->baseUrl()}});
        kelto::utils::QiniuEndpoints endpoints;
        endpoints.regionQueryUrl = m_server->url("/v4/query");
        endpoints.uploadScheme = QStringLiteral("http");
        endpoints.fallbackUploadHost = QStringLiteral("127.0.0.1:%1").arg(m_server->port());
        endpoints.totalTimeoutMs = 10000;
        QVERIFY(kelto::utils::testing::setQiniuEndpoints(endpoints));
        // The region query names the same server as the upload host, over plain http, so the
        // picture uploads arrive as POST requests to "/" beside the API calls.
        m_server->setReply("GET", "/v4/query",
                           ScriptedReply::json(QStringLiteral(R"({"hosts":[{"up":{"domains":["127.0.0.1:%1"]}}]})")
                                                   .arg(m_server->port()).toUtf8()));
        m_server->setReply("GET", kTokenPath, ScriptedReply::json(tokenReply(200)));
        m_server->setReply("POST", kFeedbackPath, ScriptedReply::json(R"({"status":200})"));
        // The replies are handed out in turn, so the number in a key tells which upload it
        // answered: the second upload gets stored/2.png, whichever picture it carried.
        m_server->setReplySequence("POST", "/",
                                   {ScriptedReply::json(R"({"key":"stored/1.png"})"),
                                    ScriptedReply::json(R"({"key":"stored/2.png"})"),
                                    ScriptedReply::json(R"({"key":"stored/3.png"})")});
        m_images.clear();
        // Four pictures, one more than the form takes. The size and the red value change with i
        // (shot2 is made with 10, 8 and red 20), so the bytes differ and an upload can be matched
        // to its file.
        for (int i = 0; i < 4; ++i) {
            const QString path = m_env->appDir().filePath(QStringLiteral("shot%1.png").arg(i));
            kelto::test::writeFile(path, kelto::test::pngBytes(8 + i, 8, QColor(10 * i, 0, 0)));
            m_images << path;
        }
    }

    // The endpoints and redirects are process-wide, so they are put back before the server they
    // point to goes away. The environment goes last, after the configuration has been reset.
    void cleanup()
    {
        kelto::utils::testing::resetQiniuEndpoints();
        HttpApiHelper::setBaseUrlRedirectsForTesting({});
        m_server.reset();
        ConfigManager::instance()->resetForTesting();
        m_env.reset();
    }

    // The record carries the type, the stored name, the text and contact as
    // typed, and one address per screenshot in the order of adding.
    void submitsWithScreenshots_data()
    {
        QTest::addColumn<int>("count");
        QTest::newRow("none") << 0;
        QTest::newRow("one") << 1;
        QTest::newRow("three") << 3;
    }
    // Proves the order in two steps: the upload bodies must match the files in the order of
    // adding, and the numbered keys must appear in the same order in the record.
    void submitsWithScreenshots()
    {
        QFETCH(int, count);
        // Stands before the form, so that messages written while it is built, submitted and
        // uploading come under the search at the end.
        kelto::test::MessageLog log;
        CFeedbackWidget form;
        QSignalSpy closed(&form, &CFeedbackWidget::signalClose);
        // Option 4 is the one whose translated text is expected as the record's title below.
        QTest::mousePress(form.problemOptions().at(4), Qt::LeftButton);
        // The blanks around the text and before the address are deliberate: the record must hold
        // them untrimmed.
        form.textInput()->editor()->setPlainText(QStringLiteral("  the wheel rattles  "));
        form.contactInput()->lineEdit()->setText(QStringLiteral(" me@example.com"));
        for (int i = 0; i < count; ++i)
            form.addImage(m_images.at(i));
        form.slotOnSubmit();
        // wait() counts signals that arrive after it is called, so the form has to close from the
        // event loop, even with no screenshots. The record is read afterwards.
        QVERIFY(closed.wait(20000));
        QCOMPARE(m_server->requestCount(kTokenPath), count);

        const QJsonObject record = postedRecord();
        QCOMPARE(record.value("title").toString(), GlobalI18n::instance()->tr("KeltoLumra_FeedbackWidget_Item_SuggestSoftware"));
        QCOMPARE(record.value("name").toString(), QStringLiteral("Pilot"));
        QCOMPARE(record.value("content").toString(), QStringLiteral("  the wheel rattles  "));
        QCOMPARE(record.value("email").toString(), QStringLiteral(" me@example.com"));
        const QString cdn = QString::fromUtf8(kelto::build::kImageCdnBaseUrl);
        // Runs to 3 whatever the count. With one screenshot, imgUrl1 must be the address ending in
        // stored/1.png, while imgUrl2 and imgUrl3 must be absent, not merely empty.
        for (int i = 1; i <= 3; ++i) {
            const QString key = QStringLiteral("imgUrl%1").arg(i);
            if (i <= count)
                QCOMPARE(record.value(key).toString(), cdn + QStringLiteral("stored/%1.png").arg(i));
            else
                QVERIFY(!record.contains(key));
        }
        // The size is compared first because a failed QCOMPARE leaves the function, which keeps
        // uploads.at(i) in range. The body is searched, not compared whole, as the upload may wrap
        // the file in other data.
        const auto uploads = m_server->requestsTo("/");
        QCOMPARE(uploads.size(), count);
        for (int i = 0; i < count; ++i)
            QVERIFY(uploads.at(i).body.contains(kelto::test::readAll(m_images.at(i))));
        // What the user wrote and the tokens go to the maker only.
        const QString leak = log.lineWithAny({"wheel rattles", "me@example.com", "fixture-token", kUploadToken});
        QVERIFY2(leak.isEmpty(), qPrintable(leak));
    }

    // An empty text sends nothing, whatever else is filled in; a fourth
    // screenshot is not taken; exactly one type is checked at a time.
    void whatTheFormIgnores()
    {
        CFeedbackWidget form;
        // Offers four pictures; the last must be dropped without disturbing the three already
        // taken.
        for (const QString &image : qAsConst(m_images))
            form.addImage(image);
        QCOMPARE(form.imageCount(), 3);
        QCOMPARE(form.addImageButton()->x(), 316);
        form.contactInput()->lineEdit()->setText("me");
        // Three pictures and a contact are present, so the empty text alone stops the submit.
        // isSubmitted() must stay false.
        form.slotOnSubmit();
        QVERIFY(!form.isSubmitted());
        QCOMPARE(m_server->requests().size(), 0);

        form.textInput()->editor()->setPlainText("text");
        QTest::mousePress(form.problemOptions().at(2), Qt::LeftButton);
        int checked = 0;
        for (CProblemOptionButton *option : form.problemOptions())
            checked += option->isChecked() ? 1 : 0;
        QCOMPARE(checked, 1);
        QVERIFY(form.problemOptions().at(2)->isChecked());
        QCOMPARE(form.textInput()->getText(), QStringLiteral("text"));
        // "text" has four characters, hence 4 of 400; the rest of the label is left open.
        QVERIFY(form.countLabel()->text().startsWith("(4/400"));
    }

    // A file that is no picture still counts and is sent.
    void notAPictureIsStillSent()
    {
        // The name ends in .png but the content is text, so the test shows that the content does
        // not decide whether the file is uploaded.
        const QString text = m_env->appDir().filePath("notes.png");
        kelto::test::writeFile(text, "plain words");
        CFeedbackWidget form;
        QSignalSpy closed(&form, &CFeedbackWidget::signalClose);
        form.addImage(text);
        form.textInput()->editor()->setPlainText("see attachment");
        form.slotOnSubmit();
        QVERIFY(closed.wait(20000));
        QVERIFY(postedRecord().contains("imgUrl1"));
        QVERIFY(m_server->requestsTo("/").first().body.contains("plain words"));
    }

    // An invalid sign-in token: one token-invalid popup, the form stays
    // open and disabled, nothing is posted.
    void invalidTokenKeepsTheFormOpen()
    {
        // Replaces the good reply from init(). The refusal is in the JSON status, so the client
        // has to read the body to notice it.
        m_server->setReply("GET", kTokenPath, ScriptedReply::json(tokenReply(401)));
        QWidget window;
        // Created on the heap because the window owns and deletes it; the window is also where the
        // popup is looked up.
        auto *form = new CFeedbackWidget(&window);
        QSignalSpy closed(form, &CFeedbackWidget::signalClose);
        QSignalSpy replies(HttpApiHelper::instance(), &HttpApiHelper::signalGetQiniuyunImageToken2Reply);
        form->addImage(m_images.at(0));
        form->addImage(m_images.at(1));
        form->textInput()->editor()->setPlainText("text");
        form->slotOnSubmit();
        // Two pictures lead to two token replies. Waiting for both gives the second one its chance
        // to open another popup, which the count of one then rules out.
        QTRY_COMPARE_WITH_TIMEOUT(replies.size(), 2, 10000);
        QCOMPARE(window.findChildren<CCommonPopupWindow *>().size(), 1);
        QCOMPARE(window.findChild<CCommonPopupWindow *>()->type(), 7);
        QVERIFY(closed.isEmpty());
        QVERIFY(form->isSubmitted());
        QCOMPARE(m_server->requestCount(kFeedbackPath), 0);
    }

    // No token reply (the service is down) closes the form.
    void failedTokenClosesTheForm()
    {
        // Here the token request itself fails, unlike the 401 case above, where a readable answer
        // refuses the token: that one leaves the form open, this one closes it.
        m_server->setReply("GET", kTokenPath, ScriptedReply::notFound());
        CFeedbackWidget form;
        QSignalSpy closed(&form, &CFeedbackWidget::signalClose);
        form.addImage(m_images.at(0));
        form.textInput()->editor()->setPlainText("text");
        form.slotOnSubmit();
        QVERIFY(closed.wait(10000));
        QCOMPARE(m_server->requestCount(kFeedbackPath), 0);
    }
};

QTEST_MAIN(TestFeedback)
#include "tst_feedback.moc"

// The user card: its face follows the stored token, the account
// transitions (log out, invalid token, a device plug-in's 1002), the one
// sign-in popup, and the nickname and avatar changes against the stand-in.
#include "tests/HomePage/AccountTestEnv.h"

#include "CommonWidget/CCommonPopupWindow.h"
#include "CommonWidget/CNameInputWidget.h"
#include "HomePage/UserWidget/CUserAvatarWidget.h"
#include "HomePage/UserWidget/CUserWidget.h"
#include "common/QiniuEndpoints.h"
#include "core/SignalRelay.h"

#include <kelto/BuildSettings.h>

#include <QBuffer>
#include <QImage>
#include <QThread>

#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QStackedWidget>

using namespace kelto::account;
using kelto::test::ScriptedReply;

namespace {
const QString kEditPath = "/mobile/v1/users/edite";

// The filter by type lets a test count one kind of popup while others may be open over the same
// main widget, such as the nickname and token-invalid ones.
QList<CCommonPopupWindow *> popupsOfType(QWidget *main, int type)
{
    QList<CCommonPopupWindow *> out;
    for (CCommonPopupWindow *popup : openPopups<CCommonPopupWindow>(main)) {
        if (popup->type() == type)
            out.append(popup);
    }
    return out;
}

// Nothing resets this counter, and avatarChangeStops expects exactly 1, so a further test that
// uses chooseNothing has to reset it or compare against an earlier value.
int g_chooserCalls = 0;
// An empty path is what the user card gets when the file dialog is cancelled.
QString chooseNothing(QWidget *)
{
    ++g_chooserCalls;
    return QString();
}

// The cloud storage's stand-in runs on a thread of its own: the upload
// blocks the GUI thread until it ends, so a stand-in there could not answer.
class StorageStandIn
{
public:
    StorageStandIn()
    {
        // The thread has to run before the first onThread call, because that call waits for the
        // thread's event loop to pick the work up.
        m_thread.start();
        // Without this move the context would still live on the GUI thread, and the blocking call
        // below would wait for the very thread that makes it.
        m_context.moveToThread(&m_thread);
        // The server is created inside the work so that the Qt objects it makes belong to the
        // storage thread and are served by its event loop.
        onThread([this] {
            m_server = new kelto::test::StandInServer;
            if (!m_server->listen())
                return;
            // The key in this answer differs from whatever key the client proposed, which lets
            // avatarChangeCompletes prove that the public address is built from the storage's
            // reply.
            m_server->setReply("POST", "/", ScriptedReply::json(R"({"hash":"Fh","key":"avatars/stored.png"})"));
        });
        kelto::utils::QiniuEndpoints endpoints;
        endpoints.regionQueryUrl = QStringLiteral("http://127.0.0.1:%1/v4/query").arg(m_port());
        endpoints.uploadScheme = QStringLiteral("http");
        endpoints.fallbackUploadHost = QStringLiteral("127.0.0.1:%1").arg(m_port());
        m_endpointsSet = kelto::utils::testing::setQiniuEndpoints(endpoints);
    }
    // The order matters: the server is deleted on its own thread while the event loop still runs,
    // because after quit() a blocking call would never be answered. Once wait() returns, the
    // context and the thread object can be destroyed from the GUI thread.
    ~StorageStandIn()
    {
        kelto::utils::testing::resetQiniuEndpoints();
        onThread([this] { delete m_server; });
        m_thread.quit();
        m_thread.wait();
    }
    bool ready() const { return m_endpointsSet; }
    // The list is copied on the storage thread, so it is not read while that thread may be adding
    // a request to it.
    QList<kelto::test::RecordedRequest> uploads()
    {
        QList<kelto::test::RecordedRequest> out;
        onThread([&] { out = m_server->requestsTo("/"); });
        return out;
    }

private:
    // Runs the work on the storage thread and returns only when it has finished, which is why
    // callers may capture locals by reference. Calling it from the storage thread itself would
    // deadlock.
    void onThread(const std::function<void()> &work)
    {
        QMetaObject::invokeMethod(&m_context, work, Qt::BlockingQueuedConnection);
    }
    quint16 m_port()
    {
        quint16 port = 0;
        onThread([&] { port = m_server->port(); });
        return port;
    }

    QThread m_thread;
    QObject m_context;
    // Created and deleted on the storage thread, and touched only through onThread in between.
    kelto::test::StandInServer *m_server = nullptr;
    bool m_endpointsSet = false;
};
} // namespace

class TestUserWidget : public QObject
{
    Q_OBJECT

private slots:
    void commonMessages_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<bool>("logsOut");
        QTest::newRow("log out and sign in") << 1002 << true;
        QTest::newRow("tutorial page") << 1001 << false;
        QTest::newRow("unknown") << 7 << false;
    }
    void commonMessages()
    {
        QFETCH(int, code);
        QFETCH(bool, logsOut);
        AccountTestEnv env;
        // The record is written before the card is built, since the card picks its face from the
        // stored token in its constructor.
        env.store(kTokenKey, "secret");
        env.store(kNameKey, "Pilot");
        QWidget main;
        auto *widget = new CUserWidget(&main);
        QCOMPARE(widget->stack()->currentIndex(), int(CUserWidget::LoggedInFace));
        // Created after the card, because building one with a stored token already emits this
        // signal once and would spoil the count.
        QSignalSpy updated(SignalRelay::instance(), &SignalRelay::signalUpdateUserInfo);
        // The login popup opens from this signal: the old sign-in must be
        // gone by then, or the popup would open over a still signed-in user.
        QStringList tokenAtLogin;
        const QMetaObject::Connection probe =
            connect(SignalRelay::instance(), &SignalRelay::signalLoginAccount, this,
                    [&] { tokenAtLogin << env.stored(kTokenKey); });

        emit SignalRelay::instance()->signalSendCommonMsg(code);
        // The lambda holds references to locals of this call, but its context is the test object,
        // which lives on. Left connected, it would write to dead variables when the next data row
        // emits the signal.
        disconnect(probe);

        QCOMPARE(env.stored(kTokenKey).isEmpty(), logsOut);
        QCOMPARE(env.stored(kNameKey), QString("Pilot"));
        QCOMPARE(updated.size(), logsOut ? 1 : 0);
        // This checks count and order together: code 1002 must give a list with one empty string,
        // meaning one login request with the token already gone, while 1001 and 7 must give an
        // empty list.
        QCOMPARE(tokenAtLogin, logsOut ? QStringList{QString()} : QStringList());
        QCOMPARE(widget->stack()->currentIndex(), int(logsOut ? CUserWidget::NotLoggedInFace : CUserWidget::LoggedInFace));
        QCOMPARE(widget->loginPopup() != nullptr, logsOut);
    }

    // A stored token alone signs in at start, without asking the server;
    // a log-out keeps the rest of the record for the next login.
    void startWithStoredToken()
    {
        AccountTestEnv env;
        env.store(kTokenKey, "stored-token");
        // Here the spy comes before the card, since the signal under test is emitted during
        // construction.
        QSignalSpy updated(SignalRelay::instance(), &SignalRelay::signalUpdateUserInfo);
        QWidget main;
        auto *widget = new CUserWidget(&main);
        QCOMPARE(updated.size(), 1);
        QCOMPARE(widget->stack()->currentIndex(), int(CUserWidget::LoggedInFace));
        QCOMPARE(widget->loggedInCard()->nameInput()->getName(), QString());
        QVERIFY(widget->loggedInCard()->joinLabel()->text().startsWith(' '));
        // Gives a request that was only queued the chance to go out before the count of zero is
        // checked.
        QCoreApplication::processEvents();
        QCOMPARE(env.server.requests().size(), 0);

        env.store(kNameKey, "Pilot");
        emit SignalRelay::instance()->signalLoggedOut();
        QCOMPARE(widget->stack()->currentIndex(), int(CUserWidget::NotLoggedInFace));
        QCOMPARE(env.stored(kNameKey), QString("Pilot"));
        // A second card reads the settings afresh, so its face shows that the log-out reached the
        // stored record and not just the first card.
        auto *again = new CUserWidget(&main);
        QCOMPARE(again->stack()->currentIndex(), int(CUserWidget::NotLoggedInFace));
        env.verifyNoSecretLogged({"stored-token"});
    }

    // However many requests ask for it, one sign-in popup is open.
    void oneLoginPopupAtATime()
    {
        AccountTestEnv env;
        QWidget main;
        auto *widget = new CUserWidget(&main);
        emit SignalRelay::instance()->signalLoginAccount();
        QWidget *first = widget->loginPopup();
        QVERIFY(first);
        emit SignalRelay::instance()->signalSwitchAccount();
        emit SignalRelay::instance()->signalLoginAccount();
        QCOMPARE(widget->loginPopup(), first);
        int popups = 0;
        // Comparing pointers alone would miss a stray second popup that the card no longer refers
        // to, so the children of the same class are counted as well.
        for (QWidget *child : main.findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
            popups += child->metaObject() == first->metaObject() ? 1 : 0;
        QCOMPARE(popups, 1);
        QCOMPARE(first->geometry(), QRect(2, 2, 1294, 796));
    }

    // 401 answers open one token-invalid popup; closing it logs out and
    // asks for a login.
    void tokenInvalidOnce()
    {
        AccountTestEnv env;
        env.store(kTokenKey, "stale-token");
        env.store(kNameKey, "Old");
        QWidget main;
        auto *widget = new CUserWidget(&main);
        QSignalSpy login(SignalRelay::instance(), &SignalRelay::signalLoginAccount);
        CLoggedInWidget *card = widget->loggedInCard();
        card->slotOnEditNameClicked(true);
        card->nameInput()->lineEdit()->setText("New");
        // Passing true starts the edit and false ends it, which sends the typed name with the
        // stale token.
        card->slotOnEditNameClicked(false);
        QTRY_COMPARE_WITH_TIMEOUT(popupsOfType(&main, kTokenInvalidPopup).size(), 1, 10000);
        QCOMPARE(card->nameInput()->getName(), QString("Old")); // restored from the file
        QCOMPARE(env.stored(kTokenKey), QString("stale-token")); // not before the popup closes
        showTokenInvalidPopup(widget);
        showTokenInvalidPopup(widget);
        QCOMPARE(popupsOfType(&main, kTokenInvalidPopup).size(), 1);

        // Closing runs the log-out and the login request within this call, so the checks below
        // need no waiting. One login signal is expected although the popup was asked for three
        // times.
        popupsOfType(&main, kTokenInvalidPopup).first()->slotOnClose();
        QVERIFY(env.stored(kTokenKey).isEmpty());
        QCOMPARE(login.size(), 1);
        QVERIFY(widget->loginPopup());
        QCOMPARE(widget->stack()->currentIndex(), int(CUserWidget::NotLoggedInFace));
        env.verifyNoSecretLogged({"stale-token"});
    }

    // An emptied field sends the previous name; success stores it, a refusal
    // restores the stored one and says so.
    void nicknameChange_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("sent");
        QTest::newRow("new name") << "Ace" << true << "Ace";
        QTest::newRow("emptied field") << "" << true << "Pilot";
        QTest::newRow("refused") << "Ace" << false << "Ace";
    }
    void nicknameChange()
    {
        QFETCH(QString, typed);
        QFETCH(bool, accepted);
        QFETCH(QString, sent);
        AccountTestEnv env;
        env.store(kTokenKey, kelto::test::kMakerToken);
        env.store(kNameKey, "Pilot");
        if (!accepted)
            env.server.setReply("POST", kEditPath, ScriptedReply::json(R"({"status":400,"message":"no","content":null})"));
        QWidget main;
        auto *widget = new CUserWidget(&main);
        CLoggedInWidget *card = widget->loggedInCard();
        card->slotOnEditNameClicked(true);
        card->nameInput()->lineEdit()->setText(typed);
        // The spy must exist before the edit ends. When wait() returns, the slots directly
        // connected to the signal have run too, so the stored name and the popups can be checked
        // at once.
        QSignalSpy replied(HttpApiHelper::instance(), &HttpApiHelper::signalPostUserNickName);
        card->slotOnEditNameClicked(false);
        QVERIFY(replied.wait(10000));
        // If no request arrived, value(0) yields an empty one and the comparison fails instead of
        // the test crashing.
        const kelto::test::RecordedRequest request = env.server.requestsTo(kEditPath).value(0);
        QCOMPARE(QJsonDocument::fromJson(request.body).object().value("nickname").toString(), sent);
        QCOMPARE(request.header("Authorization"), QByteArray(kelto::test::kMakerToken));
        if (accepted) {
            QCOMPARE(env.stored(kNameKey), sent);
            QCOMPARE(popupsOfType(&main, kNicknameFailedPopup).size(), 0);
        } else {
            QCOMPARE(popupsOfType(&main, kNicknameFailedPopup).size(), 1);
            QCOMPARE(env.stored(kNameKey), QString("Pilot"));
            QCOMPARE(card->nameInput()->getName(), QString("Pilot"));
        }
    }

    // Cancelling the dialog or the cropper sends nothing; failed steps show
    // the avatar popup and keep the old picture.
    void avatarChangeStops()
    {
        AccountTestEnv env;
        env.store(kTokenKey, kelto::test::kMakerToken);
        QWidget main;
        auto *widget = new CUserWidget(&main);
        CUserWidget::setImageChooserForTesting(chooseNothing);
        emit widget->loggedInCard()->signalUpdateAvatar();
        // The chooser is static and would otherwise stay replaced for later tests.
        CUserWidget::setImageChooserForTesting(nullptr);
        QCOMPARE(g_chooserCalls, 1);
        widget->slotOnImageCropperPopupWindowClose(QString());
        QCoreApplication::processEvents();
        QCOMPARE(env.server.requests().size(), 0);

        // The upload token is refused: the avatar popup, nothing uploaded.
        env.server.setReply("GET", "/console/v1/utils/getQiNiuToken",
                            ScriptedReply::json(R"({"status":500,"message":"x","content":null})"));
        widget->slotOnImageCropperPopupWindowClose(env.app->filePath("cropped.png"));
        QTRY_COMPARE_WITH_TIMEOUT(popupsOfType(&main, kAvatarFailedPopup).size(), 1, 10000);
        // The profile must not be edited when no picture was uploaded, or it would name an address
        // with nothing behind it.
        QCOMPARE(env.server.requestCount(kEditPath), 0);

        // Profile change answered 401: the token-invalid popup.
        const QByteArray before = readAvatar();
        widget->slotOnPostUserAvatarImageReply(QJsonObject{{"status", 401}});
        QCOMPARE(popupsOfType(&main, kTokenInvalidPopup).size(), 0); // no change was under way
        QCOMPARE(readAvatar(), before);
        env.verifyNoSecretLogged({kelto::test::kMakerToken});
    }

    // A cropped picture goes to the cloud under a fresh key, the profile
    // names its public address, and the card and the avatar file show it.
    void avatarChangeCompletes()
    {
        AccountTestEnv env;
        StorageStandIn storage;
        QVERIFY(storage.ready());
        env.store(kTokenKey, kelto::test::kMakerToken);
        const QString cropped = env.app->filePath("cropped.png");
        {
            QImage picture(250, 250, QImage::Format_ARGB32);
            picture.fill(Qt::blue);
            QVERIFY(picture.save(cropped, "PNG"));
        }
        QWidget main;
        auto *widget = new CUserWidget(&main);
        QSignalSpy updated(SignalRelay::instance(), &SignalRelay::signalUpdateUserInfo);
        QSignalSpy changed(HttpApiHelper::instance(), &HttpApiHelper::signalPostUserAvatarImage);
        widget->slotOnImageCropperPopupWindowClose(cropped);
        // wait() notices only a signal emitted while it runs, so this relies on the slot returning
        // before the profile reply is handled. The long limit covers the token request, the upload
        // and the profile change in turn.
        QVERIFY(changed.wait(20000));

        const QList<kelto::test::RecordedRequest> uploads = storage.uploads();
        QCOMPARE(uploads.size(), 1);
        QVERIFY(uploads.first().body.contains("fixture-upload-token"));
        const kelto::test::RecordedRequest edit = env.server.requestsTo(kEditPath).value(0);
        QCOMPARE(QJsonDocument::fromJson(edit.body).object().value("imageUrl").toString(),
                 QString(kelto::build::kImageCdnBaseUrl) + "avatars/stored.png");
        // A decoded pixel is compared rather than the file's bytes, so the check holds even if the
        // picture is encoded again on the way.
        QCOMPARE(QImage::fromData(readAvatar()).pixelColor(10, 10), QColor(Qt::blue));
        QVERIFY(widget->loggedInCard()->avatarWidget()->hasAvatar());
        QCOMPARE(updated.size(), 1);
        QCOMPARE(popupsOfType(&main, kAvatarFailedPopup).size(), 0);
        env.verifyNoSecretLogged({kelto::test::kMakerToken, "fixture-upload-token"});
    }
};

QTEST_MAIN(TestUserWidget)
#include "tst_userwidget.moc"

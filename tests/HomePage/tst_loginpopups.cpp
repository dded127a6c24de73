// The two sign-in popups against the stand-in app API: form checks, the
// requests and their values, each reply's text, and what a completed login
// stores. No password, code or token may reach the log.
#include "tests/HomePage/AccountTestEnv.h"

#include "HomePage/UserWidget/CCheckBoxTextWidget.h"
#include "HomePage/UserWidget/CLoginPopupWindowCN.h"
#include "HomePage/UserWidget/CLoginPopupWindowEN.h"
#include "HomePage/UserWidget/CVerificationCodeButton.h"
#include "core/CommonUtils.h"
#include "core/SignalRelay.h"

#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QToolButton>

using namespace kelto::account;
using kelto::test::ScriptedReply;

namespace {
// These paths serve both to script a reply and to look up recorded requests. A path that differs
// from the client's would make the checks for zero requests pass without testing anything.
const QString kSignInPath = "/mobile/v1/userLogin/loginByAccount";
const QString kUserInfoPath = "/mobile/v1/users/getUserInfo";
const QString kRegisterPath = "/mobile/v1/userLogin/regByEmailCheckCode";
const QString kResetPath = "/mobile/v1/userLogin/ModifyEmailCountPwd";
const QString kSmsPath = "/mobile/v1/userLogin/sendVerificationCode";
const QString kPhoneLoginPath = "/mobile/v1/userLogin/loginByPcAndCode";

// QCOMPARE returns only from this helper when it fails: the failure is recorded, but the calling
// test carries on. State 2 is Qt::Checked.
void tick(CheckBoxTextBase *box)
{
    QTest::mousePress(box->boxLabel(), Qt::LeftButton);
    QCOMPARE(box->checkState(), 2);
}

// The app API's answer with that status and content.statusCode (none when
// null); status 500 stands for a server failure, an HTTP error.
ScriptedReply appReply(int status, const QString &statusCode)
{
    // The statusCode argument is ignored here; the body is an empty object and 500 is the HTTP
    // status itself.
    if (status == 500)
        return ScriptedReply::json("{}", 500);
    // Null and empty differ: QString() gives "content":null, while "" gives a content object whose
    // statusCode is an empty string. For 400 and "4001" the body is
    // {"status":400,"message":"m","content":{"statusCode":"4001"}}, so the refusal is carried in
    // the JSON.
    const QByteArray content = statusCode.isNull() ? QByteArray("null")
                                                   : "{\"statusCode\":\"" + statusCode.toUtf8() + "\"}";
    return ScriptedReply::json("{\"status\":" + QByteArray::number(status) + ",\"message\":\"m\",\"content\":"
                               + content + "}");
}

// Runs the event loop until the REST client has emitted signal once more
// (its receivers, the page among them, have then handled the reply).
template<typename Signal>
bool replied(Signal signal, int times = 1)
{
    // The spy starts after the request was sent, which works because the reply can only arrive
    // once the event loop runs. Do not process events between the click and this call, or the
    // signal may be missed and the wait run out.
    QSignalSpy spy(HttpApiHelper::instance(), signal);
    while (spy.size() < times) {
        // The ten seconds apply to each awaited emission, not to the whole call.
        if (!spy.wait(10000))
            return false;
    }
    return true;
}

// Shared by the e-mail and the phone login, which must both leave the same record. The join time
// is kept as a date only. The picture is compared after normalisedAvatar, because the stored bytes
// are the converted picture and not the served file.
void verifyStandInAccount(const AccountTestEnv &env)
{
    QCOMPARE(env.stored(kTokenKey), QString(kelto::test::kMakerToken));
    QCOMPARE(env.stored(kNameKey), QString("Fixture Pilot"));
    QCOMPARE(env.stored(kIdKey), QString("10001"));
    QCOMPARE(env.stored(kDateKey), QString("2025-03-14"));
    QCOMPARE(readAvatar(), normalisedAvatar(kelto::test::makerFixtureBytes("images/avatar.png")));
}
} // namespace

class TestLoginPopups : public QObject
{
    Q_OBJECT

private slots:
    // The rows mark the edges of the rule: two characters are enough before the @ but one is not,
    // one hyphen is accepted in the domain but not two, and the last label needs at least two
    // letters in lower case.
    void emailRule_data()
    {
        QTest::addColumn<QString>("email");
        QTest::addColumn<bool>("valid");
        QTest::newRow("plain") << "ab@x.com" << true;
        QTest::newRow("one character before @") << "a@x.com" << false;
        QTest::newRow("several labels") << "ab.c@mail.x.co" << true;
        QTest::newRow("one inner hyphen group") << "ab@my-mail.com" << true;
        QTest::newRow("two hyphen groups") << "ab@my-mail-box.com" << false;
        QTest::newRow("upper-case last label") << "ab@x.COM" << false;
        QTest::newRow("one-letter last label") << "ab@x.c" << false;
    }
    void emailRule()
    {
        QFETCH(QString, email);
        QFETCH(bool, valid);
        QCOMPARE(matchesWhole(kelto::account::emailRule(), email), valid);
    }

    // The whole e-mail road: sign-in, profile, picture, stored record.
    void emailSignInCompletes()
    {
        AccountTestEnv env;
        QWidget main;
        // The popup deletes itself when the login is complete. QPointer turns null at that moment,
        // which gives the test its end signal without touching a dead object.
        QPointer<CLoginPopupWindowEN> popup = new CLoginPopupWindowEN(&main);
        QSignalSpy updated(SignalRelay::instance(), &SignalRelay::signalUpdateUserInfo);
        CSignInWidget *page = popup->signInPage();
        page->emailInput()->setText(kelto::test::kMakerAccount);
        page->passwordInput()->setText(kelto::test::kMakerPassword);
        page->signInButton()->click();
        // Sign-in, profile and picture are separate steps, so the test waits for the popup to go
        // rather than for one reply.
        QTRY_VERIFY_WITH_TIMEOUT(popup.isNull(), 10000);

        verifyStandInAccount(env);
        QCOMPARE(updated.size(), 1);
        // value(0) yields an empty record when no request came, so the comparisons below fail
        // cleanly instead of reading past the end of the list.
        const kelto::test::RecordedRequest signIn = env.server.requestsTo(kSignInPath).value(0);
        QCOMPARE(signIn.method, QByteArray("POST"));
        // The sign-in values travel in the query, so the POST body has to be empty.
        QVERIFY(signIn.body.isEmpty());
        // The ampersand and space arrive inside the one value.
        QCOMPARE(signIn.query.queryItemValue("pwd", QUrl::FullyDecoded), QString(kelto::test::kMakerPassword));
        // The token is the whole header value, with no scheme word before it.
        QCOMPARE(env.server.requestsTo(kUserInfoPath).value(0).header("Authorization"),
                 QByteArray(kelto::test::kMakerToken));
        env.verifyNoSecretLogged({kelto::test::kMakerPassword, kelto::test::kMakerToken});
    }

    void signInReplies_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("statusCode");
        QTest::addColumn<QString>("tip");
        QTest::newRow("no account") << 400 << "4001" << "The email has not registered a Kelto account.";
        QTest::newRow("other refusal") << 400 << "4002" << "Wrong password entered.";
        // The empty string gives a content object without a token, so a status of 200 alone does
        // not count as signed in.
        QTest::newRow("200 without token") << 200 << "" << "Server error.";
        QTest::newRow("server failure") << 500 << "" << "Network error.";
    }
    void signInReplies()
    {
        QFETCH(int, status);
        QFETCH(QString, statusCode);
        QFETCH(QString, tip);
        AccountTestEnv env;
        env.server.setReply("POST", kSignInPath,
                            appReply(status, statusCode));
        QWidget main;
        auto *popup = new CLoginPopupWindowEN(&main);
        CSignInWidget *page = popup->signInPage();
        page->emailInput()->setText("ab@x.com");
        page->passwordInput()->setText("secret12");
        page->signInButton()->click();
        // The page has written its tip by the time this returns, so the text can be read directly
        // afterwards.
        QVERIFY(replied(&HttpApiHelper::signalSignInByEmailReply));
        QCOMPARE(page->errorTip()->text(), tip);
        // A failed sign-in must end the chain: no profile request follows and no token is stored.
        QCOMPARE(env.server.requestCount(kUserInfoPath), 0);
        QVERIFY(env.stored(kTokenKey).isEmpty());

        // A malformed address is refused before anything is sent.
        page->emailInput()->setText("a@x.com");
        page->signInButton()->click();
        QCOMPARE(page->errorTip()->text(), QString("Please enter the right E-mail Address."));
    }

    // The pages are built on first use and rebuilt after a return; the
    // sign-in page keeps what was typed.
    void pagesComeAndGo()
    {
        AccountTestEnv env;
        QWidget main;
        auto *popup = new CLoginPopupWindowEN(&main);
        popup->signInPage()->emailInput()->setText("ab@x.com");
        popup->slotOnSignUpButtonClicked();
        // Watches the first page, so that its deletion can be told apart from a page that is
        // merely hidden behind another.
        QPointer<CRegisterWidget> first = popup->registerPage();
        QVERIFY(first);
        first->emailInput()->setText("typed@x.com");
        QCOMPARE(popup->stack()->currentWidget(), first.data());
        first->cancelButton()->click();
        // The page is not required to be gone as soon as cancel is clicked; QTRY_VERIFY runs the
        // event loop, which lets a deferred deletion take place.
        QTRY_VERIFY(first.isNull());
        QCOMPARE(popup->stack()->currentWidget(), popup->signInPage());
        popup->slotOnSignUpButtonClicked();
        // registerPage() now returns a new page, so the address typed into the first one is gone,
        // while the sign-in page is the same object throughout.
        QVERIFY(popup->registerPage()->emailInput()->text().isEmpty());
        QCOMPARE(popup->signInPage()->emailInput()->text(), QString("ab@x.com"));
    }

    // Checks in order, each stopping before anything is sent.
    void registerChecks_data()
    {
        QTest::addColumn<bool>("ticked");
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("emailTip");
        QTest::addColumn<QString>("passwordTip");
        QTest::addColumn<QString>("codeTip");
        // All three inputs are bad in this row, yet only the consent text appears, which fixes the
        // order of the checks. That text uses the code field's tip.
        QTest::newRow("no consent comes first") << false << "bad" << "x" << "" << ""
                                                << "Please read and agree to the follows:";
        QTest::newRow("bad e-mail") << true << "a@x.com" << "secret12" << "Please enter the right E-mail Address."
                                    << "" << "";
        // "abcde" has five characters, one below the minimum of six.
        QTest::newRow("short password") << true << "ab@x.com" << "abcde" << ""
                                        << "The password has to be 6~12 digits or English characters." << "";
    }
    void registerChecks()
    {
        QFETCH(bool, ticked);
        QFETCH(QString, email);
        QFETCH(QString, password);
        QFETCH(QString, emailTip);
        QFETCH(QString, passwordTip);
        QFETCH(QString, codeTip);
        AccountTestEnv env;
        CRegisterWidget page;
        if (ticked)
            tick(page.consentBox());
        page.emailInput()->setText(email);
        page.passwordInput()->setText(password);
        page.confirmButton()->click();
        QCOMPARE(page.emailTip()->text(), emailTip);
        QCOMPARE(page.passwordTip()->text(), passwordTip);
        QCOMPARE(page.codeTip()->text(), codeTip);
        // Gives a request that was wrongly started the chance to reach the server; without it the
        // count could be zero simply because nothing had been delivered yet.
        QCoreApplication::processEvents();
        QCOMPARE(env.server.requestCount(kRegisterPath), 0);
    }

    void registerReplies_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("statusCode");
        QTest::addColumn<QString>("emailTip");
        QTest::addColumn<QString>("codeTip");
        QTest::addColumn<bool>("success");
        // Registration succeeds with status 200 together with statusCode "201". The row with 200
        // and "4005" below shows that 200 alone is not enough.
        QTest::newRow("created") << 200 << "201" << "" << "" << true;
        QTest::newRow("already registered") << 400 << "4004" << "The email has already registered a Kelto account."
                                            << "" << false;
        QTest::newRow("wrong code") << 400 << "4005" << ""
                                    << "The Verification Code is incorrect, please re-enter it." << false;
        QTest::newRow("late code") << 400 << "4006" << ""
                                   << "The Verification Code has timed out, please obtain it again." << false;
        // A code without a text of its own is shown as it is, so the user still sees which refusal
        // it was.
        QTest::newRow("unknown refusal") << 400 << "4999" << "" << "statusCode 4999" << false;
        QTest::newRow("200 carrying a refusal") << 200 << "4005" << ""
                                                << "The Verification Code is incorrect, please re-enter it." << false;
        QTest::newRow("server failure") << 500 << "" << "" << "Network error" << false;
    }
    void registerReplies()
    {
        QFETCH(int, status);
        QFETCH(QString, statusCode);
        QFETCH(QString, emailTip);
        QFETCH(QString, codeTip);
        QFETCH(bool, success);
        AccountTestEnv env;
        env.server.setReply("POST", kRegisterPath,
                            appReply(status, statusCode));
        CRegisterWidget page;
        // isVisible() is false for a child of a hidden page, so the checks on the success bar and
        // the confirm button need the page shown.
        page.show();
        QSignalSpy returned(&page, &EmailCodePage::signalReturn);
        tick(page.consentBox());
        page.emailInput()->setText("ab@x.com");
        page.passwordInput()->setText("secret12");
        page.codeInput()->setText("246810");
        page.confirmButton()->click();
        QVERIFY(replied(&HttpApiHelper::signaRegisterByEmailCodeReply));
        const kelto::test::RecordedRequest sent = env.server.requestsTo(kRegisterPath).value(0);
        // The order of the parameters is part of the check, so the item list is read by position;
        // queryItemValue would find them in any order.
        QCOMPARE(sent.query.queryItems().value(0).first, QString("email"));
        QCOMPARE(sent.query.queryItems().value(1).first, QString("pwd"));
        QCOMPARE(sent.query.queryItemValue("checkCode"), QString("246810"));
        QCOMPARE(page.emailTip()->text(), emailTip);
        QCOMPARE(page.codeTip()->text(), codeTip);
        // On success the bar takes the place of the confirm button, so exactly one of the two is
        // visible.
        QCOMPARE(page.successBar()->isVisible(), success);
        QCOMPARE(page.confirmButton()->isVisible(), !success);
        // wait() accepts only a signal emitted while it waits. The page goes back some time after
        // it has handled the reply, which leaves the success bar on screen in between.
        if (success)
            QVERIFY(returned.wait(10000));
        env.verifyNoSecretLogged({"secret12", "246810"});
    }

    void resetReplies_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("statusCode");
        QTest::addColumn<QString>("emailTip");
        QTest::addColumn<QString>("passwordTip");
        QTest::addColumn<QString>("codeTip");
        QTest::addColumn<bool>("success");
        // QString() makes the content null, and the reset still counts as done. Unlike
        // registration, it does not need "201".
        QTest::newRow("reset") << 200 << QString() << "" << "" << "" << true;
        QTest::newRow("reset, other code") << 200 << "201" << "" << "" << "" << true;
        QTest::newRow("no account") << 400 << "4001" << "The email has not registered a Kelto account." << "" << ""
                                    << false;
        // The expected text has a no-break space before "it", where the registration page has a
        // plain one. The comparison is exact, so the two literals cannot be shared.
        QTest::newRow("wrong code") << 400 << "4005" << "" << ""
                                    << QString::fromUtf8("The Verification Code is incorrect, please re-enter\u00A0it.")
                                    << false;
        QTest::newRow("same password") << 400 << "4017" << "" << "The new password is the same as the old one." << ""
                                       << false;
        // An unknown code appears bare and under the password here, whereas registration puts it
        // under the code field with the word statusCode before it.
        QTest::newRow("unknown refusal") << 400 << "4100" << "" << "4100" << "" << false;
        QTest::newRow("200 carrying a refusal") << 200 << "4017" << ""
                                                << "The new password is the same as the old one." << "" << false;
        QTest::newRow("server failure") << 500 << "" << "" << "" << "Network error." << false;
    }
    void resetReplies()
    {
        QFETCH(int, status);
        QFETCH(QString, statusCode);
        QFETCH(QString, emailTip);
        QFETCH(QString, passwordTip);
        QFETCH(QString, codeTip);
        QFETCH(bool, success);
        AccountTestEnv env;
        env.server.setReply("POST", kResetPath,
                            appReply(status, statusCode));
        CResetPasswordWidget page;
        page.show();
        page.emailInput()->setText("ab@x.com");
        page.passwordInput()->setText("secret12");
        page.codeInput()->setText("246810");
        page.confirmButton()->click();
        // Both the tips and the success bar are set while this reply is handled, so they are
        // compared only after the wait.
        QVERIFY(replied(&HttpApiHelper::signaResetPasswordByEmailCodeReply));
        QCOMPARE(page.emailTip()->text(), emailTip);
        QCOMPARE(page.passwordTip()->text(), passwordTip);
        QCOMPARE(page.codeTip()->text(), codeTip);
        QCOMPARE(page.successBar()->isVisible(), success);
    }

    // A refused code request frees the button at once; an accepted one
    // starts the countdown.
    void emailCodeButton()
    {
        AccountTestEnv env;
        const QString path = "/mobile/v1/emailVerification/sendEmailVerificationCode";
        // The replies are used up in order: the first request fails at HTTP level and the second
        // is accepted, so one page goes through both outcomes.
        env.server.setReplySequence("GET", path, {ScriptedReply::json("{}", 500), appReply(200, "201")});
        CRegisterWidget page;
        page.emailInput()->setText("ab@x.com");
        page.slotOnVerificationCodeButtonClicked();
        QVERIFY(replied(&HttpApiHelper::signaSendVerificationCodeByEmailReply));
        QCOMPARE(page.codeTip()->text(), QString("Network error."));
        // Failed is not an end state: the next call sends a second request from it without waiting
        // for a countdown.
        QCOMPARE(page.codeButton()->state(), int(CVerificationCodeButton::Failed));
        page.slotOnVerificationCodeButtonClicked();
        QVERIFY(replied(&HttpApiHelper::signaSendVerificationCodeByEmailReply));
        QCOMPARE(page.codeButton()->state(), int(CVerificationCodeButton::Counting));
        // value(1) is the second request. FullyDecoded compares the plain address however the @
        // was written in the URL.
        QCOMPARE(env.server.requestsTo(path).value(1).query.queryItemValue("email", QUrl::FullyDecoded), QString("ab@x.com"));
    }

    void phoneCodeRequest_data()
    {
        QTest::addColumn<QString>("phone");
        QTest::addColumn<QString>("tip");
        QTest::newRow("too short") << "1380000" << "请输入11位手机号";
        // This number has the required 11 digits, so it passes the length check and is stopped by
        // its first digits, with a different text.
        QTest::newRow("begins with 12") << "12800000000" << "请检查手机号";
        QTest::newRow("mobile number") << kelto::test::kMakerMobile << "";
    }
    void phoneCodeRequest()
    {
        QFETCH(QString, phone);
        QFETCH(QString, tip);
        AccountTestEnv env;
        QWidget main;
        auto *popup = new CLoginPopupWindowCN(&main);
        // The tip is visible only if its ancestors are too, so the parent window has to be shown
        // as well as the popup.
        main.show();
        popup->show();
        popup->phoneInput()->setText(phone);
        popup->slotOnGetVerificationCode();
        QCOMPARE(popup->tip()->isVisible(), !tip.isEmpty());
        QCOMPARE(popup->asterisk()->isVisible(), !tip.isEmpty());
        // Rows with a tip end in this branch, because no request is sent and waiting for a reply
        // would only run into the timeout.
        if (!tip.isEmpty()) {
            QCOMPARE(popup->tip()->text(), tip);
            QCoreApplication::processEvents();
            QCOMPARE(env.server.requestCount(kSmsPath), 0);
            return;
        }
        QVERIFY(replied(&HttpApiHelper::signalSendCodeReply));
        const kelto::test::RecordedRequest sent = env.server.requestsTo(kSmsPath).value(0);
        QCOMPARE(sent.query.queryItemValue("mobile"), phone);
        QCOMPARE(sent.query.queryItemValue("type"), QString("5"));
        // The countdown is checked after the reply was handled, as an accepted reply must leave
        // the button counting.
        QCOMPARE(popup->codeButton()->state(), int(CVerificationCodeButton::Counting));
    }

    // "000" when statusCode is missing: the button is freed with the once-a-minute text.
    void phoneCodeReplyWithoutStatusCode()
    {
        AccountTestEnv env;
        // QString() gives "content":null, so the status is 200 but there is no statusCode to read.
        env.server.setReply("GET", kSmsPath, appReply(200, QString()));
        QWidget main;
        auto *popup = new CLoginPopupWindowCN(&main);
        popup->phoneInput()->setText(kelto::test::kMakerMobile);
        popup->slotOnGetVerificationCode();
        QVERIFY(replied(&HttpApiHelper::signalSendCodeReply));
        QCOMPARE(popup->tip()->text(), QString("验证码请求60秒只能发送一次"));
        QCOMPARE(popup->codeButton()->state(), int(CVerificationCodeButton::Failed));
    }

    void phoneLoginChecks_data()
    {
        QTest::addColumn<QString>("phone");
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("ticked");
        QTest::addColumn<QString>("tip");
        QTest::newRow("short number") << "1380000" << "123456" << true << "请输入11位手机号";
        // Both the code and the consent are wrong here, and the code's text wins: the order is
        // number, code, consent. In the registration form the consent comes first.
        QTest::newRow("five-digit code, box not ticked") << "13800000000" << "12345" << false << "请输入6位数字验证码";
        QTest::newRow("no consent") << "13800000000" << "123456" << false << "请阅读并同意《服务协议》及《隐私政策》";
        // Login checks only the length of the number. The same number is refused when a code is
        // requested, where its first digits are checked too.
        QTest::newRow("number beginning 12 is sent") << "12800000000" << "123456" << true << "";
    }
    void phoneLoginChecks()
    {
        QFETCH(QString, phone);
        QFETCH(QString, code);
        QFETCH(bool, ticked);
        QFETCH(QString, tip);
        AccountTestEnv env;
        QWidget main;
        auto *popup = new CLoginPopupWindowCN(&main);
        if (ticked)
            tick(popup->consentBox());
        popup->phoneInput()->setText(phone);
        popup->codeInput()->setText(code);
        popup->loginButton()->click();
        if (!tip.isEmpty()) {
            QCOMPARE(popup->tip()->text(), tip);
            QCoreApplication::processEvents();
            QCOMPARE(env.server.requestCount(kPhoneLoginPath), 0);
            return;
        }
        QVERIFY(replied(&HttpApiHelper::signalMobileAndCodeLoginReply));
        // This is how QJsonDocument prints an empty object, so neither the number nor the code is
        // in the body.
        QCOMPARE(env.server.requestsTo(kPhoneLoginPath).value(0).body, QByteArray("{\n}\n"));
        // The stand-in refuses this number: its message is shown.
        QCOMPARE(popup->tip()->text(), QString("refused"));
    }

    void phoneLoginCompletes()
    {
        AccountTestEnv env;
        QWidget main;
        QPointer<CLoginPopupWindowCN> popup = new CLoginPopupWindowCN(&main);
        // The consent box has to be ticked before the click, or the login stops at its last check
        // and the popup never closes.
        tick(popup->consentBox());
        popup->phoneInput()->setText(kelto::test::kMakerMobile);
        popup->codeInput()->setText(kelto::test::kMakerSmsCode);
        popup->loginButton()->click();
        // The record is read only after the popup has gone, when profile and picture have been
        // dealt with.
        QTRY_VERIFY_WITH_TIMEOUT(popup.isNull(), 10000);
        verifyStandInAccount(env);
        env.verifyNoSecretLogged({kelto::test::kMakerSmsCode, kelto::test::kMakerToken});
    }

    // Replies that stop the phone or WeChat login before anything is stored.
    void loginRepliesThatStop_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("tip");
        QTest::newRow("no token") << QByteArray(R"({"status":200,"content":{"id":"1","nickname":"N","registerTime":"2024-03-05 08:09:10"}})")
                                  << "后台服务错误";
        // The T between date and time is what makes this value unreadable; the row above has a
        // space there. A token is present, so only the join time stops the login.
        QTest::newRow("unparsable join time") << QByteArray(R"({"status":200,"content":{"id":"1","nickname":"N","token":"t","registerTime":"2024-03-05T08:09:10"}})")
                                              << "后台服务错误";
        QTest::newRow("refusal") << QByteArray(R"({"status":400,"message":"验证码错误","content":{"statusCode":"4005"}})")
                                 << "验证码错误";
        // Empty bytes parse to a null document, whose object() is empty. The slot thus gets a
        // reply without a status and treats it as a network failure.
        QTest::newRow("transport failure") << QByteArray() << "网络错误";
    }
    void loginRepliesThatStop()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, tip);
        AccountTestEnv env;
        QWidget main;
        // The popup can live on the stack here because these rows all stop before the login
        // completes; a completed one deletes the popup, which must then come from new.
        CLoginPopupWindowCN popup(&main);
        // The slot is called directly with the parsed object, so no request of the test's own is
        // recorded.
        popup.slotRecWxLoginReply(QJsonDocument::fromJson(body).object());
        QCOMPARE(popup.tip()->text(), tip);
        QCoreApplication::processEvents();
        // Counts requests to every path, not just the picture's, so any follow-up request would
        // show.
        QCOMPARE(env.server.requests().size(), 0); // no picture asked for
        QVERIFY(env.stored(kTokenKey).isEmpty());
    }

    // A failed picture download still completes the login, with the built-in picture.
    void avatarDownloadFailureUsesBuiltInPicture()
    {
        AccountTestEnv env;
        // Only the picture's path is overridden, so login itself runs as in phoneLoginCompletes
        // and fails at the last download alone.
        env.server.setReply("GET", "/images/avatar.png", ScriptedReply::notFound());
        QWidget main;
        QPointer<CLoginPopupWindowCN> popup = new CLoginPopupWindowCN(&main);
        tick(popup->consentBox());
        popup->phoneInput()->setText(kelto::test::kMakerMobile);
        popup->codeInput()->setText(kelto::test::kMakerSmsCode);
        popup->loginButton()->click();
        QTRY_VERIFY_WITH_TIMEOUT(popup.isNull(), 10000);
        QCOMPARE(env.stored(kTokenKey), QString(kelto::test::kMakerToken));
        // The built-in picture is stored byte for byte as in the resource, without the conversion
        // that a downloaded one goes through.
        QCOMPARE(readAvatar(), kelto::utils::readFileBytes(kFallbackAvatarResource));
    }
};

QTEST_MAIN(TestLoginPopups)
#include "tst_loginpopups.moc"

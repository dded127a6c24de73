// The account record as logins store it, the avatar file, the form widgets
// (countdown button, consent box, avatar circle) and the WeChat redirect
// checks.
#include "tests/HomePage/AccountTestEnv.h"

#include "HomePage/UserWidget/CCheckBoxTextWidget.h"
#include "HomePage/UserWidget/CUserAvatarWidget.h"
#include "HomePage/UserWidget/CVerificationCodeButton.h"
#include "HomePage/UserWidget/WeChatLogin.h"
#include "core/CommonUtils.h"
#include "core/SignalRelay.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QLabel>
#include <QSignalSpy>
#include <QTimer>
#include <QUrlQuery>

#include <sys/stat.h>

using namespace kelto::account;

namespace {
// Checks account data on its way from server reply to stored record, and the widgets around the
// login form. Table-driven cases pass replies, downloads and redirect addresses through the
// conversion functions, while the widget cases send synthetic mouse events and watch signals,
// texts and state. The two helpers build inputs in memory: PNG bytes for pictures and parsed
// objects for replies. Cases that need settings create an AccountTestEnv first, so it is destroyed
// after everything else in the case.
QByteArray png(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32);
    // A new QImage has uninitialised pixels; filling it gives the same picture on each run.
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // The format is named because a buffer has no file suffix to derive it from.
    image.save(&buffer, "PNG");
    return bytes;
}

// Malformed JSON and a top level that is no object both give an empty object, so a typing error in
// a row shows up as empty fields, not as a parse error.
QJsonObject reply(const QByteArray &json)
{
    return QJsonDocument::fromJson(json).object();
}
} // namespace

class TestAccountState : public QObject
{
    Q_OBJECT

private slots:
    // The content column is raw JSON text, not an object, so a row can put any JSON value where
    // the account object belongs, as the last row does with a bare string.
    void accountFields_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("joinDate");
        QTest::addColumn<QString>("token");
        QTest::newRow("complete") << QByteArray(R"({"id":"7","nickname":"N","token":"t","registerTime":"2024-03-05 08:09:10"})")
                                  << "7" << "2024-03-05" << "t";
        // Only the T between date and time differs from the accepted form. The id is still
        // expected, so an unreadable date empties the join date and nothing else.
        QTest::newRow("ISO time does not parse") << QByteArray(R"({"id":"7","registerTime":"2024-03-05T08:09:10"})")
                                                 << "7" << "" << "";
        // The number 7 is not turned into the text "7"; ids count only when the reply sends them
        // as strings.
        QTest::newRow("numeric id reads empty") << QByteArray(R"({"id":7,"registerTime":"2024-03-05 08:09:10"})")
                                                << "" << "2024-03-05" << "";
        QTest::newRow("content not an object") << QByteArray(R"("x")") << "" << "" << "";
    }
    void accountFields()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, id);
        QFETCH(QString, joinDate);
        QFETCH(QString, token);
        // The row's text is spliced in before parsing: the last row becomes
        // {"status":200,"content":"x"}.
        const AccountRecord record = accountFromReply(reply("{\"status\":200,\"content\":" + content + "}"), true);
        QCOMPARE(record.id, id);
        QCOMPARE(record.joinDate, joinDate);
        QCOMPARE(record.token, token);
    }

    // A second login overwrites every key and the picture; the avatar file
    // is the owner's alone and holds a decoded, re-encoded picture.
    void saveAccountStoresAndAnnounces()
    {
        AccountTestEnv env;
        // Attached before the first save, so the count of two below means one announcement for
        // each save.
        QSignalSpy updated(SignalRelay::instance(), &SignalRelay::signalUpdateUserInfo);
        saveAccount({"token-1", "1", "First", "2024-01-01", avatarOrFallback(png(40, 40))});
        // Differs from the first save in every field and in picture size, so any value left over
        // from the first login would show.
        saveAccount({"token-2", "2", "Second", "2025-02-02", avatarOrFallback(png(30, 20))});
        QCOMPARE(updated.size(), 2);
        QCOMPARE(env.stored(kTokenKey), QString("token-2"));
        QCOMPARE(env.stored(kNameKey), QString("Second"));
        QCOMPARE(env.stored(kIdKey), QString("2"));
        QCOMPARE(env.stored(kDateKey), QString("2025-02-02"));
        // The size 30 x 20 belongs to the second picture; 40 x 40 would mean the first file had
        // survived.
        QCOMPARE(QImage::fromData(readAvatar()).size(), QSize(30, 20));
        struct stat info = {};
        // Has to succeed before the mode is looked at: the struct starts zeroed, and a zero mode
        // would pass the next check.
        QCOMPARE(::stat(QFile::encodeName(avatarFilePath()).constData(), &info), 0);
        // 0077 keeps the group and other bits. Mode 0600 gives 0 and passes; 0644 would give 044
        // and fail.
        QCOMPARE(info.st_mode & 0077, 0u);
    }

    // What a download gives decides the stored picture: anything that is no
    // picture within the limits gives the built-in one; a large picture is
    // scaled down.
    void avatarNormalising_data()
    {
        QTest::addColumn<QByteArray>("downloaded");
        QTest::addColumn<bool>("fallback");
        QTest::addColumn<QSize>("size");
        QTest::newRow("picture") << png(64, 48) << false << QSize(64, 48);
        // The 2:1 shape must survive scaling: the longer side shrinks to the limit and the shorter
        // one to half of it.
        QTest::newRow("large picture") << png(2048, 1024) << false << QSize(kStoredAvatarSide, kStoredAvatarSide / 2);
        QTest::newRow("failed download") << QByteArray() << true << QSize();
        QTest::newRow("not a picture") << QByteArray("<html>404</html>") << true << QSize();
        // A PNG header that claims 100000 x 100000 pixels.
        QByteArray huge = png(1, 1);
        // Width and height are two big-endian 32-bit numbers that start at byte 16 of a PNG, after
        // the 8-byte signature and the 8 bytes of chunk length and type. 0x000186a0 is 100000.
        huge.replace(16, 8, QByteArray::fromHex("000186a0000186a0"));
        QTest::newRow("claims a huge size") << huge << true << QSize();
    }
    void avatarNormalising()
    {
        QFETCH(QByteArray, downloaded);
        QFETCH(bool, fallback);
        QFETCH(QSize, size);
        const QByteArray stored = avatarOrFallback(downloaded);
        const QByteArray builtIn = kelto::utils::readFileBytes(kFallbackAvatarResource);
        // If the resource were missing, empty bytes would equal empty bytes and the fallback rows
        // could pass for nothing.
        QVERIFY(!builtIn.isEmpty());
        // Works in both directions: fallback rows must give exactly the built-in bytes, and
        // picture rows must not.
        QCOMPARE(stored == builtIn, fallback);
        // Naming the format makes decoding fail unless the stored bytes really are PNG.
        if (!fallback)
            QCOMPARE(QImage::fromData(stored, "PNG").size(), size);
    }

    // 60 down to 0 on the button, the idle text on the 61st tick; the pointer
    // does nothing meanwhile. Failure leaves the retry text, clickable.
    void countdown()
    {
        CVerificationCodeButton button(QSize(94, 40), "Send", "en_US");
        QSignalSpy clicked(&button, &CVerificationCodeButton::signalClicked);
        // A press alone already emits the click; no release is sent anywhere in this case.
        QTest::mousePress(&button, Qt::LeftButton);
        QCOMPARE(clicked.size(), 1);
        QCOMPARE(button.state(), int(CVerificationCodeButton::Pressed));
        button.setFailed();
        QCOMPARE(button.text(), QString("Reacquire"));
        QTest::mousePress(&button, Qt::LeftButton);
        QCOMPARE(clicked.size(), 2);

        button.startCountdown();
        QCOMPARE(button.text(), QString("Reacquire 60"));
        QVERIFY(button.timer()->isActive());
        QCOMPARE(button.timer()->interval(), 1000);
        button.timer()->stop(); // the test is the clock from here on
        // Sixty ticks, from 59 to 0, each with a press that must be ignored. The text therefore
        // still counts at 0, and the idle text needs one tick more.
        for (int left = 59; left >= 0; --left) {
            button.slotOnTimeout();
            QCOMPARE(button.text(), QString("Reacquire %1").arg(left));
            QTest::mousePress(&button, Qt::LeftButton);
        }
        // Still the two clicks from before the countdown; the sixty presses in the loop added
        // none.
        QCOMPARE(clicked.size(), 2);
        // Restarted so that the inactive timer checked below proves the button stopped it itself.
        // No event loop runs in between, so it cannot fire on its own.
        button.timer()->start();
        button.slotOnTimeout();
        QCOMPARE(button.text(), QString("Send"));
        QCOMPARE(button.state(), int(CVerificationCodeButton::Normal));
        QVERIFY(!button.timer()->isActive());

        // The language code given to the constructor selects the retry text, while the idle text
        // is passed in by the caller.
        CVerificationCodeButton chinese(QSize(94, 40), "获取验证码", "zh_CN");
        chinese.setFailed();
        QCOMPARE(chinese.text(), QString("重新获取"));
    }

    // Only the box toggles; a release on a link names the link.
    void consentBox()
    {
        AccountTestEnv env;
        for (CheckBoxTextBase *box : QList<CheckBoxTextBase *>{new CCheckBoxTextWidget, new CCheckBoxTextWidgetEN}) {
            // Frees the box at the end of each round, or when a failed check returns early, and so
            // before the environment is torn down.
            std::unique_ptr<CheckBoxTextBase> owner(box);
            const bool english = qobject_cast<CCheckBoxTextWidgetEN *>(box) != nullptr;
            box->show();
            QSignalSpy links(box, &CheckBoxTextBase::signalClicked);
            // The order matters here: labels 1 and 3 are expected to be the links, 0 and 2 the
            // plain text around them.
            const QList<QLabel *> labels = box->textLabels();
            QTest::mouseClick(labels.at(0), Qt::LeftButton);
            QTest::mouseClick(labels.at(2), Qt::LeftButton);
            QCOMPARE(box->checkState(), 0);
            QTest::mouseClick(labels.at(1), Qt::LeftButton);
            QTest::mouseClick(labels.at(3), Qt::LeftButton);
            QCOMPARE(box->checkState(), 0);
            // English reads "Privacy Policy" first.
            QCOMPARE(links.size(), 2);
            // The number identifies the document, not its position: the privacy policy is 1 in
            // both languages, so the English box reports 1 then 0 and the Chinese one 0 then 1.
            QCOMPARE(links.at(0).at(0).toInt(), english ? 1 : 0);
            QCOMPARE(links.at(1).at(0).toInt(), english ? 0 : 1);
            QTest::mousePress(box->boxLabel(), Qt::LeftButton);
            // The states have the values of Qt::Checked, 2, and Qt::Unchecked, 0; the partial
            // state 1 is not expected.
            QCOMPARE(box->checkState(), 2);
            QTest::mousePress(box->boxLabel(), Qt::LeftButton);
            QCOMPARE(box->checkState(), 0);
        }
    }

    // A press counts only inside the circle after the pointer was seen there.
    void avatarCircle()
    {
        CUserAvatarWidget avatar;
        avatar.show();
        QSignalSpy clicked(&avatar, &CUserAvatarWidget::signalClicked);
        QTest::mousePress(&avatar, Qt::LeftButton, {}, QPoint(84, 84));
        QCOMPARE(clicked.size(), 0); // no move seen yet
        // Delivers the move straight to the widget, so the result does not depend on where the
        // real pointer is.
        const auto move = [&](QPoint pos) {
            QMouseEvent event(QEvent::MouseMove, pos, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(&avatar, &event);
        };
        // This point is 56 pixels left of and above (84, 84), about 79 pixels away along the
        // diagonal, which puts it in a corner of the square.
        move(QPoint(28, 28)); // inside the square, outside the circle
        QTest::mousePress(&avatar, Qt::LeftButton, {}, QPoint(28, 28));
        QCOMPARE(clicked.size(), 0);
        move(QPoint(84, 84));
        QVERIFY(avatar.isHovered());
        QTest::mousePress(&avatar, Qt::LeftButton, {}, QPoint(84, 84));
        QCOMPARE(clicked.size(), 1);
        // A click also clears the hover state, so another press needs a new move first.
        QVERIFY(!avatar.isHovered());
        avatar.setAvatar("not a picture");
        QVERIFY(!avatar.hasAvatar());
        avatar.setAvatar(png(10, 10));
        QVERIFY(avatar.hasAvatar());
    }

    void weChatAuthorisationAddress()
    {
        // The space, & and ? are there to expose missing percent-encoding: with a bare &y=2 the
        // redirect address would end at x=1 and y would become a parameter of its own.
        const WeChatSettings settings{"https://qr.example", "app id&1", "https://site.example/cb?x=1&y=2"};
        const QString state = newWeChatState();
        QVERIFY(state.size() >= 32);
        // Two calls must give different values, so that a redirect belonging to one login attempt
        // does not match another.
        QVERIFY(state != newWeChatState());
        const QUrl url = weChatAuthorisationUrl(settings, state);
        QCOMPARE(url.path(), QString("/connect/qrconnect"));
        QCOMPARE(url.fragment(), QString("wechat_redirect"));
        const QUrlQuery query(url);
        // Full decoding is requested because the default form may leave some characters escaped,
        // and the comparison is with the raw setting.
        QCOMPARE(query.queryItemValue("appid", QUrl::FullyDecoded), settings.appId);
        QCOMPARE(query.queryItemValue("redirect_uri", QUrl::FullyDecoded), settings.redirectUri);
        QCOMPARE(query.queryItemValue("state", QUrl::FullyDecoded), state);
        QCOMPARE(query.queryItemValue("scope"), QString("snsapi_login"));
    }

    // An empty code column means the address must be refused. The rows from "wrong host" to "no
    // code" each alter one part of the first address, so a failing row names the check that broke.
    void weChatRedirectChecks_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("code");
        QTest::newRow("the redirect") << "https://site.example/cb?code=C1&state=S" << "C1";
        // 443 is the default port of https, so this is the same address as the first row.
        QTest::newRow("explicit default port") << "https://site.example:443/cb?code=C1&state=S" << "C1";
        QTest::newRow("wrong host") << "https://evil.example/cb?code=C1&state=S" << "";
        // The expected host is a prefix of this one, so comparing only the beginning would accept
        // it.
        QTest::newRow("look-alike host") << "https://site.example.evil/cb?code=C1&state=S" << "";
        QTest::newRow("wrong path") << "https://site.example/other?code=C1&state=S" << "";
        QTest::newRow("wrong scheme") << "http://site.example/cb?code=C1&state=S" << "";
        QTest::newRow("wrong port") << "https://site.example:8443/cb?code=C1&state=S" << "";
        QTest::newRow("wrong state") << "https://site.example/cb?code=C1&state=keltologin" << "";
        QTest::newRow("missing state") << "https://site.example/cb?code=C1" << "";
        QTest::newRow("empty code") << "https://site.example/cb?code=&state=S" << "";
        QTest::newRow("no code") << "https://site.example/cb?state=S" << "";
        // Carries the right state but comes from the page that shows the code, so the state alone
        // must not be enough.
        QTest::newRow("the QR page itself") << "https://qr.example/connect/qrconnect?appid=a&state=S" << "";
    }
    void weChatRedirectChecks()
    {
        QFETCH(QString, address);
        QFETCH(QString, code);
        const WeChatSettings settings{"https://qr.example", "app", "https://site.example/cb"};
        QCOMPARE(weChatCodeOf(QUrl(address), settings, "S"), code);
        // With no state to expect, every row must be refused. The "missing state" row matters
        // most: an absent state reads as empty and would equal the empty expected one.
        QCOMPARE(weChatCodeOf(QUrl(address), settings, QString()), QString()); // no attempt under way
    }
};

QTEST_MAIN(TestAccountState)
#include "tst_accountstate.moc"

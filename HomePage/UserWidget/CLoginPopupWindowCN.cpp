/*
 * Takes a phone or WeChat sign-in from the input checks to the stored account. Both routes require
 * consent, send a request through HttpApiHelper and meet in onLoginReply, which fills m_record and
 * asks for the avatar. The avatar reply completes the record, saves it and closes the popup.
 * Replies arrive as signals of a shared HttpApiHelper instance, so m_awaitingAvatar marks that
 * this popup is waiting for a picture, and m_weChatState ties a redirect to the attempt under way.
 */
#include "HomePage/UserWidget/CLoginPopupWindowCN.h"

#include "CommonWidget/PopupOverlay.h"
#include "HomePage/UserWidget/CCheckBoxTextWidget.h"
#include "HomePage/UserWidget/CLoginPopupWindowEN.h"
#include "HomePage/UserWidget/CVerificationCodeButton.h"
#include "HomePage/UserWidget/FormParts.h"
#include "HomePage/UserWidget/WeChatLogin.h"
#include "core/GlobalI18n.h"
#include "core/HttpApiHelper.h"
#include "core/Language.h"
#include "CommonWidget/browser/CCustomCefView.h"

#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QTimer>
#include <QToolButton>

namespace {

using namespace kelto::account;

const QString kElevenDigits = QStringLiteral("请输入11位手机号");
const QString kPleaseConsent = QStringLiteral("请阅读并同意《服务协议》及《隐私政策》");
const QString kOnceIn60s = QStringLiteral("验证码请求60秒只能发送一次");
const QString kNetworkError = QStringLiteral("网络错误");
constexpr int kPhoneLength = 11;
const QSize kWebWindowSize(854, 562);

// Eleven digits in all: a 1, one digit from 3 to 9, then nine more. A number that begins with 12
// fails even at full length.
const QRegularExpression &mobileRule()
{
    static const QRegularExpression rule(QStringLiteral("^1[3-9]\\d{9}$"));
    return rule;
}

const QRegularExpression &smsCodeRule()
{
    static const QRegularExpression rule(QStringLiteral("^[0-9]{6}$"));
    return rule;
}

// The validator accepts any run of digits, the empty one included, so it only keeps other
// characters out. Whether the entry is complete is checked by the slots when a button is clicked.
QLineEdit *digitsInput(QWidget *parent, const char *name, const QRect &geometry, int maxLength,
                       const QString &placeholder)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    edit->setGeometry(geometry);
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));
    edit->setMaxLength(maxLength);
    edit->setPlaceholderText(placeholder);
    return edit;
}

} // namespace

CLoginPopupWindowCN::CLoginPopupWindowCN(QWidget *parent)
    : QWidget(parent)
{
    setFixedSize(kelto::widgets::popup::kOverlayWidth, kelto::widgets::popup::kOverlayHeight);
    auto *panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("widget_loginUI"));
    panel->setAttribute(Qt::WA_StyledBackground);
    panel->setGeometry(422, 129, 427, 562);

    addLabel(panel, QStringLiteral("label_loginTitle"), QRect(106, 12, 214, 30), QStringLiteral("登录Kelto账号"));
    connect(addButton(panel, QStringLiteral("toolButton_close"), QRect(383, 15, 24, 24), QString()),
            &QToolButton::clicked, this,
            &CLoginPopupWindowCN::slotOnClose);
    addLabel(panel, QStringLiteral("label_phoneNumber"), QRect(64, 78, 54, 27), QStringLiteral("手机号"));
    m_phone = digitsInput(panel, "lineEdit_phoneNumberInput", QRect(64, 113, 300, 40), kPhoneLength,
                          QStringLiteral("请输入手机号"));
    addLabel(panel, QStringLiteral("label_verificationCode"), QRect(64, 177, 54, 27), QStringLiteral("验证码"));
    m_code = digitsInput(panel, "lineEdit_verificationCodeInput", QRect(64, 212, 198, 40), 6,
                         QStringLiteral("请输入验证码"));
    m_codeButton =
        new CVerificationCodeButton(QSize(94, 40), QStringLiteral("获取验证码"), QStringLiteral("zh_CN"), panel);
    m_codeButton->move(270, 212);
    connect(m_codeButton, &CVerificationCodeButton::signalClicked, this,
            &CLoginPopupWindowCN::slotOnGetVerificationCode);
    m_asterisk = new QLabel(panel);
    m_asterisk->setObjectName(QStringLiteral("label_asteriskIcon"));
    m_asterisk->setGeometry(64, 262, 8, 16);
    m_asterisk->hide();
    m_tip = new QLabel(kElevenDigits, panel);
    m_tip->setObjectName(QStringLiteral("label_phoneNumberTips"));
    m_tip->setGeometry(74, 260, 300, 21);
    m_tip->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_tip->hide();
    m_login = addButton(panel, QStringLiteral("toolButton_login"), QRect(64, 305, 300, 40), QStringLiteral("登录"));
    connect(m_login, &QToolButton::clicked, this, &CLoginPopupWindowCN::slotOnStartLogin);
    addLabel(panel, QStringLiteral("label_keltoTips"), QRect(102, 365, 223, 21),
             QStringLiteral("首次登录将同步注册Kelto账号"));
    m_consent = new CCheckBoxTextWidget(panel);
    m_consent->move(64, 406);
    connect(m_consent, &CCheckBoxTextWidget::signalClicked, this,
            &CLoginPopupWindowCN::slotOnCheckBoxTextWidgetClicked);
    addLabel(panel, QStringLiteral("label_loginTips"), QRect(179, 459, 70, 21), QStringLiteral("第三方登录"));
    m_weChat = addButton(panel, QStringLiteral("toolButton_wechat"), QRect(192, 496, 42, 42), QString());
    connect(m_weChat, &QToolButton::clicked, this, &CLoginPopupWindowCN::slotOnStartWeChat);

    // The receiver is this popup, so Qt drops these connections when it is destroyed and a late
    // reply reaches none of its slots.
    HttpApiHelper *api = HttpApiHelper::instance();
    connect(api, &HttpApiHelper::signalMobileAndCodeLoginReply, this,
            &CLoginPopupWindowCN::slotMobileAndCodeLoginReply);
    connect(api, &HttpApiHelper::signalWxLoginReply, this, &CLoginPopupWindowCN::slotRecWxLoginReply);
    connect(api, &HttpApiHelper::signalSendCodeReply, this, &CLoginPopupWindowCN::slotRecSendCodeReply);
    connect(api, &HttpApiHelper::signalGetUserImageReply, this, &CLoginPopupWindowCN::slotOnGetUserImageReply);
}

// The web window is a child of the main window, not of this popup, so it would outlive the popup
// without this call. The QPointer is null when no window was opened or when the main window has
// already destroyed it.
CLoginPopupWindowCN::~CLoginPopupWindowCN()
{
    if (m_webWindow)
        m_webWindow->deleteLater();
}

void CLoginPopupWindowCN::showTip(const QString &text)
{
    m_tip->setText(text);
    m_tip->show();
    m_asterisk->show();
}

void CLoginPopupWindowCN::hideTip()
{
    m_tip->hide();
    m_asterisk->hide();
}

void CLoginPopupWindowCN::slotOnClose()
{
    // This runs inside a signal of the close button, which is a descendant of the popup, so the
    // deletion has to wait for the event loop.
    close();
    deleteLater();
}

void CLoginPopupWindowCN::slotOnCheckBoxTextWidgetClicked(int link)
{
    openAgreementPage(link);
}

void CLoginPopupWindowCN::slotOnGetVerificationCode()
{
    const QString phone = m_phone->text();
    // Length comes first so that a short entry and a wrong prefix get different tips: ten digits
    // ask for eleven, while eleven digits beginning with 12 ask to check the number. The field's
    // maximum length rules out longer entries.
    if (phone.size() < kPhoneLength) {
        showTip(kElevenDigits);
        return;
    }
    if (!matchesWhole(mobileRule(), phone)) {
        showTip(QStringLiteral("请检查手机号"));
        return;
    }
    hideTip();
    HttpApiHelper::instance()->sendVerificationCode(phone, QString::number(5));
}

void CLoginPopupWindowCN::slotRecSendCodeReply(QJsonObject reply)
{
    if (reply.isEmpty()) {
        showTip(kNetworkError);
        m_codeButton->setFailed();
        return;
    }
    // Success needs both status 200 and statusCode "201". The fallback "000" makes a reply without
    // a code fail the test, so it ends with the tip below and no countdown starts.
    if (replyStatus(reply) == 200 && replyStatusCode(reply, QStringLiteral("000")) == QLatin1String("201")) {
        m_codeButton->startCountdown();
        return;
    }
    showTip(kOnceIn60s);
    m_codeButton->setFailed();
}

// The checks run in the order phone, code, consent, and the first failure sets the one tip and
// stops. Only the length of the phone number is tested here; mobileRule is applied when a code is
// requested.
void CLoginPopupWindowCN::slotOnStartLogin()
{
    if (m_phone->text().size() < kPhoneLength) {
        showTip(kElevenDigits);
        return;
    }
    if (!matchesWhole(smsCodeRule(), m_code->text())) {
        showTip(QStringLiteral("请输入6位数字验证码"));
        return;
    }
    // Only the ticked state counts as consent; a box that is merely hovered (1) is treated like an
    // empty one.
    if (m_consent->checkState() != CheckBoxTextBase::BoxTicked) {
        showTip(kPleaseConsent);
        return;
    }
    hideTip();
    HttpApiHelper::instance()->loginByMobileAndCode(m_phone->text(), m_code->text());
}

void CLoginPopupWindowCN::placeWebWindow()
{
    // Centres the browser window on the top-level window that holds this popup. At 854 by 562 its
    // corner lies 427 left of and 281 above that centre.
    const QRect main = window()->geometry();
    m_webWindow->move(main.center() - QPoint(m_webWindow->width() / 2, m_webWindow->height() / 2));
}

void CLoginPopupWindowCN::slotOnStartWeChat()
{
    if (m_consent->checkState() != CheckBoxTextBase::BoxTicked) {
        showTip(kPleaseConsent);
        return;
    }
    // Every attempt has its own state: a redirect of an earlier page, or one
    // that any other page makes up, does not match it.
    m_weChatState = newWeChatState();
    const QString address = weChatAuthorisationUrl(weChatSettings(), m_weChatState).toString(QUrl::FullyEncoded);
    // The window is created on the first attempt and kept afterwards, because a finished attempt
    // only hides it. The address signal is therefore connected once, here, and the other branch
    // needs no connection of its own.
    if (!m_webWindow) {
        m_webWindow = new QMainWindow(window());
        m_webWindow->resize(kWebWindowSize);
        m_webWindow->setWindowModality(Qt::ApplicationModal);
        m_webWindow->setWindowIcon(QIcon(QStringLiteral(":/resource/icon/appicon.ico")));
        m_webWindow->setWindowTitle(GlobalI18n::instance()->language() == kelto::i18n::English
                                        ? QStringLiteral("Kelto Lumra-Login")
                                        : QStringLiteral("Kelto Lumra-登录"));
        QCefSetting setting;
        m_webView = new CCustomCefView(address, &setting, m_webWindow);
        connect(m_webView, &QCefView::addressChanged, this, &CLoginPopupWindowCN::slotOnWeChatUrlChanged);
    } else {
        m_webView->navigateToUrl(QStringLiteral("about:blank"));
        // The view may be destroyed during the 50 ms wait, so the lambda holds a QPointer and
        // tests it. With this popup as the timer's context, the call is dropped if the popup goes
        // first.
        QPointer<CCustomCefView> view = m_webView;
        QTimer::singleShot(kBlankStepMs, this, [view, address] {
            if (!view)
                return;
            view->navigateToUrl(address);
            view->show();
        });
    }
    placeWebWindow();
    m_webWindow->setCentralWidget(m_webView);
    m_webWindow->show();
}

// Runs at each address change of the view; an address from which weChatCodeOf takes no code is
// ignored. A code goes to loginByWxCode, whose answer returns through slotRecWxLoginReply.
void CLoginPopupWindowCN::slotOnWeChatUrlChanged(qint64 frame, QString url)
{
    Q_UNUSED(frame)
    const QString code = weChatCodeOf(QUrl(url), weChatSettings(), m_weChatState);
    if (code.isEmpty())
        return;
    // A state serves one login.
    m_weChatState.clear();
    HttpApiHelper::instance()->loginByWxCode(code);
    if (m_webWindow)
        m_webWindow->hide();
}

void CLoginPopupWindowCN::slotMobileAndCodeLoginReply(QJsonObject reply)
{
    onLoginReply(reply);
}

void CLoginPopupWindowCN::slotRecWxLoginReply(QJsonObject reply)
{
    onLoginReply(reply);
}

// The common second step of both routes. An empty reply is shown as a network error, and a status
// other than 200 shows the server's own message.
void CLoginPopupWindowCN::onLoginReply(const QJsonObject &reply)
{
    if (reply.isEmpty()) {
        showTip(kNetworkError);
        return;
    }
    if (replyStatus(reply) != 200) {
        showTip(reply.value(QLatin1String("message")).toString());
        return;
    }
    m_record = accountFromReply(reply, true);
    // All four fields must be present before the avatar is requested, so saveAccount never
    // receives a record that lacks one. A registerTime that does not parse leaves joinDate empty
    // and ends the login here as well.
    if (m_record.joinDate.isEmpty() || m_record.token.isEmpty() || m_record.nickname.isEmpty()
        || m_record.id.isEmpty()) {
        showTip(QStringLiteral("后台服务错误"));
        return;
    }
    // Set before the request, so that the flag is up whenever the reply comes, however early.
    m_awaitingAvatar = true;
    HttpApiHelper::instance()->getUserImage(imageUrlOf(reply));
}

void CLoginPopupWindowCN::slotOnGetUserImageReply(QByteArray image)
{
    // The image signal is shared with other requesters, such as the e-mail sign-in page. A picture
    // that arrives while this popup awaits none must not trigger a save.
    if (!m_awaitingAvatar)
        return;
    m_awaitingAvatar = false;
    // An empty or undecodable download is replaced by the built-in picture, so a failed avatar
    // does not stop the login.
    m_record.avatar = avatarOrFallback(image);
    saveAccount(m_record);
    slotOnClose();
}

void CLoginPopupWindowCN::paintEvent(QPaintEvent *)
{
    kelto::widgets::popup::paintOverlay(this);
}

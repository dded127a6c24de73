/*
 * Runs the e-mail account forms as pages of one stack, and opens the agreement pages for both
 * login popups. Signing in is a chain of three requests, for token, profile and avatar, each
 * started by the reply before it; m_record collects the results and is saved only at the end.
 * Registration and password reset share EmailCodePage for their fields, code sending and common
 * refusals. When they finish they sign nobody in: signalReturn makes the popup discard them and
 * show the sign-in page again. Replies are signals of a shared HttpApiHelper, so the sign-in page
 * keeps flags for the profile and avatar it awaits.
 */
#include "HomePage/UserWidget/CLoginPopupWindowEN.h"

#include "CommonWidget/CPasswordEyeButton.h"
#include "CommonWidget/PopupOverlay.h"
#include "HomePage/UserWidget/CCheckBoxTextWidget.h"
#include "HomePage/UserWidget/CVerificationCodeButton.h"
#include "HomePage/UserWidget/FormParts.h"
#include "common/CDpiPixmapWidget.h"
#include "core/AppConstants.h"
#include "core/GlobalI18n.h"
#include "core/HttpApiHelper.h"
#include "core/Language.h"
#include "core/TrackEvents.h"

#include <QDesktopServices>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QUrl>

namespace kelto::account {

// The part before the @ needs at least two characters, because the first group takes one and the
// second group one more. Each dotted piece after it may hold one inner hyphen, and the last piece
// is two or more lower-case letters, so "com" passes and "COM" does not.
const QRegularExpression &emailRule()
{
    static const QRegularExpression rule(
        QStringLiteral("^[a-zA-Z0-9]+[-a-zA-Z0-9._]+@([a-zA-Z0-9]+(-[a-zA-Z0-9]+)?\\.)+[a-z]{2,}$"));
    return rule;
}

// Six to twelve ASCII letters or digits: "abc123" passes, "abc12" is too short, and a punctuation
// mark fails at any length.
const QRegularExpression &passwordRule()
{
    static const QRegularExpression rule(QStringLiteral("^[0-9A-Za-z]{6,12}$"));
    return rule;
}

// hasMatch() is also true for a match inside a longer text. The whole text is covered only because
// the rules carry ^ and $, so a new rule passed here needs both anchors.
bool matchesWhole(const QRegularExpression &rule, const QString &text)
{
    return rule.match(text).hasMatch();
}

} // namespace kelto::account

namespace {

using namespace kelto::account;

const QString kImageFolder = QStringLiteral("://resource/image/HomePage/UserWidget/CLoginPopupWindowEN/");
const QString kRightEmail = QStringLiteral("Please enter the right E-mail Address.");
const QString kNetworkError = QStringLiteral("Network error.");
const QString kServerError = QStringLiteral("Server error.");
const QString kNotRegistered = QStringLiteral("The email has not registered a Kelto account.");
const QString kCodeIncorrect = QStringLiteral("The Verification Code is incorrect, please re-enter it.");
const QString kCodeTimedOut = QStringLiteral("The Verification Code has timed out, please obtain it again.");

// Tips begin empty and are shown or removed by their text alone; the label itself is not hidden.
// They share one object name, so findChild by that name cannot tell a page's tips apart.
QLabel *tip(QWidget *parent, int y)
{
    return addLabel(parent, QStringLiteral("label_CSignInWidget_errorTip"), QRect(64, y, 363, 17), QString(),
                 Qt::AlignLeft | Qt::AlignVCenter);
}

// A null rule leaves the field unrestricted. With a rule, the validator blocks only characters
// that can no longer lead to a match; a half-typed address stays in the field, so the slots test
// the finished text again with matchesWhole.
QLineEdit *input(QWidget *parent, const QString &name, const QRect &geometry, const QString &placeholder,
                 const QRegularExpression *rule)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setGeometry(geometry);
    edit->setPlaceholderText(placeholder);
    if (rule)
        edit->setValidator(new QRegularExpressionValidator(*rule, edit));
    return edit;
}

// The picture takes its size from the page, so the page must have its fixed size before this is
// called. lower() keeps it behind the page's other children.
void background(QWidget *page, const QString &image)
{
    auto *pixmap = new kelto::widgets::CDpiPixmapWidget(page);
    pixmap->setGeometry(page->rect());
    pixmap->setImage(image, page->size());
    pixmap->lower();
}

void showTip(QLabel *tipLabel, const QString &text)
{
    tipLabel->setText(text);
}

} // namespace

// The address depends on the interface language, and a language other than Chinese or English
// leaves it empty, so nothing opens.
void openAgreementPage(int link)
{
    const int language = GlobalI18n::instance()->language();
    QString url;
    if (language == kelto::i18n::Chinese)
        url = link == 0 ? AppConstants::kServiceAgreementUrlCn : AppConstants::kPrivacyPolicyUrlCn;
    else if (language == kelto::i18n::English)
        url = link == 0 ? AppConstants::kServiceAgreementUrlEn : AppConstants::kPrivacyPolicyUrlEn;
    // The choice above treats each link other than 0 as the privacy policy; this test keeps a
    // value such as 2 from opening that page.
    if (!url.isEmpty() && (link == 0 || link == 1))
        QDesktopServices::openUrl(QUrl(url));
}

// ---- sign-in page -------------------------------------------------------

CSignInWidget::CSignInWidget(QWidget *parent)
    : QWidget(parent)
{
    setFixedSize(427, 500);
    background(this, kImageFolder + QStringLiteral("CSignInWidget_background_4x.png"));
    addLabel(this, QStringLiteral("label_CSignInWidget_title"), QRect(0, 20, 427, 24), QStringLiteral("Log in"),
          Qt::AlignCenter);
    // The page does not close anything itself. It emits the same signalClose for this button and
    // after a completed login, and the popup acts on it.
    connect(addButton(this, QStringLiteral("toolButton_CSignInWidget_close"), QRect(383, 20, 24, 24), QString()),
            &QToolButton::clicked, this, &CSignInWidget::signalClose);
    addLabel(this, QStringLiteral("label_CSignInWidget_emailText"), QRect(64, 81, 45, 26), QStringLiteral("Email"),
          Qt::AlignCenter);
    m_email = input(this, QStringLiteral("lineEdit_CSignInWidget_emailInput"), QRect(64, 115, 300, 40),
                    QStringLiteral("Please enter email"), &emailRule());
    addLabel(this, QStringLiteral("label_CSignInWidget_passwordText"), QRect(64, 186, 77, 26),
          QStringLiteral("Password"), Qt::AlignCenter);
    m_password = input(this, QStringLiteral("lineEdit_CSignInWidget_passwordInput"), QRect(64, 220, 300, 40),
                       QStringLiteral("Please enter password"), &passwordRule());
    // The echo mode and the closed eye below must start in agreement, since later clicks set the
    // mode from the state the eye reports.
    m_password->setEchoMode(QLineEdit::Password);
    auto *eye = new CPasswordEyeButton(this);
    eye->setGeometry(338, 230, 20, 20);
    eye->setOpen(false);
    connect(eye, &CPasswordEyeButton::signalClicked, this, &CSignInWidget::slotOnPasswordEyeButtonClicked);
    m_errorTip = addLabel(this, QStringLiteral("label_CSignInWidget_errorTip"), QRect(64, 266, 300, 17), QString(),
                       Qt::AlignLeft | Qt::AlignVCenter);
    m_signIn = addButton(this, QStringLiteral("toolButton_CSignInWidget_signInBtn"), QRect(64, 304, 300, 40),
                      QStringLiteral("SIGN IN"));
    connect(m_signIn, &QToolButton::clicked, this, &CSignInWidget::slotOnStartLogin);
    connect(addButton(this, QStringLiteral("toolButton_CSignInWidget_forgotBtn"), QRect(230, 356, 134, 18),
                   QStringLiteral("Forgot your password?")),
            &QToolButton::clicked, this, &CSignInWidget::signalForgotButtonClicked);
    addLabel(this, QStringLiteral("label_CSignInWidget_tip"), QRect(130, 423, 167, 20),
          QStringLiteral("No Kelto Account?"), Qt::AlignCenter);
    connect(addButton(this, QStringLiteral("toolButton_CSignInWidget_signUpBtn"), QRect(131, 455, 165, 21),
                   QStringLiteral("Sign up")),
            &QToolButton::clicked, this, &CSignInWidget::signalSignUpButtonClicked);

    HttpApiHelper *api = HttpApiHelper::instance();
    connect(api, &HttpApiHelper::signalSignInByEmailReply, this, &CSignInWidget::slotOnSignInByEmailReply);
    connect(api, &HttpApiHelper::signalGetUserInfoReply, this, &CSignInWidget::slotOnGetUserInfoReply);
    connect(api, &HttpApiHelper::signalGetUserImageReply, this, &CSignInWidget::slotOnGetUserImageReply);
}

void CSignInWidget::slotOnPasswordEyeButtonClicked(bool open)
{
    m_password->setEchoMode(open ? QLineEdit::Normal : QLineEdit::Password);
}

// Only the e-mail address is checked before sending. The password goes out as typed, and a wrong
// one comes back as a status 400 reply.
void CSignInWidget::slotOnStartLogin()
{
    if (!matchesWhole(emailRule(), m_email->text())) {
        showTip(m_errorTip, kRightEmail);
        return;
    }
    m_errorTip->clear();
    HttpApiHelper::instance()->signInByEmail(m_email->text(), m_password->text());
}

// First reply of the chain. Status 400 means a refusal: code "4001" is an unknown address, and
// other codes are shown as a wrong password. An empty reply has status 0 and so falls to the
// network error at the end.
void CSignInWidget::slotOnSignInByEmailReply(QJsonObject reply)
{
    const int status = replyStatus(reply);
    if (status == 400) {
        showTip(m_errorTip, replyStatusCode(reply) == QLatin1String("4001")
                                ? kNotRegistered
                                : QStringLiteral("Wrong password entered."));
    } else if (status == 200) {
        // Only the token is taken at this point; name, id and date come with the profile reply.
        // Without a token the profile cannot be requested, so the chain stops here.
        m_record.token = reply.value(QLatin1String("content")).toObject().value(QLatin1String("token")).toString();
        if (m_record.token.isEmpty()) {
            showTip(m_errorTip, kServerError);
            return;
        }
        // Raised before the request goes out, so the reply finds it set.
        m_awaitingUserInfo = true;
        HttpApiHelper::instance()->getUserInfo(m_record.token);
    } else {
        showTip(m_errorTip, kNetworkError);
    }
}

void CSignInWidget::slotOnGetUserInfoReply(QJsonObject reply)
{
    // Another window's profile request is none of this page's business.
    if (!m_awaitingUserInfo)
        return;
    // Lowered before the reply is examined, so every outcome below, failures included, uses up the
    // request. Another attempt has to begin with a new sign-in reply.
    m_awaitingUserInfo = false;
    if (reply.isEmpty()) {
        showTip(m_errorTip, kNetworkError);
        return;
    }
    const int status = replyStatus(reply);
    // Status 401 says that the token just obtained was not accepted; the shared popup reports it
    // and no tip is set on the page.
    if (status == 401) {
        showTokenInvalidPopup(this);
    } else if (status == 200) {
        // Called without the token, accountFromReply leaves that field empty. The three values are
        // therefore copied one by one; assigning the whole record would wipe the token stored by
        // the previous step.
        const AccountRecord fields = accountFromReply(reply, false);
        m_record.id = fields.id;
        m_record.joinDate = fields.joinDate;
        m_record.nickname = fields.nickname;
        // Checked before the avatar request, because the avatar step saves without looking at the
        // fields again.
        if (m_record.id.isEmpty() || m_record.joinDate.isEmpty() || m_record.nickname.isEmpty()) {
            showTip(m_errorTip, kServerError);
            return;
        }
        m_awaitingAvatar = true;
        HttpApiHelper::instance()->getUserImage(imageUrlOf(reply));
    } else {
        showTip(m_errorTip, reply.value(QLatin1String("message")).toString());
    }
}

// Last step of the chain. The flag filters out pictures requested elsewhere, for the signal is
// shared. Once the account is saved, signalClose makes the popup close and schedule its deletion.
void CSignInWidget::slotOnGetUserImageReply(QByteArray image)
{
    if (!m_awaitingAvatar)
        return;
    m_awaitingAvatar = false;
    m_record.avatar = avatarOrFallback(image);
    saveAccount(m_record);
    emit signalClose();
}

// ---- registration and reset pages --------------------------------------

EmailCodePage::EmailCodePage(QSize size, const QString &backgroundImage, const QString &title, int buttonsY,
                             QWidget *parent)
    : QWidget(parent)
{
    // The size has to be fixed first, because background() reads it.
    setFixedSize(size);
    background(this, backgroundImage);
    addLabel(this, QStringLiteral("label_CSignInWidget_title"), QRect(0, 20, 427, 24), title, Qt::AlignCenter);
    // On these pages the close button leads back to the sign-in page, as Cancel does; it does not
    // close the popup.
    connect(addButton(this, QStringLiteral("toolButton_CSignInWidget_close"), QRect(383, 20, 24, 24), QString()),
            &QToolButton::clicked, this, &EmailCodePage::signalReturn);
    addLabel(this, QStringLiteral("label_CRegisterWidget_emailText"), QRect(64, 81, 51, 26), QStringLiteral("Email"),
          Qt::AlignCenter);
    m_email = input(this, QStringLiteral("lineEdit_CSignInWidget_emailInput"), QRect(64, 115, 300, 40),
                    QStringLiteral("Please enter email"), &emailRule());
    m_emailTip = tip(this, 161);
    addLabel(this, QStringLiteral("label_CRegisterWidget_passwordText"), QRect(64, 187, 86, 26),
          QStringLiteral("Password"), Qt::AlignCenter);
    m_password = input(this, QStringLiteral("lineEdit_CRegisterWidget_passwordInput"), QRect(64, 221, 300, 40),
                       QStringLiteral("Please enter password"), &passwordRule());
    m_password->setEchoMode(QLineEdit::Password);
    auto *eye = new CPasswordEyeButton(this);
    eye->setGeometry(338, 231, 20, 20);
    eye->setOpen(false);
    connect(eye, &CPasswordEyeButton::signalClicked, this, &EmailCodePage::slotOnPasswordEyeButtonClicked);
    m_passwordTip = tip(this, 267);
    addLabel(this, QStringLiteral("label_CRegisterWidget_passwordText"), QRect(64, 293, 152, 26),
          QStringLiteral("Verification Code"), Qt::AlignCenter);
    // No rule is attached, so the code is neither restricted while typing nor checked before
    // sending. The server judges it and answers with refusal codes such as "4005".
    m_code = input(this, QStringLiteral("lineEdit_CRegisterWidget_verificationCodeInput"), QRect(64, 327, 198, 40),
                   QStringLiteral("Verification Code"), nullptr);
    m_codeButton = new CVerificationCodeButton(QSize(94, 40), QStringLiteral("Send"), QStringLiteral("en_US"), this);
    m_codeButton->move(270, 327);
    connect(m_codeButton, &CVerificationCodeButton::signalClicked, this,
            &EmailCodePage::slotOnVerificationCodeButtonClicked);
    m_codeTip = tip(this, 373);
    // The caller's buttonsY sets the row's height on the page: registration passes 452 to leave
    // room for its consent line at 402, while the reset page passes 412.
    m_cancel = addButton(this, QStringLiteral("toolButton_CRegisterWidget_cancelBtn"), QRect(64, buttonsY, 120, 40),
                      QStringLiteral("Cancel"));
    connect(m_cancel, &QToolButton::clicked, this, &EmailCodePage::signalReturn);
    m_confirm = addButton(this, QStringLiteral("toolButton_CRegisterWidget_confirmBtn"), QRect(200, buttonsY, 160, 40),
                       QStringLiteral("Confirm"));
    // A click runs the derived page's own slotOnConfirmBtnClicked, which chooses the checks and
    // the request.
    connect(m_confirm, &QToolButton::clicked, this, &EmailCodePage::slotOnConfirmBtnClicked);
    // Occupies the place of the two buttons above: it spans x 64 to 364, they span 64 to 360. It
    // stays hidden until showSuccess swaps it in for them.
    m_success = addButton(this, QStringLiteral("toolButton_CRegisterWidget_registerSuccessfully"),
                       QRect(64, buttonsY, 300, 40), QStringLiteral("Register Successfully"));
    m_success->hide();

    connect(HttpApiHelper::instance(), &HttpApiHelper::signaSendVerificationCodeByEmailReply, this,
            &EmailCodePage::slotOnSendVerificationCodeByEmailReply);
}

void EmailCodePage::slotOnPasswordEyeButtonClicked(bool open)
{
    m_password->setEchoMode(open ? QLineEdit::Normal : QLineEdit::Password);
}

void EmailCodePage::clearTips()
{
    m_emailTip->clear();
    m_passwordTip->clear();
    m_codeTip->clear();
}

// Stops at the first field that fails and puts the tip under that field, so at most one tip is
// set. It clears nothing itself; the confirm slots call clearTips beforehand.
bool EmailCodePage::checkEmailAndPassword()
{
    if (!matchesWhole(emailRule(), m_email->text())) {
        showTip(m_emailTip, kRightEmail);
        return false;
    }
    if (!matchesWhole(passwordRule(), m_password->text())) {
        showTip(m_passwordTip, QStringLiteral("The password has to be 6~12 digits or English characters."));
        return false;
    }
    return true;
}

// A code can be requested before a password is typed, since only the e-mail address is checked.
void EmailCodePage::slotOnVerificationCodeButtonClicked()
{
    clearTips();
    if (!matchesWhole(emailRule(), m_email->text())) {
        showTip(m_emailTip, kRightEmail);
        return;
    }
    HttpApiHelper::instance()->sendVerificationCodeByEmail(m_email->text());
}

// The countdown starts only once the server has accepted the request, not at the click. Here
// status 200 alone is enough, whatever statusCode says; an empty reply counts as status 0 and is
// shown as a network error.
void EmailCodePage::slotOnSendVerificationCodeByEmailReply(QJsonObject reply)
{
    if (replyStatus(reply) == 200) {
        m_codeButton->startCountdown();
    } else {
        showTip(m_codeTip, kNetworkError);
        m_codeButton->setFailed();
    }
}

// With Cancel and Confirm gone, the form cannot be sent a second time during the delay. The page
// is the timer's context, so if it is destroyed earlier, by its close button for example, no
// second signalReturn follows.
void EmailCodePage::showSuccess()
{
    m_cancel->hide();
    m_confirm->hide();
    m_success->show();
    QTimer::singleShot(kReturnDelayMs, this, &EmailCodePage::signalReturn);
}

// Handles the refusals that mean the same on both pages. For any other code it returns false and
// sets no tip, so the caller has to show something itself.
bool EmailCodePage::showSharedRefusal(const QString &code)
{
    if (code == QLatin1String("4005"))
        showTip(m_codeTip, kCodeIncorrect);
    else if (code == QLatin1String("4006"))
        showTip(m_codeTip, kCodeTimedOut);
    else
        return false;
    return true;
}

// The consent line fits between the code tip, which ends at 390, and the buttons at 452: it is 17
// high and starts at 402.
CRegisterWidget::CRegisterWidget(QWidget *parent)
    : EmailCodePage(QSize(427, 540), kImageFolder + QStringLiteral("CRegisterWidget_background_4x.png"),
                    QStringLiteral("Register"), 452, parent)
    , m_consent(new CCheckBoxTextWidgetEN(this))
{
    m_consent->move(64, 402);
    connect(m_consent, &CCheckBoxTextWidgetEN::signalClicked, this, &CRegisterWidget::slotOnCheckBoxTextWidgetClicked);
    connect(HttpApiHelper::instance(), &HttpApiHelper::signaRegisterByEmailCodeReply, this,
            &CRegisterWidget::slotOnRegisterByEmailCodeReply);
}

void CRegisterWidget::slotOnCheckBoxTextWidgetClicked(int link)
{
    openAgreementPage(link);
}

// Consent is tested before the fields. Its message goes to the code tip because that label lies
// directly above the consent line, so the closing colon leads on to it.
void CRegisterWidget::slotOnConfirmBtnClicked()
{
    clearTips();
    if (m_consent->checkState() != CheckBoxTextBase::BoxTicked) {
        showTip(m_codeTip, QStringLiteral("Please read and agree to the follows:"));
        return;
    }
    if (!checkEmailAndPassword())
        return;
    // The verification code is sent unchecked, even when empty; a refusal then arrives in the
    // reply slot.
    HttpApiHelper::instance()->registerByEmailCode(m_email->text(), m_password->text(), m_code->text());
}

void CRegisterWidget::slotOnRegisterByEmailCodeReply(QJsonObject reply)
{
    const int status = replyStatus(reply);
    const QString code = replyStatusCode(reply);
    // Both values must agree. Status 200 with "4004" goes on to the refusals below and is shown
    // under the e-mail field; status 200 without a code ends as the bare text "statusCode ".
    if (status == 200 && code == QLatin1String("201")) {
        showSuccess();
        trackRegister(QJsonObject{{"success", true},
                                  {"register_type", "Email"},
                                  {"register_channel", QStringLiteral("Kelto Lumra 客户端")}},
                      QString(), QString());
        return;
    }
    // A 200 that does not report the account as created is a refusal too:
    // shown like one, never as success and never as nothing at all.
    if (status == 400 || status == 200) {
        // The page's own code comes first, then the shared ones. A code known to neither is shown
        // as it is, so that no refusal passes unseen.
        if (code == QLatin1String("4004"))
            showTip(m_emailTip, QStringLiteral("The email has already registered a Kelto account."));
        else if (!showSharedRefusal(code))
            showTip(m_codeTip, QStringLiteral("statusCode ") + code);
        return;
    }
    // Reached by every other status, including the 0 of an empty reply.
    showTip(m_codeTip, QStringLiteral("Network error"));
}

CResetPasswordWidget::CResetPasswordWidget(QWidget *parent)
    : EmailCodePage(QSize(427, 500), kImageFolder + QStringLiteral("CResetPasswordWidget_background_4x.png"),
                    QStringLiteral("Reset Password"), 412, parent)
{
    connect(HttpApiHelper::instance(), &HttpApiHelper::signaResetPasswordByEmailCodeReply, this,
            &CResetPasswordWidget::slotOnResetPasswordByEmailCodeReply);
}

void CResetPasswordWidget::slotOnConfirmBtnClicked()
{
    clearTips();
    if (!checkEmailAndPassword())
        return;
    HttpApiHelper::instance()->resetPasswordByEmailCode(m_email->text(), m_password->text(), m_code->text());
}

// Success is judged differently from registration: status 200 counts unless the code begins with
// 4, so a missing code is a success too. For example, 200 with "201" succeeds, 200 with "4017" is
// refused, and 500 is shown as a network error.
void CResetPasswordWidget::slotOnResetPasswordByEmailCodeReply(QJsonObject reply)
{
    const int status = replyStatus(reply);
    const QString code = replyStatusCode(reply);
    // A 200 that carries a refusal code ("4xxx") did not reset anything.
    const bool refused = status == 400 || (status == 200 && code.startsWith(QLatin1Char('4')));
    if (!refused && status == 200) {
        showSuccess();
        return;
    }
    if (!refused) {
        showTip(m_codeTip, kNetworkError);
        return;
    }
    // "4005" is answered here before showSharedRefusal can see it, so this page's wording wins;
    // its non-breaking space keeps the last two words on one line. "4006" is left to the shared
    // texts, and an unknown code is shown bare under the password.
    if (code == QLatin1String("4001"))
        showTip(m_emailTip, kNotRegistered);
    else if (code == QLatin1String("4005"))
        showTip(m_codeTip, QStringLiteral("The Verification Code is incorrect, please re-enter\u00A0it."));
    else if (code == QLatin1String("4017"))
        showTip(m_passwordTip, QStringLiteral("The new password is the same as the old one."));
    else if (!showSharedRefusal(code))
        showTip(m_passwordTip, code);
}

// ---- the popup ----------------------------------------------------------

CLoginPopupWindowEN::CLoginPopupWindowEN(QWidget *parent)
    : QWidget(parent)
    , m_stack(new QStackedWidget(this))
    , m_signIn(new CSignInWidget(m_stack))
{
    setFixedSize(kelto::widgets::popup::kOverlayWidth, kelto::widgets::popup::kOverlayHeight);
    // The stack is as large as the tallest page, registration at 427 by 540; the sign-in and reset
    // pages are 500 high.
    m_stack->setGeometry(433, 128, 427, 540);
    // Only the sign-in page exists from the start and for as long as the popup does. The other two
    // are made on demand and discarded on return.
    m_stack->addWidget(m_signIn);
    m_stack->setCurrentIndex(0);
    connect(m_signIn, &CSignInWidget::signalForgotButtonClicked, this, &CLoginPopupWindowEN::slotOnForgotButtonClicked);
    connect(m_signIn, &CSignInWidget::signalSignUpButtonClicked, this, &CLoginPopupWindowEN::slotOnSignUpButtonClicked);
    connect(m_signIn, &CSignInWidget::signalClose, this, &CLoginPopupWindowEN::slotOnClose);
}

void CLoginPopupWindowEN::slotOnForgotButtonClicked()
{
    // Built at the first click after each return, because slotOnReturn clears the pointer. Every
    // visit therefore starts with empty fields, no tips and a fresh code button.
    if (!m_reset) {
        m_reset = new CResetPasswordWidget(this);
        m_stack->addWidget(m_reset);
        connect(m_reset, &EmailCodePage::signalReturn, this, &CLoginPopupWindowEN::slotOnReturn);
    }
    m_stack->setCurrentWidget(m_reset);
}

void CLoginPopupWindowEN::slotOnSignUpButtonClicked()
{
    // Follows the same pattern as the reset page: create, add to the stack, connect signalReturn,
    // then show.
    if (!m_register) {
        m_register = new CRegisterWidget(this);
        m_stack->addWidget(m_register);
        connect(m_register, &EmailCodePage::signalReturn, this, &CLoginPopupWindowEN::slotOnReturn);
    }
    m_stack->setCurrentWidget(m_register);
}

// Drops whichever of the two pages exists and skips the null one. It runs inside a signal of that
// very page, so the page is deleted through the event loop and not at once.
void CLoginPopupWindowEN::slotOnReturn()
{
    for (QWidget *page : {static_cast<QWidget *>(m_register.data()), static_cast<QWidget *>(m_reset.data())}) {
        if (!page)
            continue;
        // removeWidget only takes the page out of the stack and does not delete it, so the
        // deletion is requested separately.
        m_stack->removeWidget(page);
        page->close();
        page->deleteLater();
    }
    // The pages still exist until the event loop deletes them, so the pointers would not be null
    // yet. Clearing them now makes the next click build a new page instead of showing one about to
    // vanish.
    m_register.clear();
    m_reset.clear();
    m_stack->setCurrentWidget(m_signIn);
}

void CLoginPopupWindowEN::slotOnClose()
{
    // The call comes from a signal of the sign-in page, a descendant of this popup that is still
    // executing, so the popup is closed now and deleted later.
    close();
    deleteLater();
}

void CLoginPopupWindowEN::paintEvent(QPaintEvent *)
{
    kelto::widgets::popup::paintOverlay(this);
}

#pragma once

// The sign-in popup of the English interface: e-mail and password sign-in,
// registration with an e-mail code, and password reset. Its texts are
// English literals.

#include "HomePage/UserWidget/AccountState.h"

#include <QJsonObject>
#include <QPointer>
#include <QRegularExpression>
#include <QWidget>

class CCheckBoxTextWidgetEN;
class CVerificationCodeButton;
class QLabel;
class QLineEdit;
class QStackedWidget;
class QToolButton;

namespace kelto::account {
// The e-mail and password rules of the forms (validators and full matches).
const QRegularExpression &emailRule();
const QRegularExpression &passwordRule();
bool matchesWhole(const QRegularExpression &rule, const QString &text);
} // namespace kelto::account

class CSignInWidget : public QWidget
{
    Q_OBJECT
public:
    explicit CSignInWidget(QWidget *parent = nullptr);

    QLineEdit *emailInput() const { return m_email; }
    QLineEdit *passwordInput() const { return m_password; }
    QLabel *errorTip() const { return m_errorTip; }
    QToolButton *signInButton() const { return m_signIn; }

signals:
    void signalForgotButtonClicked();
    void signalSignUpButtonClicked();
    void signalClose();

public slots:
    void slotOnStartLogin();
    void slotOnPasswordEyeButtonClicked(bool open);
    void slotOnSignInByEmailReply(QJsonObject reply);
    void slotOnGetUserInfoReply(QJsonObject reply);
    void slotOnGetUserImageReply(QByteArray image);

private:
    AccountRecord m_record;
    QString m_imageUrlPending;
    bool m_awaitingUserInfo = false;
    bool m_awaitingAvatar = false;
    QLineEdit *m_email;
    QLineEdit *m_password;
    QLabel *m_errorTip;
    QToolButton *m_signIn;
};

// The shared layout of the registration and the reset page: e-mail,
// password and e-mail code, each with its tip, and cancel / confirm.
class EmailCodePage : public QWidget
{
    Q_OBJECT
public:
    QLineEdit *emailInput() const { return m_email; }
    QLineEdit *passwordInput() const { return m_password; }
    QLineEdit *codeInput() const { return m_code; }
    QLabel *emailTip() const { return m_emailTip; }
    QLabel *passwordTip() const { return m_passwordTip; }
    QLabel *codeTip() const { return m_codeTip; }
    CVerificationCodeButton *codeButton() const { return m_codeButton; }
    QToolButton *confirmButton() const { return m_confirm; }
    QToolButton *cancelButton() const { return m_cancel; }
    QToolButton *successBar() const { return m_success; }

    static constexpr int kReturnDelayMs = 2000;

signals:
    void signalReturn();

public slots:
    void slotOnPasswordEyeButtonClicked(bool open);
    void slotOnVerificationCodeButtonClicked();
    void slotOnSendVerificationCodeByEmailReply(QJsonObject reply);
    virtual void slotOnConfirmBtnClicked() = 0;

protected:
    EmailCodePage(QSize size, const QString &background, const QString &title, int buttonsY, QWidget *parent);
    void clearTips();
    // Checks e-mail and password; false (a tip shown) when one fails.
    bool checkEmailAndPassword();
    // The success bar, then back to sign-in after kReturnDelayMs.
    void showSuccess();
    // The refusal codes both pages share; false when code is none of them.
    bool showSharedRefusal(const QString &code);

    QLineEdit *m_email;
    QLineEdit *m_password;
    QLineEdit *m_code;
    QLabel *m_emailTip;
    QLabel *m_passwordTip;
    QLabel *m_codeTip;
    CVerificationCodeButton *m_codeButton;
    QToolButton *m_cancel;
    QToolButton *m_confirm;
    QToolButton *m_success;
};

class CRegisterWidget : public EmailCodePage
{
    Q_OBJECT
public:
    explicit CRegisterWidget(QWidget *parent = nullptr);
    CCheckBoxTextWidgetEN *consentBox() const { return m_consent; }

public slots:
    void slotOnConfirmBtnClicked() override;
    void slotOnRegisterByEmailCodeReply(QJsonObject reply);
    void slotOnCheckBoxTextWidgetClicked(int link);

private:
    CCheckBoxTextWidgetEN *m_consent;
};

class CResetPasswordWidget : public EmailCodePage
{
    Q_OBJECT
public:
    explicit CResetPasswordWidget(QWidget *parent = nullptr);

public slots:
    void slotOnConfirmBtnClicked() override;
    void slotOnResetPasswordByEmailCodeReply(QJsonObject reply);

private:
};

class CLoginPopupWindowEN : public QWidget
{
    Q_OBJECT
public:
    explicit CLoginPopupWindowEN(QWidget *parent = nullptr);

    QStackedWidget *stack() const { return m_stack; }
    CSignInWidget *signInPage() const { return m_signIn; }
    CRegisterWidget *registerPage() const { return m_register; }
    CResetPasswordWidget *resetPage() const { return m_reset; }

public slots:
    void slotOnForgotButtonClicked();
    void slotOnSignUpButtonClicked();
    void slotOnReturn();
    void slotOnClose();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QStackedWidget *m_stack;
    CSignInWidget *m_signIn;
    QPointer<CRegisterWidget> m_register;
    QPointer<CResetPasswordWidget> m_reset;
};

// Opens one of the agreement pages (0 service agreement, 1 privacy policy)
// in the language of the interface.
void openAgreementPage(int link);

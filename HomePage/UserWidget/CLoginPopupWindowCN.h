#pragma once

// The sign-in popup of the Chinese interface: a mainland mobile number with
// an SMS code (a first login also registers the account), or WeChat's
// QR-code login in a browser window. Its texts are Chinese literals; only
// the consent line is translated.

#include "HomePage/UserWidget/AccountState.h"

#include <QJsonObject>
#include <QMainWindow>
#include <QPointer>
#include <QWidget>

class CCheckBoxTextWidget;
#include "CommonWidget/browser/CCustomCefView.h"

class CVerificationCodeButton;
class QLabel;
class QLineEdit;

class QToolButton;

class CLoginPopupWindowCN : public QWidget
{
    Q_OBJECT
public:
    explicit CLoginPopupWindowCN(QWidget *parent = nullptr);
    // Takes its WeChat window along: each window holds a browser process,
    // and no later popup would reuse it.
    ~CLoginPopupWindowCN() override;

    static constexpr int kBlankStepMs = 50;

    QLineEdit *phoneInput() const { return m_phone; }
    QLineEdit *codeInput() const { return m_code; }
    CVerificationCodeButton *codeButton() const { return m_codeButton; }
    CCheckBoxTextWidget *consentBox() const { return m_consent; }
    QLabel *tip() const { return m_tip; }
    QLabel *asterisk() const { return m_asterisk; }
    QToolButton *loginButton() const { return m_login; }
    QToolButton *weChatButton() const { return m_weChat; }
    QMainWindow *webWindow() const { return m_webWindow; }
    CCustomCefView *webView() const { return m_webView; }

public slots:
    void slotOnClose();
    void slotOnGetVerificationCode();
    void slotRecSendCodeReply(QJsonObject reply);
    void slotOnStartLogin();
    void slotOnStartWeChat();
    void slotOnWeChatUrlChanged(qint64 frame, QString url);
    void slotMobileAndCodeLoginReply(QJsonObject reply);
    void slotRecWxLoginReply(QJsonObject reply);
    void slotOnGetUserImageReply(QByteArray image);
    void slotOnCheckBoxTextWidgetClicked(int link);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void showTip(const QString &text);
    void hideTip();
    void onLoginReply(const QJsonObject &reply);
    void placeWebWindow();

    QLineEdit *m_phone;
    QLineEdit *m_code;
    CVerificationCodeButton *m_codeButton;
    QLabel *m_asterisk;
    QLabel *m_tip;
    QToolButton *m_login;
    CCheckBoxTextWidget *m_consent;
    QToolButton *m_weChat;
    QPointer<QMainWindow> m_webWindow;
    QPointer<CCustomCefView> m_webView;
    QString m_weChatState; // of the attempt under way; empty when none
    AccountRecord m_record;
    bool m_awaitingAvatar = false;
};

// Gallery page: the user card in both faces, the account form widgets, and
// every sign-in popup page (the Chinese phone and WeChat popup, the English
// sign-in, registration and reset pages), with their tips.

#include "tools/widget_gallery/GalleryPage.h"

#include "CommonWidget/LookResources.h"
#include "HomePage/UserWidget/CCheckBoxTextWidget.h"
#include "HomePage/UserWidget/CLoginPopupWindowCN.h"
#include "HomePage/UserWidget/CLoginPopupWindowEN.h"
#include "HomePage/UserWidget/CUserAvatarWidget.h"
#include "HomePage/UserWidget/CUserWidget.h"
#include "HomePage/UserWidget/CVerificationCodeButton.h"
#include "core/CommonUtils.h"

#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTimer>

using kelto::gallery::PageCanvas;

// Builds one canvas of live account widgets and registers it as a gallery page. Every look gets a
// widget of its own, brought into its state through that widget's setters and slots before it is
// handed to the canvas. Cards and form widgets go on as they are, while whole popups first pass
// through snapshot(), so their slots have to run before that call. The pairs below give English
// words for translation keys.
KELTO_GALLERY_TEXTS({"KeltoLumra_CheckBoxText_Check_AgreeRead", "I agree to the "},
                    {"KeltoLumra_CheckBoxText_Link_ServiceAgree", "Service Agreement"},
                    {"KeltoLumra_CheckBoxText_Label_AndWord", " and "},
                    {"KeltoLumra_CheckBoxText_Link_PrivacyPolicy", "Privacy Policy"},
                    {"KeltoLumra_LoggedInWidget_Label_JoinKeltoClub", "joined Kelto"},
                    {"KeltoLumra_LoggedInWidget_Btn_SwitchAccount", "Switch account"},
                    {"KeltoLumra_LoggedInWidget_Btn_Logout", "Log out"},
                    {"KeltoLumra_NotLoginWidget_Btn_LoginText", "Log in"},
                    {"KeltoLumra_NotLoginWidget_Hint_MoreFuncTip", "Log in for more functions"})

namespace {

QWidget *buildAccounts(QWidget *parent)
{
    auto *canvas = new PageCanvas(parent);
    // The cards take their look from the program's sheets, as on the home page.
    canvas->setStyleSheet(kelto::widgets::concatenatedStyleSheets());
    // Read once and shared by the signed-in card and the round avatar further down, so both are
    // given the same picture.
    const QByteArray avatar =
        kelto::utils::readFileBytes(QStringLiteral(":/resource/image/HomePage/UserWidget/test_avatar.png"));

    canvas->section("User card");
    auto *signedOut = new CUserWidget;
    canvas->add(signedOut, "CUserWidget signed out");
    auto *signedIn = new CUserWidget;
    signedIn->loggedInCard()->setAvatar(avatar);
    signedIn->loggedInCard()->setUserName(QStringLiteral("Fixture Pilot"));
    signedIn->loggedInCard()->setJoinDate(QStringLiteral("2025-03-14"));
    // The face is picked by its stack index, so the signed-in look needs no login. The card above
    // is left as constructed and stands for the signed-out look.
    signedIn->stack()->setCurrentIndex(CUserWidget::LoggedInFace);
    canvas->add(signedIn, "CUserWidget signed in");

    canvas->section("Form widgets");
    canvas->add(new CVerificationCodeButton(QSize(94, 40), "Send", "en_US"), "code button idle");
    auto *counting = new CVerificationCodeButton(QSize(94, 40), "获取验证码", "zh_CN");
    counting->startCountdown();
    // Stopped before control can return to the event loop, so the timer has no chance to fire and
    // the button keeps the look startCountdown() gave it in every run.
    counting->timer()->stop();
    canvas->add(counting, "counting");
    auto *failed = new CVerificationCodeButton(QSize(94, 40), "Send", "en_US");
    failed->setFailed();
    canvas->add(failed, "failed");
    canvas->add(new CCheckBoxTextWidget, "CCheckBoxTextWidget");
    canvas->add(new CCheckBoxTextWidgetEN, "CCheckBoxTextWidgetEN");
    auto *round = new CUserAvatarWidget;
    round->setAvatar(avatar);
    canvas->add(round, "CUserAvatarWidget");

    canvas->section("Chinese sign-in popup");
    canvas->add(kelto::gallery::snapshot(new CLoginPopupWindowCN, "main window"), "CLoginPopupWindowCN");
    auto *cnTip = new CLoginPopupWindowCN;
    // Seven digits, where a mainland mobile number has eleven. The text goes in before the slot
    // runs, so that asking for a code ends in the tip.
    cnTip->phoneInput()->setText(QStringLiteral("1380000"));
    cnTip->slotOnGetVerificationCode();
    canvas->add(kelto::gallery::snapshot(cnTip, "main window"), "with a tip");

    canvas->section("English sign-in popup");
    canvas->add(kelto::gallery::snapshot(new CLoginPopupWindowEN, "main window"), "sign in");
    auto *enTip = new CLoginPopupWindowEN;
    // An address with no dot after the @, and no password filled in, so that starting the login
    // brings up the tip.
    enTip->signInPage()->emailInput()->setText(QStringLiteral("a@x"));
    enTip->signInPage()->slotOnStartLogin();
    canvas->add(kelto::gallery::snapshot(enTip, "main window"), "sign in with a tip");
    auto *registration = new CLoginPopupWindowEN;
    // The sign-up slot is called first to go to the registration page; its confirm slot then runs
    // with nothing filled in or ticked here, which gives the consent tip.
    registration->slotOnSignUpButtonClicked();
    registration->registerPage()->slotOnConfirmBtnClicked();
    canvas->add(kelto::gallery::snapshot(registration, "main window"), "register, consent tip");
    auto *reset = new CLoginPopupWindowEN;
    reset->slotOnForgotButtonClicked();
    canvas->add(kelto::gallery::snapshot(reset, "main window"), "reset password");
    return canvas;
}

} // namespace

KELTO_GALLERY_PAGE("Accounts", 61, buildAccounts)

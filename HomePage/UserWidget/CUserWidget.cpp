#include "HomePage/UserWidget/CUserWidget.h"

#include "core/ConfigManager.h"
#include "core/SettingsNames.h"
#include "core/SignalRelay.h"

CUserWidget::CUserWidget(QWidget *parent)
    : QWidget(parent)
{
    SignalRelay *relay = SignalRelay::instance();
    connect(relay, SIGNAL(signalLoggedOut()), this, SLOT(slotOnLoggedOut()));
    connect(relay, SIGNAL(signalSendCommonMsg(int)), this, SLOT(slotOnSendCommonMsg(int)));
}

void CUserWidget::slotOnLoggedOut()
{
    ConfigManager::instance()->setValue(kelto::settings::kUserInfo, "Info/token", QString());
    emit SignalRelay::instance()->signalUpdateUserInfo();
}

void CUserWidget::slotOnSendCommonMsg(int code)
{
    if (code != kLogoutAndLoginMsg)
        return;
    slotOnLoggedOut();
    emit SignalRelay::instance()->signalLoginAccount();
}

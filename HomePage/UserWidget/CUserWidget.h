#pragma once

#include <QWidget>

// The account area of the home page, as far as the device side needs it:
// it clears the sign-in when a device plug-in asks for a log-out (message
// 1002) and then asks for the login popup. The full card replaces it.
class CUserWidget : public QWidget
{
    Q_OBJECT
public:
    explicit CUserWidget(QWidget *parent = nullptr);

    static constexpr int kLogoutAndLoginMsg = 1002;

public slots:
    void slotOnLoggedOut();
    void slotOnSendCommonMsg(int code);
};

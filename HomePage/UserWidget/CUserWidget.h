#pragma once

#include <QJsonObject>
#include <QPointer>
#include <QWidget>

class CNameEditButton;
class CNameInputWidget;
class CUserAvatarWidget;
class QLabel;
class QStackedWidget;

// The signed-in face of the user card: avatar, nickname (edited in place
// with the pencil), join date, switch account and log out.
class CLoggedInWidget : public QWidget
{
    Q_OBJECT
public:
    explicit CLoggedInWidget(QWidget *parent = nullptr);

    void setAvatar(const QByteArray &bytes);
    void setUserName(const QString &name);
    void setJoinDate(const QString &date);

    CUserAvatarWidget *avatarWidget() const { return m_avatar; }
    CNameInputWidget *nameInput() const { return m_name; }
    CNameEditButton *editButton() const { return m_edit; }
    QLabel *joinLabel() const { return m_join; }

signals:
    void signalUpdateAvatar();

public slots:
    void slotOnEditNameClicked(bool editing);
    void slotOnPostUserNickNameReply(QJsonObject reply);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    CUserAvatarWidget *m_avatar;
    CNameInputWidget *m_name;
    CNameEditButton *m_edit;
    QLabel *m_join;
    bool m_awaitingNickname = false;
};

// The signed-out face: a picture, the login button and a hint.
class CNotLoggedInWidget : public QWidget
{
    Q_OBJECT
public:
    explicit CNotLoggedInWidget(QWidget *parent = nullptr);

signals:
    void signalClicked();

protected:
    void paintEvent(QPaintEvent *event) override;
};

// The user card of the home page (256 x 314). It shows the face that the
// stored token calls for, carries out logging out, the answer to an invalid
// token and to a device plug-in's message 1002, opens the sign-in popup of
// the interface language (one at a time: a second request brings the open
// one forward), and runs the avatar and nickname changes.
class CUserWidget : public QWidget
{
    Q_OBJECT
public:
    explicit CUserWidget(QWidget *parent = nullptr);

    static constexpr int kLogoutAndLoginMsg = 1002;
    enum Face { NotLoggedInFace = 0, LoggedInFace = 1 };

    QStackedWidget *stack() const { return m_stack; }
    CLoggedInWidget *loggedInCard() const { return m_loggedIn; }
    CNotLoggedInWidget *notLoggedInCard() const { return m_notLoggedIn; }
    // The sign-in popup open now, if any.
    QWidget *loginPopup() const { return m_loginPopup; }

    // Test seam: stands in for the file dialog of the avatar change (returns
    // the chosen path, empty for none); null restores the dialog.
    using ImageChooser = QString (*)(QWidget *parent);
    static void setImageChooserForTesting(ImageChooser chooser);

public slots:
    void slotOnUpdateUserInfo();
    void slotOnLoggedOut();
    void slotOnTokenInvalid();
    void slotOnSendCommonMsg(int code);
    void slotOnOpenLoginPopupWindow();
    void slotOnUpdateAvatar();
    void slotOnImageCropperPopupWindowClose(QString path);
    void slotOnGetQiniuyunImageTokenReply(QJsonObject reply);
    void slotOnPostUserAvatarImageReply(QJsonObject reply);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // Whether a reply of an avatar step may go on: false (its popup shown)
    // for a failure or an invalid token.
    bool avatarStepSucceeded(const QJsonObject &reply);

    QString m_croppedPath;
    CLoggedInWidget *m_loggedIn;
    CNotLoggedInWidget *m_notLoggedIn;
    QStackedWidget *m_stack;
    QPointer<QWidget> m_loginPopup;
    bool m_awaitingUploadToken = false;
    bool m_awaitingAvatarChange = false;
};

#pragma once

#include <QByteArray>
#include <QPixmap>
#include <QString>
#include <QWidget>

class CCommonButtonWidgetB;
class QLabel;

// The title bar's 48 x 48 avatar: the stored account picture in a ring while
// someone is logged in, the default figure otherwise. It learns of account
// changes through the signal hub only.
class CSmallAvatarWidget : public QWidget
{
    Q_OBJECT
public:
    explicit CSmallAvatarWidget(QWidget *parent = nullptr);
    bool isLoggedIn() const { return m_loggedIn; }
    QPixmap avatar() const { return m_avatar; }

signals:
    void signalClicked();

public slots:
    void slotOnUpdateUserInfo();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QPixmap m_avatar;
    bool m_loggedIn = false;
};

// The card under the small avatar: the avatar, user name and join date, and
// the switch-account and log-out buttons (signalClicked 0 and 1).
class CAvatarPopupWidget : public QWidget
{
    Q_OBJECT
public:
    explicit CAvatarPopupWidget(QWidget *parent = nullptr);
    void setUserName(const QString &name);
    void setJoinTime(const QString &date);
    void setAvatar(const QByteArray &image);

    QLabel *userNameLabel() const { return m_userName; }
    QLabel *joinTimeLabel() const { return m_joinTime; }
    CCommonButtonWidgetB *switchAccountButton() const { return m_switchButton; }
    CCommonButtonWidgetB *logoutButton() const { return m_logoutButton; }

signals:
    void signalClicked(int index);

public slots:
    void slotOnClicked();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QLabel *m_userName = nullptr;
    QLabel *m_joinTime = nullptr;
    CCommonButtonWidgetB *m_switchButton = nullptr;
    CCommonButtonWidgetB *m_logoutButton = nullptr;
    QPixmap m_avatar;
};

namespace kelto::mainwidget {
// The stored account picture, application directory + "/config/avatar.png".
QString avatarFilePath();
// A picture cut to a circle of the given logical size, for the painter's ratio.
QPixmap circularPixmap(const QPixmap &source, int size, qreal devicePixelRatio);
} // namespace kelto::mainwidget

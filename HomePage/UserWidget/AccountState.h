#pragma once

// What being signed in means for the whole program. The account lives only
// in the "UserInfo" settings file (group "Info": token, name, id, date) and in
// config/avatar.png; every reader reads them again when it needs a value. The
// program counts as signed in exactly when the token is not empty. The
// token is a credential: it is written to no log line.

#include "core/SettingsNames.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>

class QWidget;

// One account as a completed login assembles it.
struct AccountRecord
{
    QString token;
    QString id;
    QString nickname;
    QString joinDate; // "yyyy-MM-dd"
    QByteArray avatar;
};

// Stores a completed login: the four keys, the avatar file, then
// SignalRelay::signalUpdateUserInfo() and the login analytics event.
void saveAccount(AccountRecord record);

namespace kelto::account {

using settings::user::kTokenKey;
using settings::user::kNameKey;
using settings::user::kIdKey;
using settings::user::kDateKey;
using settings::user::kAvatarRelativePath;
inline const QString kFallbackAvatarResource =
    QStringLiteral(":/resource/image/HomePage/UserWidget/test_avatar.png");

// The largest avatar picture accepted, in bytes and in pixels per side; a
// larger one is scaled down to kStoredAvatarSide before it is stored.
inline constexpr qint64 kMaxAvatarBytes = 10 * 1024 * 1024;
inline constexpr int kMaxAvatarSide = 8192;
inline constexpr int kStoredAvatarSide = 512;

QString storedValue(const QString &key); // "" when missing
QString storedToken();
bool isLoggedIn();
QString avatarFilePath();
QByteArray readAvatar(); // empty when missing or unreadable

// The account fields of a status-200 login or profile reply: "id",
// "nickname", "registerTime" (reformatted) and, withToken, "token" from its
// "content", each only when it is a JSON string. The avatar stays empty.
AccountRecord accountFromReply(const QJsonObject &reply, bool withToken);
// "yyyy-MM-dd" of a "yyyy-MM-dd HH:mm:ss" text; empty when it does not parse.
QString joinDateOf(const QString &registerTime);
// content."imageUrl" as text.
QString imageUrlOf(const QJsonObject &reply);

// The bytes to store as the avatar: the downloaded picture re-encoded as
// PNG when it decodes within the limits, the built-in picture otherwise.
QByteArray avatarOrFallback(const QByteArray &downloaded);
// Decodes, limits and re-encodes as PNG; empty when the bytes are no picture
// within the limits.
QByteArray normalisedAvatar(const QByteArray &bytes);
// Replaces config/avatar.png as a whole (owner-only); false on any failure.
bool writeAvatar(const QByteArray &pngBytes);

// The app API's reply fields: "status" (0 when absent) and content's
// "statusCode" as text (fallback when absent).
int replyStatus(const QJsonObject &reply);
QString replyStatusCode(const QJsonObject &reply, const QString &fallback = QString());

// The account popups, each a child of the main window at the overlay's
// place. The token-invalid popup (whose closing logs out and asks for a
// login) opens once: while one is open, further 401 answers only bring it
// forward.
void showTokenInvalidPopup(QWidget *anyWidget);
void showCommonPopup(int type, QWidget *anyWidget);
inline constexpr int kAvatarFailedPopup = 2;
inline constexpr int kNicknameFailedPopup = 3;
inline constexpr int kTokenInvalidPopup = 7;

// Shows an overlay popup at its place in the main window.
void showOverlay(QWidget *popup);

} // namespace kelto::account

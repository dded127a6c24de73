/*
 * Turns server replies into account records, stores them in the settings plus one avatar file, and
 * shows the account popups. A login goes from the reply to a record, gets its avatar bytes added,
 * and is then saved, which notifies the rest of the program. The stored token alone decides
 * whether someone counts as logged in. The reply readers give empty or default values for missing
 * fields instead of failing.
 */
#include "HomePage/UserWidget/AccountState.h"

#include "CommonWidget/CCommonPopupWindow.h"
#include "CommonWidget/PopupOverlay.h"
#include "core/CommonUtils.h"
#include "core/ConfigManager.h"
#include "core/PrivateFiles.h"
#include "core/SettingsNames.h"
#include "core/SignalRelay.h"
#include "core/TrackEvents.h"

#include <QBuffer>
#include <QDateTime>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QJsonValue>
#include <QPointer>
#include <QSaveFile>
#include <QWidget>

// Every value and the avatar are written before the signal goes out, so directly connected
// listeners that read the settings see the new account. The token is stored even when it is empty,
// and that makes isLoggedIn() false: a record built without a token needs one filled in before it
// is saved.
void saveAccount(AccountRecord record)
{
    using namespace kelto::account;
    ConfigManager *config = ConfigManager::instance();
    config->setValue(kelto::settings::kUserInfo, kNameKey, record.nickname);
    config->setValue(kelto::settings::kUserInfo, kTokenKey, record.token);
    config->setValue(kelto::settings::kUserInfo, kDateKey, record.joinDate);
    config->setValue(kelto::settings::kUserInfo, kIdKey, record.id);
    // A failed write leaves the previous picture; the login counts either way.
    writeAvatar(record.avatar);
    emit SignalRelay::instance()->signalUpdateUserInfo();
    trackLogin();
}

namespace kelto::account {

QString storedValue(const QString &key)
{
    return ConfigManager::instance()->value(kelto::settings::kUserInfo, key, QString()).toString();
}

QString storedToken()
{
    return storedValue(kTokenKey);
}

// Looks only at local settings, so a token the server no longer accepts still counts until it is
// cleared.
bool isLoggedIn()
{
    return !storedToken().isEmpty();
}

QString avatarFilePath()
{
    return ConfigManager::absolutePath(kAvatarRelativePath);
}

QByteArray readAvatar()
{
    return kelto::utils::readFileBytes(avatarFilePath(), kMaxAvatarBytes);
}

namespace {
// A field of another type reads as empty: an id sent as the number 42 gives an empty string, not
// "42".
QString stringField(const QJsonObject &object, const char *name)
{
    const QJsonValue value = object.value(QLatin1String(name));
    return value.isString() ? value.toString() : QString();
}
} // namespace

// The text has to match the whole pattern, time included; a bare day does not parse and gives an
// empty string.
QString joinDateOf(const QString &registerTime)
{
    const QDateTime time = QDateTime::fromString(registerTime, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!time.isValid())
        return QString();
    return kelto::utils::formatDateTime(time, QStringLiteral("yyyy-MM-dd"));
}

// The avatar is not part of this: the reply holds only its address, which imageUrlOf() returns,
// and the caller adds the bytes to the record.
AccountRecord accountFromReply(const QJsonObject &reply, bool withToken)
{
    const QJsonObject content = reply.value(QLatin1String("content")).toObject();
    AccountRecord record;
    record.id = stringField(content, "id");
    record.nickname = stringField(content, "nickname");
    record.joinDate = joinDateOf(stringField(content, "registerTime"));
    if (withToken)
        record.token = stringField(content, "token");
    return record;
}

QString imageUrlOf(const QJsonObject &reply)
{
    return stringField(reply.value(QLatin1String("content")).toObject(), "imageUrl");
}

// Whatever format comes in, the result is PNG bytes or empty. Larger pictures shrink to fit the
// kStoredAvatarSide square with their shape kept, so one twice as wide as high ends up half as
// high as that side; smaller ones keep their size.
QByteArray normalisedAvatar(const QByteArray &bytes)
{
    if (bytes.isEmpty() || bytes.size() > kMaxAvatarBytes)
        return QByteArray();
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // Picks the decoder from the bytes themselves, since a memory buffer has no file name to go
    // by.
    reader.setDecideFormatFromContent(true);
    // The size is known from the header: a picture that claims a huge size
    // is refused before anything is allocated for it.
    const QSize size = reader.size();
    if (!size.isValid() || size.width() > kMaxAvatarSide || size.height() > kMaxAvatarSide)
        return QByteArray();
    // A valid header does not mean the pixel data is complete, so the decoded image needs its own
    // check.
    QImage image = reader.read();
    if (image.isNull())
        return QByteArray();
    if (image.width() > kStoredAvatarSide || image.height() > kStoredAvatarSide)
        image = image.scaled(kStoredAvatarSide, kStoredAvatarSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QByteArray png;
    QBuffer out(&png);
    out.open(QIODevice::WriteOnly);
    if (!image.save(&out, "PNG"))
        return QByteArray();
    return png;
}

// The built-in picture is returned as it is, without passing through normalisedAvatar().
QByteArray avatarOrFallback(const QByteArray &downloaded)
{
    const QByteArray avatar = normalisedAvatar(downloaded);
    if (!avatar.isEmpty())
        return avatar;
    return kelto::utils::readFileBytes(kFallbackAvatarResource);
}

// QSaveFile writes to a temporary file and replaces the real one only on commit, so a failure
// before that keeps the previous avatar intact. The directory has to exist first because the
// temporary file is created in it.
bool writeAvatar(const QByteArray &pngBytes)
{
    if (pngBytes.isEmpty())
        return false;
    const QString path = avatarFilePath();
    kelto::core::makeOwnerOnlyDir(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // Set before the first byte is written, so the content is not readable by other users while it
    // is being saved.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (file.write(pngBytes) != pngBytes.size()) {
        file.cancelWriting();
        return false;
    }
    if (!file.commit())
        return false;
    kelto::core::makeOwnerOnlyFile(path);
    return true;
}

// A missing status, or one that is not a number, reads as 0.
int replyStatus(const QJsonObject &reply)
{
    return reply.value(QLatin1String("status")).toInt(0);
}

// Accepts the code as text or as a number, so 401 and "401" give the same result. An empty string
// counts as a code and is returned instead of the fallback.
QString replyStatusCode(const QJsonObject &reply, const QString &fallback)
{
    const QJsonValue code = reply.value(QLatin1String("content")).toObject().value(QLatin1String("statusCode"));
    if (code.isString())
        return code.toString();
    if (code.isDouble())
        return QString::number(code.toInt());
    return fallback;
}

// Raised last so that the popup lies above sibling widgets that were already there.
void showOverlay(QWidget *popup)
{
    popup->setGeometry(kelto::widgets::popup::kOverlayGeometry);
    popup->show();
    popup->raise();
}

// The popup's parent is the top-level window, not the widget passed in, so it can cover the whole
// window and does not vanish with that widget. Without a widget it has no parent.
void showCommonPopup(int type, QWidget *anyWidget)
{
    showOverlay(new CCommonPopupWindow(type, anyWidget ? anyWidget->window() : nullptr));
}

void showTokenInvalidPopup(QWidget *anyWidget)
{
    // One popup for however many answers say the token is gone: each close
    // logs out and asks for a new login, which must happen once.
    static QPointer<CCommonPopupWindow> open;
    // The pointer resets itself when the popup is destroyed, and only then can a new one open. The
    // test is for existence, not visibility: a popup that was merely hidden would be raised here
    // but not shown again.
    if (open) {
        open->raise();
        return;
    }
    open = new CCommonPopupWindow(kTokenInvalidPopup, anyWidget ? anyWidget->window() : nullptr);
    showOverlay(open);
}

} // namespace kelto::account

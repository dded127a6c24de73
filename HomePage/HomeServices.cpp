/*
 * Routes the home page's outside calls through two replaceable functions and screens what a server
 * sends before it is opened or decoded. Launching and the Steam folder lookup each check their
 * slot on every call and use the built-in step when it is empty. Page addresses and pictures are
 * checked first, and a failed check gives false or a null pixmap.
 */
#include "HomePage/HomeServices.h"

#include "CommonWidget/LookResources.h"
#include "GamePage/games/GameLaunch.h"
#include "core/HttpApiHelper.h"
#include "platform/AppPaths.h"
#include "platform/SteamPaths.h"

#include <QBuffer>
#include <QDebug>
#include <QDesktopServices>
#include <QImageReader>
#include <QUrl>
#include <QWidget>

namespace kelto::homepage {

namespace {

// A function-local static is built on first use, so a launcher can be set even during static
// initialisation. Access to the stored function is not locked.
GameLauncher &launcherSlot()
{
    static GameLauncher launcher;
    return launcher;
}

SteamPathProvider &steamSlot()
{
    static SteamPathProvider provider;
    return provider;
}

} // namespace

void setGameLauncher(GameLauncher launcher)
{
    launcherSlot() = std::move(launcher);
}

void launchGame(const GameLaunchRequest &request)
{
    if (launcherSlot()) {
        launcherSlot()(request);
        return;
    }
    // The game page's launch step and process watch serve the home page too.
    kelto::games::launchGame(request.launchPath, request.gameId, request.sourceText, request.owner,
                             request.showFailurePopup);
}

void setSteamPathProvider(SteamPathProvider provider)
{
    steamSlot() = std::move(provider);
}

// Separators are normalised for a replaced provider as well: C:\Steam becomes C:/Steam whichever
// source gave it.
QString steamInstallPath()
{
    const QString path = steamSlot() ? steamSlot()() : kelto::platform::steamInstallPath();
    return QString(path).replace(QLatin1Char('\\'), QLatin1Char('/'));
}

QString defaultGameCoverPath()
{
    return kelto::platform::applicationDirPath() + QLatin1Char('/')
           + QLatin1String(kelto::widgets::kDefaultCoverFileName);
}

// False covers an empty address, a refused one and a failed hand-over to the desktop. Only the
// scheme of a refused address goes into the log, not the address itself.
bool openServerPage(const QString &address, const char *tag)
{
    if (address.isEmpty())
        return false;
    const QUrl url(address, QUrl::TolerantMode);
    if (!HttpApiHelper::isFetchableAddress(url)) {
        qWarning().noquote() << QStringLiteral("[%1] 拒绝打开非网页地址:").arg(QLatin1String(tag))
                             << url.scheme();
        return false;
    }
    return QDesktopServices::openUrl(url);
}

// Both limits apply: 8192 x 2048 is exactly kMaxPicturePixels and passes, while 8192 x 2049 is
// refused although each side is allowed. A format whose reader cannot tell the size in advance is
// refused too. The result is a QPixmap, so this belongs on the GUI thread.
QPixmap decodeServerPicture(const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return QPixmap();
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QSize size = reader.size();
    // The header's size is checked before any pixel is decoded: a small file
    // can announce a picture that would take gigabytes.
    if (!size.isValid() || size.width() > kMaxPictureSide || size.height() > kMaxPictureSide
        || qint64(size.width()) * size.height() > kMaxPicturePixels) {
        qWarning().noquote() << "[HomePage] picture refused, size unknown or too large:" << size;
        return QPixmap();
    }
    const QImage image = reader.read();
    if (image.isNull()) {
        qWarning().noquote() << "[HomePage] picture could not be decoded:" << reader.errorString();
        return QPixmap();
    }
    return QPixmap::fromImage(image);
}

} // namespace kelto::homepage

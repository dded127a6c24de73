/*
 * Draws one game tile and finds out where its game is installed. The picture path is the tile's
 * identity: the key, the drawn name and the Steam app id are all derived from it. Mouse input is
 * reported by signals only, and sort mode decides which: outside it a left press is a click,
 * inside it press, move and release start, continue and end a drag. The state setters store a flag
 * and request a repaint, and paintEvent combines the flags.
 */
#include "GamePage/CGameListItem.h"

#include "CommonWidget/WidgetLook.h"
#include "GamePage/games/FlightGames.h"
#include "GamePage/games/SteamLibrary.h"
#include "common/PictureCache.h"
#include "core/ConfigManager.h"
#include "core/SettingsNames.h"
#include "platform/SteamPaths.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace {
constexpr int kTileWidth = 232;
constexpr int kTileHeight = 120;
const QSize kPictureSize(221, 114);
// Centres the picture in the tile: (232 - 221) / 2 = 5.5 and (120 - 114) / 2 = 3. The frame
// rectangle below lies half a unit further out on each side.
const QRectF kPictureRect(5.5, 3, 221, 114);
const QRectF kFrameRect(5, 2.5, 222, 115);
const QColor kAccent(QStringLiteral("#FF5500"));
const QColor kShade(0, 0, 0, 128);
} // namespace

CGameListItem::CGameListItem(const QString &imagePath, QWidget *parent)
    : QWidget(parent)
    , m_imagePath(imagePath)
{
    setFixedSize(kTileWidth, kTileHeight);
    setMouseTracking(true);
    setAttribute(Qt::WA_Hover, true);
}

QString CGameListItem::gameKey() const
{
    return kelto::games::gameKeyOfPath(m_imagePath);
}

// Takes the saved paths first and then looks in the Steam libraries. A game found there replaces
// the saved Steam path and is written back; one not found leaves the saved path in place. Returns
// true when at least one path is known.
bool CGameListItem::detectInstallPaths()
{
    using namespace kelto::games;
    m_customGamePath.clear();
    m_steamGamePath.clear();
    const QString key = gameKey();
    if (key.isEmpty())
        return false;
    ConfigManager *config = ConfigManager::instance();
    const QString &file = kelto::settings::kGamePageList;
    // Trimmed, so a saved value of blanks counts as not set.
    const QString custom = config->value(file, customGamePathKey(key), QString()).toString().trimmed();
    if (!custom.isEmpty())
        setCustomGamePath(custom);
    const QString steam = config->value(file, steamGamePathKey(key), QString()).toString().trimmed();
    if (!steam.isEmpty())
        setSteamGamePath(steam);

    const QString steamPath = kelto::platform::steamInstallPath();
    const uint appId = steamAppIdForGame(m_imagePath);
    // The manifest search comes last, so it runs only with a Steam folder and a nonzero app id.
    if (!steamPath.isEmpty() && appId != 0
        && !findSteamManifest(steamLibraryFolders(steamPath), appId).isEmpty()) {
        setSteamGamePath(steamLaunchUrl(appId));
        config->setValue(file, steamGamePathKey(key), m_steamGamePath);
    }
    return !m_customGamePath.isEmpty() || !m_steamGamePath.isEmpty();
}

void CGameListItem::setSortMode(bool on)
{
    if (m_sortMode == on)
        return;
    m_sortMode = on;
    update();
}

void CGameListItem::setDragging(bool on)
{
    if (m_dragging == on)
        return;
    m_dragging = on;
    update();
}

void CGameListItem::setSelected(bool on)
{
    if (m_selected == on)
        return;
    m_selected = on;
    update();
}

void CGameListItem::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    if (m_sortMode)
        emit signalStartDrag(this, event->pos());
    else
        emit signalClicked(this);
}

void CGameListItem::mouseMoveEvent(QMouseEvent *event)
{
    // Mouse tracking also delivers moves with no button held, so the held buttons are checked;
    // button() would be no help, as it names no button for a move.
    if (m_sortMode && (event->buttons() & Qt::LeftButton))
        emit signalDragging(this, event->globalPos());
}

void CGameListItem::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_sortMode && event->button() == Qt::LeftButton)
        emit signalEndDrag(this, event->globalPos());
}

// Each mode has its own hover flag, so hovering while sorting does not mark the tile as hovered
// for normal mode.
void CGameListItem::setHover(bool on)
{
    if (m_sortMode)
        m_sortHovered = on;
    else
        m_hovered = on;
    update();
}

void CGameListItem::enterEvent(QEvent *)
{
    setHover(true);
}

void CGameListItem::leaveEvent(QEvent *)
{
    setHover(false);
}

void CGameListItem::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    // Decoded at the first paint, once for every tile of the same cover: the
    // list is built with the hidden game page at start.
    const qreal dpr = devicePixelRatioF();
    // Asked for in device pixels: at a ratio of 2 that is 442 x 228, drawn into the 221 x 114
    // rectangle so that it stays sharp.
    const QPixmap cover = kelto::widgets::cachedPicture(m_imagePath, kPictureSize * dpr, dpr);
    if (!cover.isNull())
        painter.drawPixmap(kPictureRect, cover, QRectF(QPointF(0, 0), cover.size()));
    const auto drawFrame = [&painter]() {
        painter.setPen(QPen(kAccent, 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(kFrameRect, 4, 4);
    };
    const auto drawName = [this, &painter]() {
        painter.setFont(kelto::widgets::look::font(16));
        painter.setPen(Qt::white);
        painter.drawText(QRect(0, 85, width(), 24), Qt::AlignCenter,
                         kelto::games::kFlightGameNames.value(gameKey()));
    };
    // In sort mode every tile has its frame and name whether selected or not; the shade is lifted
    // from the one hovered or dragged.
    if (m_sortMode) {
        if (!m_dragging && !m_sortHovered)
            painter.fillRect(kPictureRect, kShade);
        drawFrame();
        drawName();
        return;
    }
    // Shades come before frame and name so that they do not darken them. Hovered and selected
    // gives shade, frame and name; hovered alone gives shade and name; selected alone gives frame
    // and name; neither leaves just the picture.
    if (m_hovered && m_selected)
        painter.fillRect(kPictureRect, kShade);
    if (m_hovered && !m_selected) {
        painter.fillRect(QRect(6, 3, 221, 114), kShade);
        drawName();
    }
    if (m_selected) {
        drawFrame();
        drawName();
    }
}

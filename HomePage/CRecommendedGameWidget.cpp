/*
 * Fills a row with recommended games that come either wholly from the server or wholly from the
 * built-in list. The constructor puts up blinking placeholders and requests the list; its reply
 * sizes m_games and requests the pictures, which are stored by index as they arrive. The first
 * outcome, success or failure, sets m_settled and replaces the whole row, and later replies are
 * ignored. A game tile shows its view button while hovered, and the button opens the game's page.
 */
#include "HomePage/CRecommendedGameWidget.h"

#include "CommonWidget/CGameScrollArea.h"
#include "CommonWidget/WidgetLook.h"
#include "HomePage/HomeServices.h"
#include "common/PictureCache.h"
#include "core/AppConstants.h"
#include "core/CommonUtils.h"
#include "core/HttpApiHelper.h"
#include "core/TranslationKeys.h"

#include <kelto/BuildSettings.h>

#include <QDebug>
#include <QEvent>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QPainter>
#include <QTimer>

namespace look = kelto::widgets::look;

namespace {

const QString kImageDir = QStringLiteral(":/resource/image/HomePage/GameWidget/");

struct BuiltInGame
{
    const char *name;
    // Starts with a slash because builtInGames appends it straight to the store address.
    const char *storePath;
    const char *picture;
};

const BuiltInGame kBuiltInGames[] = {
    {"Flight Simulator", "/app/1250410/Microsoft_Flight_Simulator_2020_40th_Anniversary_Edition/",
     "://resource/image/HomePage/GameWidget/native_recommended_image1_4x.png"},
    {"ACECOMBAT7", "/app/502500/ACE_COMBAT_7_SKIES_UNKNOWN/",
     "://resource/image/HomePage/GameWidget/native_recommended_image2_4x.png"},
    {"DCS", "/app/223750/DCS_World_Steam_Edition/",
     "://resource/image/HomePage/GameWidget/native_recommended_image3_4x.png"},
    {"XPLANE12", "/app/2014780/XPlane_12/", "://resource/image/HomePage/GameWidget/native_recommended_image4_4x.png"},
    {"XPLANE11", "/app/269950/XPlane_11/", "://resource/image/HomePage/GameWidget/native_recommended_image5_4x.png"},
};

// Leaves 2 px of the tile free on each side: 2 + 206 + 2 = 210 and 2 + 291 + 2 = 295, matching the
// (2, 2) offset it is drawn at.
const QSize kPlaceholderSize(206, 291);

} // namespace

// ---- CViewGameButton -------------------------------------------------------

CViewGameButton::CViewGameButton(QWidget *parent)
    : CTileButton({QSize(96, 57), QRect(32, 0, 32, 32), QRect(0, 36, 96, 21),
                   kImageDir + QStringLiteral("CViewGameButton_icon_default_4x.png"),
                   kImageDir + QStringLiteral("CViewGameButton_icon_clicked_4x.png"), 14, 400},
                  look::text(KeltoLumra_ViewGameBtn_Btn_ViewGame), parent)
{
    setCursor(Qt::PointingHandCursor);
}

// ---- CRecommendedGameScrollItem --------------------------------------------

CRecommendedGameScrollItem::CRecommendedGameScrollItem(int kind, QWidget *parent)
    : QWidget(parent)
    , m_kind(kind)
{
    setFixedSize(210, 295);
    installEventFilter(this);
    // A placeholder stops here, with no hover attribute and no view button. The button is created
    // for game tiles only, so eventFilter tests m_kind before it touches m_viewButton.
    if (kind == Placeholder) {
        m_blinkTimer = new QTimer(this);
        // Each tick swaps the two pictures, so a full blink takes 1000 ms.
        m_blinkTimer->setInterval(500);
        connect(m_blinkTimer, &QTimer::timeout, this, &CRecommendedGameScrollItem::slotOnTimeout);
        m_blinkTimer->start();
        return;
    }
    setAttribute(Qt::WA_Hover);
    m_viewButton = new CViewGameButton(this);
    // Centred across the tile: 57 + 96 + 57 = 210.
    m_viewButton->setGeometry(57, 102, 96, 57);
    m_viewButton->hide();
    connect(m_viewButton, &CViewGameButton::signalClicked, this, &CRecommendedGameScrollItem::slotOnViewGameButtonClicked);
}

void CRecommendedGameScrollItem::setGame(QString name, QString pageUrl, QByteArray imageData)
{
    m_name = std::move(name);
    m_pageUrl = std::move(pageUrl);
    // Pictures from the server have already passed the same decoder in the batch slot; the
    // built-in ones meet it here for the first time.
    m_picture = kelto::homepage::decodeServerPicture(imageData);
    update();
}

void CRecommendedGameScrollItem::slotOnTimeout()
{
    m_showLeft = !m_showLeft;
    update();
}

void CRecommendedGameScrollItem::slotOnViewGameButtonClicked()
{
    kelto::homepage::openServerPage(m_pageUrl, "CRecommendedGameWidget");
}

bool CRecommendedGameScrollItem::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == this && m_kind == Game
        && (event->type() == QEvent::HoverEnter || event->type() == QEvent::HoverLeave)) {
        m_hovered = event->type() == QEvent::HoverEnter;
        m_viewButton->setVisible(m_hovered);
        update();
    }
    return QWidget::eventFilter(watched, event);
}

void CRecommendedGameScrollItem::paintEvent(QPaintEvent *)
{
    // Pictures are decoded when first drawn (the hover frame at the first
    // hover), once for all tiles: the rows are built with the window.
    if (m_kind == Game) {
        if (m_hovered && m_hoverPixmap.isNull())
            m_hoverPixmap = kelto::widgets::picture(kelto::homepage::kTileHoverFrame);
        kelto::homepage::paintGameTile(this, m_picture, m_hoverPixmap, m_hovered, m_name, QRect(38, 260, 133, 21));
        return;
    }
    QPainter painter(this);
    const qreal dpr = devicePixelRatioF();
    const QString placeholder = kImageDir + (m_showLeft ? QStringLiteral("left_test.png") : QStringLiteral("right_test.png"));
    // The picture is requested in device pixels, 412 x 582 at ratio 2, and drawn into the logical
    // 206 x 291 rectangle. If there is none, nothing is drawn in this pass.
    const QPixmap shown = kelto::widgets::cachedPicture(placeholder, kPlaceholderSize * dpr, dpr);
    if (!shown.isNull())
        painter.drawPixmap(QRect(QPoint(2, 2), kPlaceholderSize), shown);
}

// ---- CRecommendedGameWidget ------------------------------------------------

CRecommendedGameWidget::CRecommendedGameWidget(QWidget *parent)
    : QWidget(parent)
    , m_scrollArea(new CGameScrollArea(this))
    , m_rowWidget(new QWidget)
    , m_rowLayout(new QHBoxLayout(m_rowWidget))
{
    setFixedSize(1150, 323);
    kelto::homepage::setUpGameRow(m_scrollArea, m_rowWidget, m_rowLayout);
    // As many placeholders as there are built-in games, so the row keeps its length when the
    // built-in list takes over.
    for (int i = 0; i < 5; ++i)
        m_rowLayout->addWidget(new CRecommendedGameScrollItem(CRecommendedGameScrollItem::Placeholder, m_rowWidget));

    HttpApiHelper *http = HttpApiHelper::instance();
    connect(http, &HttpApiHelper::signalGetRecommendedGameInfoReply, this,
            &CRecommendedGameWidget::slotOnGetRecommendedGameInfoReply);
    connect(http, &HttpApiHelper::signalGetRecommendedGameImageBatchReply, this,
            &CRecommendedGameWidget::slotOnGetRecommendedGameImageBatchReply);
    http->getRecommendedGameInfo();
}

QList<CRecommendedGameScrollItem *> CRecommendedGameWidget::tiles() const
{
    QList<CRecommendedGameScrollItem *> result;
    for (int i = 0; i < m_rowLayout->count(); ++i) {
        if (auto *tile = qobject_cast<CRecommendedGameScrollItem *>(m_rowLayout->itemAt(i)->widget()))
            result << tile;
    }
    return result;
}

QVector<RecommendedGameInfo> CRecommendedGameWidget::builtInGames()
{
    QVector<RecommendedGameInfo> games;
    for (const BuiltInGame &game : kBuiltInGames) {
        // The braces fill RecommendedGameInfo by position: picture bytes, page address, name. For
        // DCS the address is the store address followed by /app/223750/DCS_World_Steam_Edition/.
        games.append({kelto::utils::readFileBytes(QString::fromLatin1(game.picture)),
                      QString::fromLatin1(kelto::build::kSteamStoreUrl) + QLatin1String(game.storePath),
                      QString::fromLatin1(game.name)});
    }
    return games;
}

void CRecommendedGameWidget::slotOnGetRecommendedGameInfoReply(QJsonObject reply)
{
    if (m_settled)
        return;
    // A reply without a status reads as 0 and so counts as a failure too.
    if (reply.isEmpty() || reply.value(QStringLiteral("status")).toInt() != 200) {
        qWarning().noquote() << "[CRecommendedGameWidget] 推荐游戏获取失败，显示内置列表";
        showNetworkErrorUI();
        return;
    }
    const QJsonObject content = reply.value(QStringLiteral("content")).toObject();
    const QJsonArray list = content.value(QStringLiteral("list")).toArray();
    // Sized from the list itself: "total" is only the server's word for it.
    m_games.clear();
    // One empty entry per list item gives the batch slot a place for each picture, in whatever
    // order they come.
    m_games.resize(list.size());
    QStringList pictureUrls;
    // Entry d of m_games and of pictureUrls belongs to the same item; storing pictures by batch
    // index relies on that.
    for (int d = 0; d < list.size(); ++d) {
        const QJsonObject item = list.at(d).toObject();
        m_games[d].pageUrl = item.value(QStringLiteral("pageUrl")).toString();
        m_games[d].name = item.value(QStringLiteral("name")).toString();
        pictureUrls << item.value(QStringLiteral("imageUrl")).toString();
    }
    HttpApiHelper::instance()->getRecommendedGameImageBatch(pictureUrls);
}

void CRecommendedGameWidget::slotOnGetRecommendedGameImageBatchReply(bool finished, bool ok, int index,
                                                                     QByteArray data)
{
    // After a fallback m_games holds the built-in list, and a late picture stored by index would
    // overwrite one of its entries.
    if (m_settled)
        return;
    if (!finished && ok) {
        // Keeps the write below inside m_games, whose size comes from the list reply.
        if (index < 0 || index >= m_games.size())
            return;
        // A picture that does not decode fails the list like a failed download.
        if (kelto::homepage::decodeServerPicture(data).isNull()) {
            qWarning().noquote() << "[CRecommendedGameWidget] 推荐游戏图片无效，显示内置列表:" << index;
            showNetworkErrorUI();
            return;
        }
        m_games[index].imageData = data;
        return;
    }
    if (finished && ok) {
        showNetworkNormalUI();
        return;
    }
    // A call that is neither finished nor ok matches no branch, so the placeholders stay until the
    // closing signal.
    if (finished) {
        qWarning().noquote() << "[CRecommendedGameWidget] 推荐游戏图片下载失败，显示内置列表:" << index;
        showNetworkErrorUI();
    }
}

void CRecommendedGameWidget::showNetworkNormalUI()
{
    m_settled = true;
    replaceRow();
}

void CRecommendedGameWidget::showNetworkErrorUI()
{
    m_settled = true;
    // Replaces a partly filled server list as a whole, so no server entry is shown without its
    // picture.
    m_games = builtInGames();
    replaceRow();
}

void CRecommendedGameWidget::replaceRow()
{
    // takeAt hands over the layout item but not the widget, so the two are released separately.
    // close() hides the old tile at once, while deleteLater waits for the event loop; a
    // placeholder's blink timer goes with it as its child.
    while (QLayoutItem *item = m_rowLayout->takeAt(0)) {
        if (QWidget *widget = item->widget()) {
            widget->close();
            widget->deleteLater();
        }
        delete item;
    }
    for (const RecommendedGameInfo &game : qAsConst(m_games)) {
        auto *tile = new CRecommendedGameScrollItem(CRecommendedGameScrollItem::Game, m_rowWidget);
        tile->setGame(game.name, game.pageUrl, game.imageData);
        m_rowLayout->addWidget(tile);
    }
}

/*
 * Builds the row of own-game tiles from two sources, the saved manual entries and the Steam
 * libraries, and keeps row and settings in step as games are added or hidden. The constructor
 * loads manual games first and Steam games second, and both loaders skip a name that already has a
 * tile or is marked hidden, so a manual entry wins over a Steam game of the same name. The layout
 * itself is the list of games: tiles() reads it afresh, and the name check rests on that. Each
 * change to the row ends in showRowOrEmptyState, which picks the visible page.
 */
#include "HomePage/CMyGameWidget.h"

#include "CommonWidget/CGameScrollArea.h"
#include "CommonWidget/WidgetLook.h"
#include "HomePage/CMyGameScrollItem.h"
#include "HomePage/GameTileParts.h"
#include "HomePage/HomeServices.h"
#include "GamePage/games/SteamLibrary.h"
#include "core/AppConstants.h"
#include "core/ConfigManager.h"
#include "core/SettingsNames.h"
#include "core/TranslationKeys.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QPainter>
#include <QStackedWidget>

namespace look = kelto::widgets::look;
using kelto::settings::kManualAddGameList;
using kelto::settings::kMyGameHideList;

namespace {

using kelto::settings::kManualCoverPathKind;
using kelto::settings::kManualGamePathKind;

// Shared by the lookup, the add and the hide path, which must agree on the key: a game named DCS
// is stored as Games/DCS.
QString hideKey(const QString &name)
{
    return QStringLiteral("Games/") + name;
}

} // namespace

CNotFoundTipWidget::CNotFoundTipWidget(QWidget *parent)
    : QWidget(parent)
{
    setFixedSize(429, 66);
    auto *label = new QLabel(this);
    label->setGeometry(12, 12, 405, 42);
    label->setWordWrap(true);
    label->setObjectName(QStringLiteral("label_notFoundTipWidget_text"));
    label->setTextFormat(Qt::PlainText);
    label->setText(look::text(KeltoLumra_NotFoundTip_Hint_SteamGameTip));
}

void CNotFoundTipWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    look::paintStyleSheet(this, painter);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(39, 39, 39, 255));
    painter.drawRoundedRect(rect(), 4, 4);
}

CMyGameNotFoundWidget::CMyGameNotFoundWidget(QWidget *parent)
    : QWidget(parent)
    , m_backgroundLabel(new QLabel(this))
    , m_tipTextLabel(new QLabel(this))
    , m_tipIconLabel(new QLabel(this))
    , m_tipWidget(nullptr)
{
    setFixedSize(1150, 323);
    m_backgroundLabel->setGeometry(381, 2, 386, 319);
    m_backgroundLabel->setObjectName(QStringLiteral("label_gameNotFound_background"));
    m_tipTextLabel->setObjectName(QStringLiteral("label_gameNotFound_text"));
    m_tipTextLabel->setFixedHeight(27);
    m_tipTextLabel->setTextFormat(Qt::PlainText);
    m_tipTextLabel->setText(look::text(KeltoLumra_MyGameNotFound_Hint_NoGameTip));
    // Sized in the font the style sheet gives the label (18 px, 400).
    m_tipTextLabel->setFixedWidth(QFontMetrics(look::font(18)).horizontalAdvance(m_tipTextLabel->text()) + 2);
    // Centres the tip line in a width of 1118; the text must be set before its width is measured.
    // With a label 400 px wide, x is 359, the icon starts at 359 + 400 + 8 = 767 and the tip box
    // at 564, which puts the middle of the box about over the middle of the icon.
    m_tipTextLabel->move((1118 - m_tipTextLabel->width()) / 2, 241);
    m_tipIconLabel->setObjectName(QStringLiteral("label_gameNotFound_icon"));
    m_tipIconLabel->setGeometry(m_tipTextLabel->x() + m_tipTextLabel->width() + 8, 241, 24, 24);
    // Without this attribute Qt sends the label no HoverEnter or HoverLeave, and the event filter
    // would never show the tip.
    m_tipIconLabel->setAttribute(Qt::WA_Hover);
    m_tipIconLabel->installEventFilter(this);
    m_tipWidget = new CNotFoundTipWidget(this);
    m_tipWidget->move(m_tipIconLabel->x() - 203, 168);
    m_tipWidget->hide();
    m_tipWidget->raise();
}

bool CMyGameNotFoundWidget::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_tipIconLabel) {
        if (event->type() == QEvent::HoverEnter)
            m_tipWidget->show();
        else if (event->type() == QEvent::HoverLeave)
            m_tipWidget->hide();
    }
    return QWidget::eventFilter(watched, event);
}

CMyGameWidget::CMyGameWidget(QWidget *parent)
    : QWidget(parent)
    , m_scrollArea(new CGameScrollArea(this))
    , m_rowWidget(new QWidget)
    , m_rowLayout(new QHBoxLayout(m_rowWidget))
    , m_notFoundWidget(new CMyGameNotFoundWidget(this))
    , m_pageStack(new QStackedWidget(this))
{
    setFixedSize(1150, 323);
    kelto::homepage::setUpGameRow(m_scrollArea, m_rowWidget, m_rowLayout);
    m_pageStack->setGeometry(rect());
    // The order fixes the page numbers: row 0, empty state 1, as showRowOrEmptyState expects.
    m_pageStack->addWidget(m_scrollArea);
    m_pageStack->addWidget(m_notFoundWidget);

    loadManualGames();
    loadSteamGames();
    showRowOrEmptyState();
}

QList<CMyGameScrollItem *> CMyGameWidget::tiles() const
{
    // A snapshot, so slotOnHide can take tiles out of the layout while it loops over the result.
    // Layout items without a widget give a null pointer, which the cast passes on and the test
    // drops.
    QList<CMyGameScrollItem *> result;
    for (int i = 0; i < m_rowLayout->count(); ++i) {
        if (auto *tile = qobject_cast<CMyGameScrollItem *>(m_rowLayout->itemAt(i)->widget()))
            result << tile;
    }
    return result;
}

bool CMyGameWidget::hasGames() const
{
    return !tiles().isEmpty();
}

bool CMyGameWidget::hasGameNamed(const QString &name) const
{
    for (CMyGameScrollItem *tile : tiles()) {
        if (tile->gameName() == name)
            return true;
    }
    return false;
}

bool CMyGameWidget::isHidden(const QString &name)
{
    // Only the presence of the key counts; the value stored under it is not read.
    return ConfigManager::instance()->contains(kMyGameHideList, hideKey(name));
}

QPair<QString, QString> CMyGameWidget::splitSettingsKey(const QString &key)
{
    const QStringList parts = key.split(QLatin1Char('/'));
    if (parts.size() == 2)
        return {parts.at(0), parts.at(1)};
    return {key, QString()};
}

void CMyGameWidget::loadManualGames()
{
    // Cover and launch path sit under separate keys, so each half waits here until the other is
    // read.
    QHash<QString, QPair<QString, QString>> pending; // name -> (cover, launch path)
    const QMap<QString, QVariant> values = ConfigManager::instance()->allValues(kManualAddGameList);
    for (auto it = values.begin(); it != values.end(); ++it) {
        const QPair<QString, QString> split = splitSettingsKey(it.key());
        const QString &name = split.first;
        if (hasGameNamed(name) || isHidden(name))
            continue;
        QPair<QString, QString> &game = pending[name];
        if (split.second == kManualCoverPathKind)
            game.first = it.value().toString();
        else if (split.second == kManualGamePathKind)
            game.second = it.value().toString();
        else
            continue;
        // The tile is made at whichever half comes second; from then on hasGameNamed skips the
        // name. An entry with one half missing or empty gets no tile.
        if (!game.first.isEmpty() && !game.second.isEmpty())
            addTile(name, game.second, game.first);
    }
}

void CMyGameWidget::loadSteamGames()
{
    const QString steamPath = kelto::homepage::steamInstallPath();
    if (steamPath.isEmpty())
        return;
    for (const kelto::games::SteamGameEntry &entry : kelto::games::scanSteamLibraries(steamPath)) {
        if (hasGameNamed(entry.name) || isHidden(entry.name))
            continue;
        QString cover = kelto::games::steamCoverPath(steamPath, entry.appId);
        if (cover.isEmpty())
            cover = kelto::homepage::defaultGameCoverPath();
        addTile(entry.name, kelto::games::kSteamLaunchPrefix + entry.appId, cover);
    }
}

void CMyGameWidget::addTile(const QString &name, const QString &launchPath, const QString &coverPath)
{
    // The layout moves the tile under the row widget when it is added. No name check happens here;
    // the loaders do it before they call.
    auto *tile = new CMyGameScrollItem(this);
    tile->setGame(name, launchPath, coverPath);
    connect(tile, &CMyGameScrollItem::signalHide, this, &CMyGameWidget::slotOnHide);
    m_rowLayout->addWidget(tile);
}

void CMyGameWidget::showRowOrEmptyState()
{
    m_pageStack->setCurrentIndex(hasGames() ? 0 : 1);
}

void CMyGameWidget::slotOnAdd(QString &name, QString &launchPath, QString &coverPath)
{
    if (name.isEmpty() || launchPath.isEmpty() || coverPath.isEmpty())
        return;
    ConfigManager *config = ConfigManager::instance();
    // Adding a game again lifts its hidden mark; otherwise loadManualGames would skip the entry at
    // the next start.
    if (isHidden(name))
        config->remove(kMyGameHideList, hideKey(name));
    addTile(name, launchPath, coverPath);
    config->setValue(kManualAddGameList, kelto::settings::manualGamePathKey(name), launchPath);
    config->setValue(kManualAddGameList, kelto::settings::manualCoverPathKey(name), coverPath);
    showRowOrEmptyState();
}

void CMyGameWidget::slotOnHide(QString &name)
{
    // A copy: the name may live in the tile that is removed here.
    const QString hidden = name;
    ConfigManager *config = ConfigManager::instance();
    for (CMyGameScrollItem *tile : tiles()) {
        if (tile->gameName() != hidden)
            continue;
        // Taken out of the layout first so that tiles() no longer counts it when the page is
        // chosen below. Deletion is deferred because the signal that led here can come from this
        // very tile, whose code is still running.
        m_rowLayout->removeWidget(tile);
        tile->close();
        tile->deleteLater();
        // The mark keeps a Steam game out of the next scan, and the two removals drop a manual
        // entry; all three run whatever the source of the tile was.
        config->setValue(kMyGameHideList, hideKey(hidden), QStringLiteral("Hidden"));
        config->remove(kManualAddGameList, kelto::settings::manualGamePathKey(hidden));
        config->remove(kManualAddGameList, kelto::settings::manualCoverPathKey(hidden));
    }
    showRowOrEmptyState();
}

/*
 * Lays out the game list panel and passes events between its buttons, the tile column and the
 * settings. Refresh and a changed custom path both rebuild the column, while sort and finish
 * switch its drag mode and swap which buttons are visible. Clicks on tiles are passed on as this
 * panel's own signal. Starting sort mode also opens an animated guide over the window until the
 * user has dismissed it once, which is remembered in the settings.
 */
#include "GamePage/CGameListWidget.h"

#include "CommonWidget/CIconTextButton.h"
#include "CommonWidget/PopupOverlay.h"
#include "CommonWidget/WidgetLook.h"
#include "GamePage/CGameListScrollWidget.h"
#include "GamePage/CGameSortGuideGIFWidget.h"
#include "GamePage/games/FlightGames.h"
#include "common/PictureCache.h"
#include "core/ConfigManager.h"
#include "core/GlobalI18n.h"
#include "core/SettingsNames.h"
#include "core/TranslationKeys.h"

#include <QLabel>
#include <QPixmap>
#include <QPushButton>

namespace {
const QString kIconFolder = QStringLiteral(":/resource/image/GamePage/GameListWidget/");

QString labelSheet(int weight, int size)
{
    return QStringLiteral("QLabel{font-weight: %1; font-family: \"%2\"; font-size: %3px;"
                          " color: rgba(255, 255, 255, 1);}")
        .arg(weight)
        .arg(QLatin1String(kelto::widgets::look::kFontFamily))
        .arg(size);
}

// Builds three file names from one stem: icon_sort gives icon_sort_default_4x.png,
// icon_sort_hover_4x.png and icon_sort_clicked_4x.png.
void setIconPixmaps(CIconTextButton *button, const QString &name)
{
    button->setPixmaps(kelto::widgets::picture(kIconFolder + name + QStringLiteral("_default_4x.png")),
                       kelto::widgets::picture(kIconFolder + name + QStringLiteral("_hover_4x.png")),
                       kelto::widgets::picture(kIconFolder + name + QStringLiteral("_clicked_4x.png")));
}
} // namespace

CGameListWidget::CGameListWidget(QWidget *parent)
    : QWidget(parent)
{
    GlobalI18n *i18n = GlobalI18n::instance();
    setFixedSize(267, 724);
    // A plain QWidget subclass without its own paintEvent needs this attribute for its style sheet
    // background to be drawn.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral(
        "CGameListWidget{image: url(://resource/image/GamePage/GameListWidget/gameListWidget_background_1x.png);}"));

    m_titleLabel = new QLabel(i18n->tr(KeltoLumra_GameListWidget_Item_SimFlight), this);
    m_titleLabel->setGeometry(14, 16, 180, 30);
    m_titleLabel->setStyleSheet(labelSheet(440, 20));
    m_titleLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    m_groupLabel = new QLabel(i18n->tr(KeltoLumra_GameListWidget_Item_Installed), this);
    m_groupLabel->setGeometry(14, 62, 96, 24);
    m_groupLabel->setStyleSheet(labelSheet(400, 16));
    m_groupLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    m_refreshButton = new CIconTextButton(i18n->tr(KeltoLumra_GameListWidget_Btn_Refresh), this);
    setIconPixmaps(m_refreshButton, QStringLiteral("icon_refresh"));
    // Keeps the right edge at x = 182 whatever the width of the translated text: a button 60 wide
    // starts at 122.
    m_refreshButton->move(182 - m_refreshButton->width(), 64);

    m_sortButton = new CIconTextButton(i18n->tr(KeltoLumra_GameListWidget_Btn_Sort), this);
    setIconPixmaps(m_sortButton, QStringLiteral("icon_sort"));
    m_sortButton->setGeometry(203, 64, 52, 20);

    m_finishButton = new QPushButton(i18n->tr(KeltoLumra_GameListWidget_Btn_Finish), this);
    m_finishButton->setStyleSheet(
        QStringLiteral("QPushButton{font-family: \"%1\"; font-size: 16px; font-weight: 400; color: #FF5500;"
                       " background: transparent; border: none; padding: 0px;}")
            .arg(QLatin1String(kelto::widgets::look::kFontFamily)));
    // No layout manages this button, so it must be sized to its text and font here, after the
    // style sheet is set and before its width is used to align the right edge at 253.
    m_finishButton->adjustSize();
    m_finishButton->move(253 - m_finishButton->width(), 64);
    m_finishButton->hide();

    m_scrollWidget = new CGameListScrollWidget(this);
    m_scrollWidget->setGeometry(12, 102, 243, 610);

    connect(m_refreshButton, &CIconTextButton::signalClicked, this, &CGameListWidget::slotOnRefresh);
    connect(m_sortButton, &CIconTextButton::signalClicked, this, &CGameListWidget::slotOnSort);
    connect(m_finishButton, &QPushButton::clicked, this, &CGameListWidget::slotOnFinished);
    connect(m_scrollWidget, &CGameListScrollWidget::signalInstalledEmpty, this,
            &CGameListWidget::slotOnInstalledEmpty);
    connect(m_scrollWidget, &CGameListScrollWidget::signalItemClicked, this, &CGameListWidget::signalItemClicked);

    // Must come after the connections: the rebuild may emit signalInstalledEmpty at once, and the
    // group heading would then keep the wrong text.
    m_scrollWidget->reloadGameList();
}

void CGameListWidget::slotOnRefresh()
{
    m_scrollWidget->reloadGameList();
}

void CGameListWidget::slotOnSort()
{
    m_refreshButton->hide();
    m_sortButton->hide();
    m_finishButton->show();
    m_scrollWidget->enterSortMode();
    const bool dismissed =
        ConfigManager::instance()->value(kelto::settings::kGamePageList, kelto::games::kSortGuideDismissedKey, false)
            .toBool();
    // The settings flag blocks the guide for good once set; the pointer test stops a second copy
    // while one is open.
    if (dismissed || m_sortGuide)
        return;
    // The parent is the top-level window, not this panel, so the guide can cover the whole window.
    m_sortGuide = new CGameSortGuideGIFWidget(window());
    connect(m_sortGuide, &CGameSortGuideGIFWidget::signalClicked, this,
            &CGameListWidget::slotOnGameSortGuideGIFWidgetClose);
    m_sortGuide->setGeometry(kelto::widgets::popup::kOverlayGeometry);
    m_sortGuide->show();
}

void CGameListWidget::slotOnFinished()
{
    m_refreshButton->show();
    m_sortButton->show();
    m_finishButton->hide();
    m_scrollWidget->leaveSortMode();
}

void CGameListWidget::slotOnInstalledEmpty()
{
    m_groupLabel->setText(GlobalI18n::instance()->tr(KeltoLumra_GameListWidget_Label_SupportGameList));
}

// The path is saved before the rebuild because the new tiles read their launch paths from the
// settings. The third argument is not used.
void CGameListWidget::slotOnUpdateCustomGamePath(QString gameName, QString customGamePath, QString)
{
    ConfigManager::instance()->setValue(kelto::settings::kGamePageList, kelto::games::customGamePathKey(gameName),
                                        customGamePath);
    m_scrollWidget->reloadGameList();
}

void CGameListWidget::slotOnGameSortGuideGIFWidgetClose()
{
    if (m_sortGuide) {
        // This runs inside a signal sent by the guide, so the guide is hidden at once but deleted
        // later, when its own code is no longer on the stack.
        m_sortGuide->close();
        m_sortGuide->deleteLater();
        m_sortGuide = nullptr;
    }
    ConfigManager::instance()->setValue(kelto::settings::kGamePageList, kelto::games::kSortGuideDismissedKey, true);
}

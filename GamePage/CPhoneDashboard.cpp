/*
 * Shows the dashboard chosen for the selected game and opens the popups to change or scan it. The
 * stored choice is the source for both the preview and the scan: each looks up the index by game
 * key, so the two agree. A scan passes that index to the controller, then shows the controller's
 * page address in a popup. The controller is set from outside and may be null.
 */
#include "GamePage/CPhoneDashboard.h"

#include "CommonWidget/CErrorPopupWindow.h"
#include "CommonWidget/CRightArrowTextButton.h"
#include "CommonWidget/CScanConfigButton.h"
#include "CommonWidget/PopupOverlay.h"
#include "CommonWidget/WidgetLook.h"
#include "GamePage/CDashboardPopupWindow.h"
#include "GamePage/CScanConfigPopupWindow.h"
#include "GamePage/DashboardChoice.h"
#include "GamePage/dashboard/DashboardController.h"
#include "common/CDpiPixmapWidget.h"
#include "common/PictureCache.h"
#include "core/TrackEvents.h"
#include "core/TranslationKeys.h"

#include <QDebug>
#include <QJsonObject>
#include <QLabel>
#include <QPainter>
#include <QPixmap>

namespace look = kelto::widgets::look;
namespace popup = kelto::widgets::popup;
using namespace kelto::dashboard;

CPhoneDashboard::CPhoneDashboard(QWidget *parent)
    : QWidget(parent)
{
    setFixedSize(531, 314);

    m_titleLabel = new QLabel(look::text(KeltoLumra_FuncTopSideBar_Label_PhoneDash), this);
    m_titleLabel->setGeometry(0, 0, 160, 24);
    m_titleLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_titleLabel->setStyleSheet(look::labelTextSheet(16, QStringLiteral("rgba(255, 255, 255, 0.6)")));

    m_moreSelectButton = new CRightArrowTextButton(look::text(KeltoLumra_PhoneDash_Label_MoreSelect), this);
    m_moreSelectButton->setPixmaps(kelto::widgets::picture(kImageFolder + QStringLiteral("icon_rightArrow_default_4x.png")),
                                   kelto::widgets::picture(kImageFolder + QStringLiteral("icon_rightArrow_hover_4x.png")),
                                   kelto::widgets::picture(kImageFolder + QStringLiteral("icon_rightArrow_clicked_4x.png")));
    // Right-aligns the link to the panel, so a longer translation grows to the left.
    m_moreSelectButton->move(width() - m_moreSelectButton->width(), 2);
    connect(m_moreSelectButton, &CRightArrowTextButton::signalClicked, this,
            &CPhoneDashboard::slotOnMoreSelectButtonClicked);

    m_background = new kelto::widgets::CDpiPixmapWidget(this);
    m_background->setGeometry(86, 56, 359, 170);
    m_background->setImage(kImageFolder + QStringLiteral("phone_dashboard_background_4x.png"), m_background->size());
    m_preview = new kelto::widgets::CDpiPixmapWidget(this);
    // Sits 4 pixels inside the background on each side: x 90 to 441 within 86 to 445, y 60 to 222
    // within 56 to 226.
    m_preview->setGeometry(90, 60, 351, 162);
    m_preview->setImage(previewImage(0), m_preview->size());

    m_scanButton = new CScanConfigButton(this);
    m_scanButton->move((width() - m_scanButton->width()) / 2, 250);
    connect(m_scanButton, &CScanConfigButton::signalClicked, this, &CPhoneDashboard::slotOnScanConfigButtonClicked);
}

CPhoneDashboard::~CPhoneDashboard() = default;

void CPhoneDashboard::setGameKey(const QString &key)
{
    m_gameKey = key;
    slotOnSelectDashboardItem(key);
}

// The key is a game key, not a dashboard id: it looks up the stored choice. The chooser must
// therefore store a new choice before it emits, or the preview would show the old one. m_gameKey
// is left as it is.
void CPhoneDashboard::slotOnSelectDashboardItem(const QString &key)
{
    m_previewIndex = storedDashboardIndex(key);
    m_preview->setImage(previewImage(m_previewIndex), m_preview->size());
}

void CPhoneDashboard::slotOnMoreSelectButtonClicked()
{
    // The window owns the popup and no pointer is kept here; the choice comes back through the
    // signal.
    auto *chooser = new CDashboardPopupWindow(m_gameKey, window());
    connect(chooser, &CDashboardPopupWindow::signalSelectDashboardItem, this,
            &CPhoneDashboard::slotOnSelectDashboardItem);
    chooser->setGeometry(popup::kOverlayGeometry);
    chooser->show();
}

void CPhoneDashboard::slotOnScanConfigButtonClicked()
{
    // The game is checked before the controller, so an unsupported game gets its error popup even
    // when no controller is set. A missing controller only leaves a log line.
    if (m_gameKey != kScannableGameKey) {
        auto *error = new CScanConfigErrorPopupWindow(window());
        error->setGameKey(m_gameKey);
        error->setGeometry(popup::kOverlayGeometry);
        error->show();
        return;
    }
    if (!m_controller) {
        qWarning() << "CPhoneDashboard: no dashboard controller, no page address to show";
        return;
    }
    // The index is set before the address is requested, so the controller already has this game's
    // dashboard when the popup opens.
    m_controller->setDashboardIndex(storedDashboardIndex(m_gameKey));
    auto *scan = new CScanConfigPopupWindow(m_controller->lanDashboardUrl(), window());
    scan->setGeometry(popup::kOverlayGeometry);
    scan->show();
    // Reached only when the scan popup was shown; both exits above skip the event.
    trackClick(QStringLiteral("dashboard_config"), QStringLiteral("dashboard_setting_page"),
                             QStringLiteral("仪表盘配置页"), QStringLiteral("game_page"),
                             QStringLiteral("evt_550e8400-e29b-41d4-a716-446655440042"), QString(), QString(),
                             QJsonObject{{"action", "dashboard_scan_btn"},
                                         {"game_category", "flight"},
                                         {"scan_qrcode_content", m_controller->lanDashboardUrl()}});
}

void CPhoneDashboard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    look::paintStyleSheet(this, painter);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, 51));
    // Shades y 36 to 298 with 20% black (51 of 255), leaving the title row above and 16 pixels
    // below clear.
    painter.drawRect(QRect(0, 36, 531, 262));
}

/*
 * Builds a fixed-size overlay holding a panel with a title, a QR code of the address passed in, a
 * tip bar and a confirm button. The constructor creates everything once as children of the panel,
 * at positions relative to that panel. The tip bar, its icon and its label are kept as members
 * because layOutEnglishTip() moves them after they were placed. Both buttons lead to
 * slotOnClose(), which hides the window and schedules its deletion.
 */
#include "GamePage/CScanConfigPopupWindow.h"

#include "CommonWidget/CCloseButton.h"
#include "CommonWidget/COkCancelButton.h"
#include "CommonWidget/PopupOverlay.h"
#include "CommonWidget/WidgetLook.h"
#include "GamePage/DashboardChoice.h"
#include "common/CDpiPixmapWidget.h"
#include "common/CQRCodeWidget.h"
#include "core/GlobalI18n.h"
#include "core/Language.h"
#include "core/TranslationKeys.h"

#include <QFontMetrics>
#include <QLabel>

namespace look = kelto::widgets::look;
namespace popup = kelto::widgets::popup;
using kelto::dashboard::kImageFolder;
using kelto::widgets::CDpiPixmapWidget;

namespace {
constexpr int kPanelWidth = 552;

// The placeholders are filled lowest number first, so the arg() calls run weight, family, size
// although the parameters run size, weight. sheet(18, 440) gives weight 440 at 18px.
QString sheet(int pixelSize, int weight)
{
    return QStringLiteral("QLabel{font-weight: %1; font-family: \"%2\"; font-size: %3px; color: #FFFFFF;}")
        .arg(weight)
        .arg(QLatin1String(look::kFontFamily))
        .arg(pixelSize);
}

CDpiPixmapWidget *image(QWidget *parent, const QString &file, const QRect &geometry)
{
    auto *widget = new CDpiPixmapWidget(parent);
    widget->setGeometry(geometry);
    widget->setImage(kImageFolder + file, geometry.size());
    return widget;
}
} // namespace

CScanConfigPopupWindow::CScanConfigPopupWindow(const QString &address, QWidget *parent)
    : QWidget(parent)
{
    setFixedSize(popup::kOverlayWidth, popup::kOverlayHeight);
    QWidget *panel = popup::addPanel(this, QStringLiteral("widget_scanConfigPopup_popupUI"),
                                     kImageFolder + QStringLiteral("CScanConfigPopupWindow_popupUI_4x.png"),
                                     QRect(371, 121, kPanelWidth, 554));

    auto *title = new QLabel(look::text(KeltoLumra_ScanConfigPopup_Title_ScanConfigTitle), panel);
    title->setGeometry(0, 12, kPanelWidth, 27);
    title->setAlignment(Qt::AlignCenter);
    title->setStyleSheet(sheet(18, 440));

    auto *close = new CCloseButton(panel);
    close->setGeometry(504, 14, 24, 24);
    connect(close, &CCloseButton::signalClicked, this, &CScanConfigPopupWindow::slotOnClose);

    auto *subtitle = new QLabel(look::text(KeltoLumra_ScanConfigPopup_Hint_ScanTip1), panel);
    subtitle->setGeometry(0, 79, kPanelWidth, 28);
    subtitle->setAlignment(Qt::AlignCenter);
    subtitle->setStyleSheet(sheet(14, 400));

    image(panel, QStringLiteral("CQRCodeWidget_background_4x.png"), QRect(145, 131, 262, 262));
    // Siblings stack in order of creation, so the code has to be made after its background. The
    // 230 pixel code inside the 262 pixel picture leaves 16 on each side: 145 + 16 = 161 and 131 +
    // 16 = 147.
    m_qrCode = new kelto::widgets::CQRCodeWidget(QSize(230, 230), panel);
    m_qrCode->move(161, 147);
    m_qrCode->setInverted(false);
    m_qrCode->setText(address);

    m_tipBar = image(panel, QStringLiteral("bottomTip_background_4x.png"), QRect(135, 417, 283, 36));
    m_tipIcon = image(panel, QStringLiteral("CScanConfigPopupWindow_bottomIcon_4x.png"), QRect(147, 423, 24, 24));
    m_tipLabel = new QLabel(look::text(KeltoLumra_ScanConfigPopup_Hint_ScanTip2), panel);
    m_tipLabel->setGeometry(177, 421, 228, 28);
    m_tipLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_tipLabel->setStyleSheet(sheet(12, 400));
    if (GlobalI18n::instance()->language() == kelto::i18n::English)
        layOutEnglishTip();

    auto *confirm = new COkCancelButton(0, QSize(112, 36), panel);
    confirm->move(220, 492);
    connect(confirm, &COkCancelButton::signalClicked, this, &CScanConfigPopupWindow::slotOnClose);
}

// Defined here because the header only declares CDpiPixmapWidget, and the conversion to QWidget
// needs the full type.
QWidget *CScanConfigPopupWindow::tipBar() const
{
    return m_tipBar;
}

// Uses the bar, icon and label, so it may run only after the constructor has made all three.
void CScanConfigPopupWindow::layOutEnglishTip()
{
    m_tipLabel->setText(look::text(KeltoLumra_ScanConfigPopup_Hint_ScanTip2));
    // The style sheet's font reaches the label only when it is polished. Measured before that, the
    // width could come from the default font.
    m_tipLabel->ensurePolished();
    const int w = QFontMetrics(m_tipLabel->font()).horizontalAdvance(m_tipLabel->text());
    // The bar is the text plus 54: 12 before the icon, 24 of icon, 6 of gap and 12 after the text.
    // Centring it in 552 gives (552 - 54 - w) / 2, hence 498. A text of 300 gives x = 99 and a bar
    // of 354, which leaves 99 on the right too.
    const int x = (498 - w) / 2;
    m_tipBar->setGeometry(x, 417, w + 54, 36);
    m_tipBar->setImage(kImageFolder + QStringLiteral("bottomTip_background_4x.png"), m_tipBar->size());
    m_tipIcon->move(x + 12, 423);
    m_tipLabel->setGeometry(x + 42, 421, w, 28);
}

void CScanConfigPopupWindow::slotOnClose()
{
    // Deletion waits for the event loop, so a second click can still arrive; it finds the flag set
    // and does nothing.
    if (m_closed)
        return;
    m_closed = true;
    close();
    deleteLater();
}

void CScanConfigPopupWindow::paintEvent(QPaintEvent *)
{
    popup::paintOverlay(this);
}

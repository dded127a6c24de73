/*
 * Lays out the settings page at fixed coordinates and routes its clicks to a browser link, the QR
 * picture or an overlay on the main window. The interface language, read once during construction,
 * picks the row of link icons, and an icon's type number later selects its address. The event
 * filter and slotOnHide share m_qrShown, which holds the WeChat icon in its clicked style while
 * the picture is open.
 */
#include "SettingsPage/SettingsPage.h"

#include "SettingsPage/CSettingScrollWidget.h"
#include "SettingsPage/CTopBlurWindow.h"
#include "CommonWidget/CCommonPopupWindow.h"
#include "CommonWidget/CFeedbackButton.h"
#include "CommonWidget/CIconButton.h"
#include "CommonWidget/PopupOverlay.h"
#include "CommonWidget/WidgetLook.h"
#include "core/AppConstants.h"
#include "core/ConfigManager.h"
#include "core/GlobalI18n.h"
#include "core/Language.h"
#include "core/SettingsNames.h"
#include "core/SignalRelay.h"
#include "core/TranslationKeys.h"

#include <QDesktopServices>
#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QUrl>

namespace {
constexpr int kWechatType = 3;
constexpr int kEnglishFirstType = 6;
constexpr int kIconCount = 6;
const QSize kIconSize(36, 36);

QString text(const QString &key)
{
    return kelto::widgets::look::text(key);
}

bool isLeftPress(const QEvent *event)
{
    // The type is tested first because the cast holds for mouse events alone.
    return event->type() == QEvent::MouseButtonPress
           && static_cast<const QMouseEvent *>(event)->button() == Qt::LeftButton;
}
} // namespace

CWechatQRCode::CWechatQRCode(QWidget *parent)
    : QWidget(parent)
{
    setObjectName("CWechatQRCode_background");
    setFixedSize(180, 180);
    m_close = new QLabel(this);
    m_close->setObjectName("label_CWechatQRCode_close");
    m_close->setGeometry(160, 4, 16, 16);
    m_close->setAttribute(Qt::WA_Hover);
    m_close->setCursor(Qt::PointingHandCursor);
    m_close->installEventFilter(this);
}

// QLabel has no click signal, so the close mark is watched from here; the event still goes on to
// the label.
bool CWechatQRCode::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_close && isLeftPress(event))
        emit signalClose();
    return QWidget::eventFilter(watched, event);
}

void CWechatQRCode::paintEvent(QPaintEvent *)
{
    kelto::widgets::look::paintStyleSheet(this);
}

SettingsPage::SettingsPage(QWidget *parent)
    : QWidget(parent)
{
    setObjectName("SettingsPage");
    setWindowTitle(QStringLiteral("Form"));
    resize(1210, 752);
    setFixedSize(1210, 752);

    m_title = new QLabel(text(KeltoLumra_SettingsPage_Title_PageMain), this);
    m_title->setObjectName("label_settingsPage_title");
    m_title->setGeometry(20, 28, 464, 48);
    m_title->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    m_scrollWidget = new CSettingScrollWidget(this);
    m_scrollWidget->setGeometry(20, 108, 554, 611);

    m_feedbackButton = new CFeedbackButton(text(KeltoLumra_FeedbackBtn_Btn_Feedback), this);
    m_feedbackButton->move(1178 - m_feedbackButton->width(), 69);
    m_feedbackButton->raise();
    connect(m_feedbackButton, &CFeedbackButton::signalClicked, this, &SettingsPage::slotOnFeedbackClicked);

    const bool chinese = GlobalI18n::instance()->language() == kelto::i18n::Chinese;
    for (int i = 0; i < kIconCount; ++i) {
        // Chinese gives types 0 to 5 and any other language 6 to 11. Type 3 therefore occurs in
        // the Chinese row alone, and m_wechatIcon stays null otherwise.
        const int type = chinese ? i : kEnglishFirstType + i;
        auto *icon = new CIconButton(type, kIconSize, this);
        icon->setGeometry(724 + 78 * i, 640, kIconSize.width(), kIconSize.height());
        m_icons << icon;
        if (type == kWechatType) {
            m_wechatIcon = icon;
            // WA_Hover makes Qt send the HoverEnter and HoverLeave events that eventFilter acts
            // on.
            icon->setAttribute(Qt::WA_Hover);
            icon->installEventFilter(this);
        } else {
            connect(icon, &CIconButton::signalClicked, this, &SettingsPage::slotOnIconClicked);
        }
    }

    m_qrCode = new CWechatQRCode(this);
    // The WeChat icon is at x = 724 + 78 * 3 = 958 and 36 wide, so its centre is 976, the same as
    // 886 + 180 / 2. The picture ends at y = 640, where the icons begin.
    m_qrCode->setGeometry(886, 460, 180, 180);
    m_qrCode->hide();
    connect(m_qrCode, &CWechatQRCode::signalClose, this, &SettingsPage::slotOnHide);

    m_copyright = new QLabel(text(KeltoLumra_SettingsPage_Label_CopyrightText), this);
    m_copyright->setObjectName("label_SettingsPage_copyright");
    m_copyright->setFixedHeight(24);
    m_copyright->adjustSize();
    // Moved after adjustSize, since the width has to be final for the right edge to land on x =
    // 1175.
    m_copyright->move(1175 - m_copyright->width(), 696);
}

QString SettingsPage::linkOf(int iconType)
{
    switch (iconType) {
    case 0: return AppConstants::kOfficialSiteUrlCn;
    case 1: return AppConstants::kWeiboUrl;
    case 2: return AppConstants::kDouyinUrl;
    case 4: return AppConstants::kBilibiliUrl;
    case 5: return AppConstants::kXiaohongshuUrl;
    case 6: return AppConstants::kOfficialSiteUrlGlobal;
    case 7: return AppConstants::kYoutubeUrl;
    case 8: return AppConstants::kDiscordUrl;
    case 9: return AppConstants::kInstagramUrl;
    case 10: return AppConstants::kFacebookUrl;
    case 11: return AppConstants::kTwitterUrl;
    default: return QString();
    }
}

void SettingsPage::slotOnIconClicked(int iconType)
{
    const QString link = linkOf(iconType);
    // A type without an address, such as 3, ends here without opening anything.
    if (!link.isEmpty())
        QDesktopServices::openUrl(QUrl(link));
}

bool SettingsPage::eventFilter(QObject *watched, QEvent *event)
{
    // Hover styles are ignored while the picture is shown, so leaving the icon does not undo its
    // clicked look. A further press shows the picture again rather than toggling it; slotOnHide
    // closes it.
    if (watched == m_wechatIcon) {
        if (isLeftPress(event)) {
            m_wechatIcon->setWechatClickedStyle();
            m_qrCode->show();
            m_qrCode->raise();
            m_qrShown = true;
        } else if (event->type() == QEvent::HoverEnter && !m_qrShown) {
            m_wechatIcon->setWechatHoverStyle();
        } else if (event->type() == QEvent::HoverLeave && !m_qrShown) {
            m_wechatIcon->setWechatDefaultStyle();
        }
    }
    return QWidget::eventFilter(watched, event);
}

void SettingsPage::slotOnHide()
{
    m_qrCode->hide();
    // The picture exists in every language, the WeChat icon does not, hence the null check.
    if (m_wechatIcon)
        m_wechatIcon->setWechatDefaultStyle();
    m_qrShown = false;
}

void SettingsPage::slotOnFeedbackClicked()
{
    // Read at each click, so a login or logout since the page was built counts.
    const QString token =
        ConfigManager::instance()->value(kelto::settings::kUserInfo, kelto::settings::user::kTokenKey).toString();
    QWidget *overlay = nullptr;
    if (token.isEmpty()) {
        auto *hint = new CCommonPopupWindow(0, window());
        // Confirming the hint is forwarded as the relay's login signal. String-based connections
        // are checked at run time, so renaming either signal still compiles but breaks the link.
        connect(hint, SIGNAL(signalOK()), SignalRelay::instance(), SIGNAL(signalLoginAccount()));
        overlay = hint;
    } else {
        overlay = new CTopBlurWindow(CTopBlurWindow::Feedback, window());
    }
    // The overlay is a child of the top-level window, so this geometry is in window coordinates
    // and can reach beyond the page.
    overlay->setGeometry(kelto::widgets::popup::kOverlayGeometry);
    overlay->show();
    overlay->raise();
}

/*
 * Builds an error popup with a title, a picture, one line of text and an OK button, and lets
 * derived classes choose the translation keys. OK emits signalOK and then takes the same path as
 * the close cross: mark as closed, emit signalClose, close, and delete later. The displayed text
 * can be replaced after construction through setText.
 */
#include "CommonWidget/CErrorPopupWindow.h"

#include "CommonWidget/CCloseButton.h"
#include "CommonWidget/COkCancelButton.h"
#include "CommonWidget/PopupOverlay.h"
#include "CommonWidget/WidgetLook.h"
#include "core/TranslationKeys.h"

#include <QHash>
#include <QLabel>

namespace {
const QString kPanelName = QStringLiteral("widget_startGameError_popupUI");
const QString kPanelImage =
    QStringLiteral("://resource/image/CommonWidget/PopupWindow/CStartGameErrorPopupWindow_popupUI_4x.png");
const QString kPictureImage =
    QStringLiteral("://resource/image/CommonWidget/PopupWindow/CStartGameErrorPopupWindow_image_4x.png");
} // namespace

namespace popup = kelto::widgets::popup;
namespace look = kelto::widgets::look;

CErrorPopupWindow::CErrorPopupWindow(const QString &titleKey, const QString &textKey, QWidget *parent)
    : QWidget(parent)
{
    setFixedSize(popup::kOverlayWidth, popup::kOverlayHeight);

    QWidget *panel = popup::addPanel(this, kPanelName, kPanelImage, QRect(434, 242, 426, 311));
    popup::addTitle(panel, look::text(titleKey), QRect(0, 0, 426, 51));

    auto *picture = new QLabel(panel);
    picture->setStyleSheet(look::labelImageSheet(kPictureImage));
    picture->setGeometry(170, 94, 85, 85);

    m_textLabel = new QLabel(look::text(textKey), panel);
    m_textLabel->setStyleSheet(popup::errorTextSheet());
    m_textLabel->setAlignment(Qt::AlignCenter);
    // The label is one line high, so wrapped text would not fit; a line wider than the 426 px
    // panel is cut off instead.
    m_textLabel->setWordWrap(false);
    m_textLabel->setGeometry(0, 195, 426, 27);

    auto *confirm = new COkCancelButton(0, QSize(72, 32), panel);
    // Centred in the panel: (426 - 72) / 2 = 177.
    confirm->move(177, 259);
    connect(confirm, &COkCancelButton::signalClicked, this, &CErrorPopupWindow::slotOnOk);

    auto *close = new CCloseButton(panel);
    close->move(382, 14);
    // The title rectangle covers the top 51 px over the full width, the cross included, so the
    // cross must be above it to get the press.
    close->raise();
    connect(close, &CCloseButton::signalClicked, this, &CErrorPopupWindow::slotOnClose);
}

QString CErrorPopupWindow::text() const
{
    return m_textLabel->text();
}

void CErrorPopupWindow::setText(const QString &text)
{
    // Takes finished text, unlike the constructor, which takes translation keys.
    m_textLabel->setText(text);
}

void CErrorPopupWindow::slotOnClose()
{
    // The popup lives on until the deferred delete, so a further click can still arrive and must
    // not emit signalClose twice.
    if (m_closed)
        return;
    m_closed = true;
    emit signalClose();
    close();
    deleteLater();
}

void CErrorPopupWindow::slotOnOk()
{
    if (m_closed)
        return;
    // Emitted before closing, so listeners run while the popup is still open.
    emit signalOK();
    slotOnClose();
}

void CErrorPopupWindow::paintEvent(QPaintEvent *)
{
    popup::paintOverlay(this);
}

// Starts with the plain message; setGameKey later puts the name of the game in front of it. The
// table maps the internal game keys to the names shown to the user.
CScanConfigErrorPopupWindow::CScanConfigErrorPopupWindow(QWidget *parent)
    : CErrorPopupWindow(KeltoLumra_CommonPopup_Hint_ScanConfigError, KeltoLumra_CommonPopup_Hint_TelemetryNotSupport,
                        parent)
    , m_gameNames{{QStringLiteral("msfs2020"), QStringLiteral("MSFS 2020")},
                  {QStringLiteral("msfs2024"), QStringLiteral("MSFS 2024")},
                  {QStringLiteral("xplane11"), QStringLiteral("X PLANE 11")},
                  {QStringLiteral("xplane12"), QStringLiteral("X PLANE 12")},
                  {QStringLiteral("p3d"), QStringLiteral("Prepare 3D v5")}}
{
}

void CScanConfigErrorPopupWindow::setGameKey(const QString &key)
{
    // The whole text is built anew, so repeated calls replace the name instead of adding another.
    // The key xplane12 gives "X PLANE 12", a space and the message; a key not in the table gives
    // an empty name, leaving the space and the message.
    setText(m_gameNames.value(key) + QLatin1Char(' ') + look::text(KeltoLumra_CommonPopup_Hint_TelemetryNotSupport));
}

// Differs from the base only in its two fixed keys; closing and signals are inherited unchanged.
CStartGameErrorPopupWindow::CStartGameErrorPopupWindow(QWidget *parent)
    : CErrorPopupWindow(KeltoLumra_CommonPopup_Hint_GameStartError, KeltoLumra_CommonPopup_Hint_GamePathErr, parent)
{
}

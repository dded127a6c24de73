/*
 * Looks up the popup's type in a fixed table and builds title, message and buttons from the row it
 * finds. The OK, cancel and close buttons all end in slotOnClose, which reports, closes and
 * schedules the delete once. OK emits signalOK first, so a listener to both signals hears signalOK
 * before signalClose.
 */
#include "CommonWidget/CCommonPopupWindow.h"

#include "CommonWidget/CCloseButton.h"
#include "CommonWidget/COkCancelButton.h"
#include "CommonWidget/PopupOverlay.h"
#include "CommonWidget/WidgetLook.h"
#include "core/SignalRelay.h"
#include "core/TranslationKeys.h"

#include <QLabel>

namespace {
const QString kPanelName = QStringLiteral("widget_storeDefault_popupUI");
const QString kPanelImage = QStringLiteral("://resource/image/CommonWidget/PopupWindow/widget_storeDefault_popupUI_4x.png");
const QRect kPanelGeometry(434, 261, 426, 273);
const QSize kButtonSize(80, 36);

// One row of the popup table: translation keys rather than finished texts, so the wording is
// looked up when a popup is built.
struct TypeContent
{
    int type;
    QString titleKey;
    QString messageKey;
    bool restartLook;
    bool withCancel;
};

// Finds the row of a type, or null when it has none, as with 4 and 5. The table is static, so the
// returned pointer stays valid.
const TypeContent *contentOf(int type)
{
    static const TypeContent table[] = {
        {0, KeltoLumra_CommonPopup_Hint_Feedback, KeltoLumra_CommonPopup_Hint_PleaseLogin, false, false},
        {1, KeltoLumra_CommonPopup_Hint_GameStart, KeltoLumra_CommonPopup_Hint_GamePathErr, false, false},
        {2, KeltoLumra_CommonPopup_Title_UserAvatarRevise, KeltoLumra_CommonPopup_Hint_AvatarModifyFail, false, false},
        {3, KeltoLumra_CommonPopup_Title_UserNameRevise, KeltoLumra_CommonPopup_Hint_NameModifyFail, false, false},
        {6, KeltoLumra_CommonPopup_Title_LangSwitch, KeltoLumra_CommonPopup_Hint_RestartTip, true, true},
        {7, KeltoLumra_CommonPopup_Hint_TokenInvalidTitle, KeltoLumra_CommonPopup_Hint_TokenInvalid, false, false},
    };
    for (const TypeContent &entry : table) {
        if (entry.type == type)
            return &entry;
    }
    return nullptr;
}
} // namespace

namespace popup = kelto::widgets::popup;

CCommonPopupWindow::CCommonPopupWindow(int type, QWidget *parent)
    : QWidget(parent)
    , m_type(type)
{
    setFixedSize(popup::kOverlayWidth, popup::kOverlayHeight);

    m_panel = popup::addPanel(this, kPanelName, kPanelImage, kPanelGeometry);

    if (const TypeContent *content = contentOf(type)) {
        popup::addTitle(m_panel, kelto::widgets::look::text(content->titleKey), QRect(0, 12, 426, 27));

        auto *message = new QLabel(kelto::widgets::look::text(content->messageKey), m_panel);
        message->setStyleSheet(content->restartLook ? popup::restartMessageSheet() : popup::messageSheet());
        message->setAlignment(Qt::AlignCenter);
        message->setWordWrap(true);
        message->setGeometry(0, 100, 426, 73);

        m_confirmButton = new COkCancelButton(0, kButtonSize, m_panel);
        connect(m_confirmButton, &COkCancelButton::signalClicked, this, &CCommonPopupWindow::slotOnOk);
        if (content->withCancel) {
            m_cancelButton = new COkCancelButton(1, kButtonSize, m_panel);
            m_cancelButton->move(48, 217);
            connect(m_cancelButton, &COkCancelButton::signalClicked, this, &CCommonPopupWindow::slotOnCancel);
            // With two 80 px buttons the margins are equal: 48 px at the left, and 426 - (298 +
            // 80) = 48 px at the right.
            m_confirmButton->move(298, 217);
        } else {
            // A single button is centred: (426 - 80) / 2 = 173.
            m_confirmButton->move(173, 217);
        }
    }

    m_closeButton = new CCloseButton(m_panel);
    m_closeButton->move(382, 14);
    // The title area spans the full panel width and reaches under the cross, so the cross has to
    // lie on top to receive the mouse.
    m_closeButton->raise();
    connect(m_closeButton, &CCloseButton::signalClicked, this, &CCommonPopupWindow::slotOnClose);
}

void CCommonPopupWindow::slotOnClose()
{
    // A second click before the deferred delete must not report again.
    if (m_closed)
        return;
    // Set before the signals go out, so a listener that calls back into slotOnClose or slotOnOk
    // returns at once.
    m_closed = true;
    // Type 7 also reports through the shared relay, whichever button closed the popup, and does so
    // before signalClose.
    if (m_type == 7)
        emit SignalRelay::instance()->signalTokenInvalid();
    emit signalClose();
    close();
    // The call usually comes from a child button's click, so the delete waits for the event loop
    // instead of destroying that button while it is still emitting.
    deleteLater();
}

void CCommonPopupWindow::slotOnOk()
{
    if (m_closed)
        return;
    emit signalOK();
    slotOnClose();
}

void CCommonPopupWindow::slotOnCancel()
{
    // Cancel has no signal of its own: the opener sees signalClose without a signalOK before it.
    slotOnClose();
}

void CCommonPopupWindow::paintEvent(QPaintEvent *)
{
    popup::paintOverlay(this);
}

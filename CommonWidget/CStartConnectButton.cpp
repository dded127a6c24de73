/*
 * Gives pointer feedback by swapping style sheets instead of painting: one callback applies the
 * same state number to the button's sheets and to the label's. setState stores the device's uid
 * and flags and picks the text, and emitClicked hands the stored values back. Until the first
 * setState the label has no text, and a click would report an empty uid with both flags false.
 */
#include "CommonWidget/CStartConnectButton.h"

#include "CommonWidget/WidgetLook.h"
#include "core/TranslationKeys.h"

#include <QLabel>

namespace look = kelto::widgets::look;

namespace {
const QString kClass = QStringLiteral("CStartConnectButton ");
}

CStartConnectButton::CStartConnectButton(QWidget *parent)
    : PointerButton(ClickOn::Release, AfterRelease::Normal, parent)
    , m_label(new QLabel(this))
    , m_sheets(this,
               look::selfImageSheet(kClass, "://resource/image/CommonWidget/ButtonWidget/CStartConnectButton_default_4x.png"),
               look::selfImageSheet(kClass, "://resource/image/CommonWidget/ButtonWidget/CStartConnectButton_hover_4x.png"),
               look::selfImageSheet(kClass, "://resource/image/CommonWidget/ButtonWidget/CStartConnectButton_clicked_4x.png"))
    , m_labelSheets(m_label, look::labelTextSheet(20, QString::fromLatin1(look::kWhite)),
                    look::labelTextSheet(20, QString::fromLatin1(look::kWhite)),
                    look::labelTextSheet(20, QString::fromLatin1(look::kAccent)))
{
    // The callback is registered before the state is set to Normal further down, so it is in place
    // for that first change.
    pointer().setShow([this](int state) {
        m_sheets(state);
        m_labelSheets(state);
    });
    setFixedSize(246, 42);
    m_label->setGeometry(rect());
    m_label->setAlignment(Qt::AlignCenter);
    // The label covers the whole button, so it has to let mouse events through to the button
    // beneath.
    m_label->setAttribute(Qt::WA_TransparentForMouseEvents);
    pointer().setState(look::PointerCycle::Normal);
    // A class-name sheet replaced before the first polish would keep
    // painting the first one; polished now, every later sheet applies.
    ensurePolished();
}

void CStartConnectButton::setState(const QString &uid, bool connected, bool inUse)
{
    m_uid = uid;
    m_connected = connected;
    m_inUse = inUse;
    m_label->setText(look::text(connected || inUse ? KeltoLumra_StartConnectBtn_Btn_StartUse
                                                   : KeltoLumra_StartConnectBtn_Btn_StartConnect));
    update();
}

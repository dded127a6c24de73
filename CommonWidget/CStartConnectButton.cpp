#include "CommonWidget/CStartConnectButton.h"

#include "CommonWidget/WidgetLook.h"
#include "core/TranslationKeys.h"

#include <QEvent>
#include <QLabel>

namespace look = kelto::widgets::look;

namespace {
const QString kClass = QStringLiteral("CStartConnectButton ");
}

CStartConnectButton::CStartConnectButton(QWidget *parent)
    : QWidget(parent)
    , m_label(new QLabel(this))
    , m_defaultSheet(look::selfImageSheet(kClass, "://resource/image/CommonWidget/ButtonWidget/CStartConnectButton_default_4x.png"))
    , m_hoverSheet(look::selfImageSheet(kClass, "://resource/image/CommonWidget/ButtonWidget/CStartConnectButton_hover_4x.png"))
    , m_clickedSheet(look::selfImageSheet(kClass, "://resource/image/CommonWidget/ButtonWidget/CStartConnectButton_clicked_4x.png"))
    , m_normalLabelSheet(look::labelTextSheet(20, QString::fromLatin1(look::kWhite)))
    , m_hoverLabelSheet(look::labelTextSheet(20, QString::fromLatin1(look::kWhite)))
    , m_pressedLabelSheet(look::labelTextSheet(20, QString::fromLatin1(look::kAccent)))
{
    setFixedSize(246, 42);
    setStyleSheet(m_defaultSheet);
    m_label->setGeometry(rect());
    m_label->setAlignment(Qt::AlignCenter);
    m_label->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_label->setStyleSheet(m_normalLabelSheet);
    look::installPointerRule(this);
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

bool CStartConnectButton::eventFilter(QObject *watched, QEvent *event)
{
    const bool result = QWidget::eventFilter(watched, event);
    if (watched != this)
        return result;
    switch (look::pointerEvent(event)) {
    case look::PointerEvent::Press:
        setStyleSheet(m_clickedSheet);
        m_label->setStyleSheet(m_pressedLabelSheet);
        break;
    case look::PointerEvent::Release:
        setStyleSheet(m_defaultSheet);
        m_label->setStyleSheet(m_normalLabelSheet);
        emit signalClicked(m_uid, m_connected, m_inUse);
        break;
    case look::PointerEvent::HoverEnter:
        setStyleSheet(m_hoverSheet);
        m_label->setStyleSheet(m_hoverLabelSheet);
        break;
    case look::PointerEvent::HoverLeave:
        setStyleSheet(m_defaultSheet);
        m_label->setStyleSheet(m_normalLabelSheet);
        break;
    case look::PointerEvent::None:
        break;
    }
    return result;
}

void CStartConnectButton::paintEvent(QPaintEvent *)
{
    look::paintStyleSheet(this);
}

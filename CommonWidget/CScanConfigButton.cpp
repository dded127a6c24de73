#include "CommonWidget/CScanConfigButton.h"

#include "CommonWidget/ButtonPaint.h"
#include "CommonWidget/WidgetLook.h"
#include "common/CDpiPixmapWidget.h"
#include "core/TranslationKeys.h"

#include <QEvent>
#include <QPainter>

namespace look = kelto::widgets::look;

CScanConfigButton::CScanConfigButton(QWidget *parent)
    : QWidget(parent)
    , m_icon(new kelto::widgets::CDpiPixmapWidget(this))
{
    m_icon->setGeometry(m_iconLeft, m_iconTop, m_iconSize, m_iconSize);
    m_icon->setImage(QStringLiteral("://resource/image/GamePage/GameContentWidget/icon_scanConfig_4x.png"),
                     QSize(m_iconSize, m_iconSize));
    m_textWidth = look::textBoundingWidth(look::text(KeltoLumra_ScanConfigBtn_Btn_ScanConfig), m_fontSize);
    // icon, gap 8 between icon and text, both margins
    setFixedSize(m_textWidth + m_iconSize + m_iconLeft + m_rightMargin + 8, m_height);
    look::installPointerRule(this);
}

void CScanConfigButton::setState(int state)
{
    m_state = state;
    update();
}

bool CScanConfigButton::eventFilter(QObject *watched, QEvent *event)
{
    const bool result = QWidget::eventFilter(watched, event);
    if (watched != this)
        return result;
    switch (look::pointerEvent(event)) {
    case look::PointerEvent::Press:
        setState(2);
        emit signalClicked();
        break;
    case look::PointerEvent::HoverEnter:
        setState(1);
        break;
    case look::PointerEvent::HoverLeave:
        setState(0);
        break;
    case look::PointerEvent::Release:
    case look::PointerEvent::None:
        break;
    }
    return result;
}

void CScanConfigButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    look::paintStyleSheet(this, painter);
    look::setButtonRenderHints(painter);
    static const QColor fills[3] = {look::white(38), look::white(76), QColor(look::kAccent)};
    look::fillShape(painter, look::chamferedHexagon(rect(), m_chamfer), fills[m_state]);
    look::drawCentredText(painter, QRect(width() - m_rightMargin - m_textWidth, m_textTop, m_textWidth, m_textHeight),
                          look::text(KeltoLumra_ScanConfigBtn_Btn_ScanConfig), look::white(), m_fontSize);
}

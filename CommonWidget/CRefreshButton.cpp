#include "CommonWidget/CRefreshButton.h"

#include "CommonWidget/ButtonPaint.h"
#include "CommonWidget/WidgetLook.h"
#include "core/TranslationKeys.h"

#include <QEvent>
#include <QLabel>
#include <QPainter>

namespace look = kelto::widgets::look;

CRefreshButton::CRefreshButton(QWidget *parent)
    : QWidget(parent)
    , m_iconLabel(new QLabel(this))
    , m_textLabel(new QLabel(this))
{
    setFixedHeight(m_height);
    m_iconLabel->setGeometry(m_iconLeft, m_iconTop, m_iconSize, m_iconSize);
    m_iconLabel->setStyleSheet(look::labelImageSheet(":/resource/image/CommonWidget/ButtonWidget/CRefreshButton_icon_4x.png"));
    const QString text = look::text(KeltoLumra_RefreshBtn_Btn_Refresh);
    m_textLabel->setText(text);
    m_textLabel->setAlignment(Qt::AlignCenter);
    m_textLabel->setStyleSheet(look::labelTextSheet(16, QStringLiteral("rgba(255, 255, 255, 0.8)")));
    const int t = look::textBoundingWidth(text, 16);
    setFixedWidth(t + m_iconLeft + m_iconSize + m_gap + m_rightMargin);
    m_textLabel->setGeometry(width() - m_rightMargin - t, m_textTop, t, m_textHeight);
    look::installPointerRule(this);
}

void CRefreshButton::setState(int state)
{
    m_state = state;
    update();
}

bool CRefreshButton::eventFilter(QObject *watched, QEvent *event)
{
    const bool result = QWidget::eventFilter(watched, event);
    if (watched != this)
        return result;
    switch (look::pointerEvent(event)) {
    case look::PointerEvent::Press:
        setState(2);
        break;
    case look::PointerEvent::Release:
        setState(0);
        emit signalClicked();
        break;
    case look::PointerEvent::HoverEnter:
        setState(1);
        break;
    case look::PointerEvent::HoverLeave:
        setState(0);
        break;
    case look::PointerEvent::None:
        break;
    }
    return result;
}

void CRefreshButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    look::paintStyleSheet(this, painter);
    look::setButtonRenderHints(painter);
    static const QColor fills[3] = {look::white(51), look::white(76), QColor(look::kAccent)};
    look::fillShape(painter, look::chamferedHexagon(rect(), m_chamfer), fills[m_state]);
}

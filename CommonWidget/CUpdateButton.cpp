#include "CommonWidget/CUpdateButton.h"

#include "CommonWidget/ButtonPaint.h"
#include "CommonWidget/WidgetLook.h"
#include "core/GlobalI18n.h"

#include <QEvent>
#include <QPainter>

namespace look = kelto::widgets::look;

CUpdateButton::CUpdateButton(int type, const QString &text, QWidget *parent)
    : QWidget(parent)
    , m_type(type)
    , m_text(text)
    , m_margin(GlobalI18n::instance()->language() == 0 ? 28 : 18)
{
    setFixedSize(look::textBoundingWidth(m_text, m_fontSize) + 2 * m_margin + 4, m_height);
    look::installPointerRule(this);
}

void CUpdateButton::setState(int state)
{
    m_state = state;
    update();
}

bool CUpdateButton::eventFilter(QObject *watched, QEvent *event)
{
    const bool result = QWidget::eventFilter(watched, event);
    if (watched != this)
        return result;
    switch (look::pointerEvent(event)) {
    case look::PointerEvent::Press:
        setState(2);
        break;
    case look::PointerEvent::Release:
        setState(1);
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

void CUpdateButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    look::paintStyleSheet(this, painter);
    look::setButtonRenderHints(painter);
    static const QColor primaryFills[3] = {QColor(look::kAccent), QColor(look::kPrimaryHover),
                                           QColor(look::kPrimaryPressed)};
    static const QColor secondaryFills[3] = {look::white(25), look::white(76), QColor(look::kAccent)};
    static const QColor primaryTexts[3] = {look::white(), look::white(), look::white()};
    static const QColor secondaryTexts[3] = {look::white(153), look::white(), look::white()};
    const bool secondary = m_type == 0;
    look::fillShape(painter, look::chamferedHexagonInner(rect(), m_chamfer),
                    secondary ? secondaryFills[m_state] : primaryFills[m_state]);
    look::drawCentredText(painter, rect().adjusted(m_margin, 0, -m_margin, 0), m_text,
                          secondary ? secondaryTexts[m_state] : primaryTexts[m_state], m_fontSize);
}

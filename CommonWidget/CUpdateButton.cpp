#include "CommonWidget/CUpdateButton.h"

#include "CommonWidget/ButtonPaint.h"
#include "CommonWidget/WidgetLook.h"
#include "core/GlobalI18n.h"

#include <QPainter>

namespace look = kelto::widgets::look;
using Pointer = look::PointerCycle;

CUpdateButton::CUpdateButton(int type, const QString &text, QWidget *parent)
    : QWidget(parent)
    , m_type(type)
    , m_text(text)
    , m_pointer(this, Pointer::ClickOn::Release, Pointer::AfterRelease::Hover)
    , m_margin(GlobalI18n::instance()->language() == kelto::i18n::Chinese ? 28 : 18)
{
    setFixedSize(look::textBoundingWidth(m_text, m_fontSize) + 2 * m_margin + 4, m_height);
    look::installPointerRule(this);
}

bool CUpdateButton::eventFilter(QObject *watched, QEvent *event)
{
    const bool result = QWidget::eventFilter(watched, event);
    if (m_pointer.handle(watched, event))
        emit signalClicked();
    return result;
}

void CUpdateButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    look::beginButtonPaint(this, painter);
    // Type 0 is the secondary look here, unlike COkCancelButton.
    const look::StateColours &colours = m_type == 0 ? look::secondaryColours() : look::primaryColours();
    const int state = m_pointer.state();
    look::fillShape(painter, look::chamferedHexagonInner(rect(), m_chamfer), colours.fill[state]);
    look::drawCentredText(painter, rect().adjusted(m_margin, 0, -m_margin, 0), m_text, colours.text[state],
                          m_fontSize);
}

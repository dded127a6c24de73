#include "CommonWidget/CRetryButton.h"

#include "CommonWidget/WidgetLook.h"
#include "core/TranslationKeys.h"

#include <QPainter>
#include <QTimer>

namespace look = kelto::widgets::look;
using Pointer = look::PointerCycle;

CRetryButton::CRetryButton(QWidget *parent)
    : QWidget(parent)
    , m_pointer(this, Pointer::ClickOn::Release, Pointer::AfterRelease::Normal)
    , m_icon(QStringLiteral(":/resource/image/CommonWidget/ButtonWidget/retryButton_default_4x.png"))
{
    updateSize();
    look::installPointerRule(this);
}

void CRetryButton::updateSize()
{
    m_textWidth = look::textBoundingWidth(look::text(KeltoLumra_RetryBtn_Btn_Retry), m_fontSize);
    setFixedSize(m_layout.width(m_textWidth), m_height);
}

void CRetryButton::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // After the show has settled, like the owner's own layout.
    QTimer::singleShot(0, this, [this]() { updateSize(); });
}

bool CRetryButton::eventFilter(QObject *watched, QEvent *event)
{
    const bool result = QWidget::eventFilter(watched, event);
    if (m_pointer.handle(watched, event))
        emit signalClicked();
    return result;
}

void CRetryButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    look::beginButtonPaint(this, painter);
    const look::StateColours &colours = look::secondaryColours();
    const int state = m_pointer.state();
    look::fillShape(painter, look::chamferedHexagon(rect(), m_chamfer), colours.fill[state]);
    if (!m_icon.isNull())
        painter.drawPixmap(m_layout.iconRect(), m_icon);
    look::drawCentredText(painter, m_layout.textRect(width(), m_textWidth), look::text(KeltoLumra_RetryBtn_Btn_Retry),
                          colours.text[state], m_fontSize);
}

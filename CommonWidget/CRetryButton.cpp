/*
 * Fits the button to the measured width of its translated text. updateSize stores that width, and
 * textRect uses the same number, so the text area and the button's width stay in step.
 */
#include "CommonWidget/CRetryButton.h"

#include "CommonWidget/WidgetLook.h"
#include "core/TranslationKeys.h"

#include <QPainter>
#include <QTimer>

namespace look = kelto::widgets::look;

namespace {
constexpr int kFontSize = 14;
}

CRetryButton::CRetryButton(QWidget *parent)
    : ChamferedButton({look::secondaryColours(), kFontSize}, ClickOn::Release, AfterRelease::Normal, parent)
    , m_icon(QStringLiteral(":/resource/image/CommonWidget/ButtonWidget/retryButton_default_4x.png"))
{
    updateSize();
}

void CRetryButton::updateSize()
{
    m_textWidth = look::textBoundingWidth(look::text(KeltoLumra_RetryBtn_Btn_Retry), kFontSize);
    setFixedSize(m_layout.width(m_textWidth), m_height);
}

void CRetryButton::showEvent(QShowEvent *event)
{
    // The zero timer runs updateSize on a later pass of the event loop; with the button as its
    // context, it is dropped if the button is destroyed first.
    ChamferedButton::showEvent(event);
    // After the show has settled, like the owner's own layout.
    QTimer::singleShot(0, this, [this]() { updateSize(); });
}

QString CRetryButton::paintedText() const
{
    return look::text(KeltoLumra_RetryBtn_Btn_Retry);
}

QRect CRetryButton::textRect() const
{
    return m_layout.textRect(width(), m_textWidth);
}

void CRetryButton::paintIcon(QPainter &painter)
{
    // A picture that failed to load is skipped, and its space stays empty.
    if (!m_icon.isNull())
        painter.drawPixmap(m_layout.iconRect(), m_icon);
}

/*
 * Runs a self-drawn button whose fill, text strength and response to the pointer follow from one
 * state value. Pointer events come in through an event filter that the widget installs on itself,
 * and a timer moves the countdown until it falls back to the idle state. Painting reads the state
 * and the text, so code that changes them also asks for a repaint.
 */
#include "HomePage/UserWidget/CVerificationCodeButton.h"

#include "CommonWidget/WidgetLook.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPolygon>
#include <QTimer>

namespace {
constexpr int kCutCorner = 7;
} // namespace

CVerificationCodeButton::CVerificationCodeButton(QSize size, QString text, QString language, QWidget *parent)
    : QWidget(parent)
    , m_size(size)
    , m_text(std::move(text))
    , m_timer(new QTimer(this))
{
    setFixedSize(m_size);
    if (language == QLatin1String("en_US")) {
        m_idleText = QStringLiteral("Send");
        m_retryText = QStringLiteral("Reacquire");
    } else {
        m_idleText = QStringLiteral("获取验证码");
        m_retryText = QStringLiteral("重新获取");
    }
    m_timer->setInterval(kTickMs);
    connect(m_timer, &QTimer::timeout, this, &CVerificationCodeButton::slotOnTimeout);
    setAttribute(Qt::WA_Hover);
    installEventFilter(this);
}

void CVerificationCodeButton::startCountdown()
{
    // The full number is shown at once; the first tick, a second later, shows 59.
    m_seconds = kCountdownSeconds;
    m_text = m_retryText + QLatin1Char(' ') + QString::number(m_seconds);
    m_state = Counting;
    update();
    m_timer->start();
}

void CVerificationCodeButton::setFailed()
{
    m_text = m_retryText;
    m_state = Failed;
    update();
}

void CVerificationCodeButton::slotOnTimeout()
{
    --m_seconds;
    // Tests for below zero so that 0 stays readable for one tick: from 60, the 60th tick shows 0
    // and the 61st restores the idle text and stops the timer.
    if (m_seconds < 0) {
        m_text = m_idleText;
        m_state = Normal;
        m_timer->stop();
    } else {
        m_text = m_retryText + QLatin1Char(' ') + QString::number(m_seconds);
    }
    update();
}

bool CVerificationCodeButton::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == this && m_state != Counting) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
            if (static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
                m_state = Pressed;
                update();
                emit signalClicked();
            }
            break;
        case QEvent::HoverEnter:
            m_state = Hovered;
            update();
            break;
        case QEvent::HoverLeave:
            // Changes the state alone, so the retry text left by setFailed stays on the button.
            m_state = Normal;
            update();
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void CVerificationCodeButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    kelto::widgets::look::paintStyleSheet(this, painter);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform | QPainter::TextAntialiasing);

    QColor fill("#454545");
    int textAlpha = 204;
    switch (m_state) {
    case Hovered:
        fill = QColor("#939393");
        textAlpha = 255;
        break;
    case Pressed:
        fill = QColor("#FF9606");
        textAlpha = 255;
        break;
    case Counting:
        textAlpha = 153;
        break;
    // Normal and Failed share the dark fill; what sets them apart is the text.
    default:
        break;
    }
    const QRect r = rect();
    // Cuts the lower right corner: a 100 x 30 button gets the points (100, 23) and (93, 30) in
    // place of (100, 30).
    const QPolygon shape({QPoint(r.x(), r.y()), QPoint(r.x() + r.width(), r.y()),
                          QPoint(r.x() + r.width(), r.y() + r.height() - kCutCorner),
                          QPoint(r.x() + r.width() - kCutCorner, r.y() + r.height()),
                          QPoint(r.x(), r.y() + r.height())});
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawPolygon(shape);

    painter.setFont(kelto::widgets::look::font(14));
    painter.setPen(kelto::widgets::look::white(textAlpha));
    painter.drawText(r, Qt::AlignCenter, m_text);
}

/*
 * Shows a background label and a text label whose style sheets both follow one flag,
 * m_updateAvailable. setUpdateAvailable changes the flag and the look together through showLook,
 * and eventFilter tests the same flag before it emits, so the look and the effect of a click
 * agree.
 */
#include "CommonWidget/CSoftwareUpdateButton.h"

#include "CommonWidget/WidgetLook.h"
#include "core/TranslationKeys.h"

#include <QEvent>
#include <QLabel>

namespace look = kelto::widgets::look;

namespace {
QString backgroundSheet(const QString &path)
{
    return QStringLiteral("QLabel {image: url(") + path + QStringLiteral(");}");
}
} // namespace

CSoftwareUpdateButton::CSoftwareUpdateButton(QWidget *parent)
    : QWidget(parent)
    , m_backgroundLabel(new QLabel(this))
    , m_textLabel(new QLabel(this))
    , m_availableBackgroundSheet(backgroundSheet("://resource/image/DevicePage/DownloadWidget/download_btn_background_4x.png"))
    , m_idleBackgroundSheet(backgroundSheet("://resource/image/DevicePage/DownloadWidget/downloaded_btn_background_4x.png"))
    , m_availableTextSheet(look::labelTextSheet(14, QStringLiteral("rgba(255, 255, 255, 1)")))
    , m_idleTextSheet(look::labelTextSheet(14, QStringLiteral("rgba(255, 255, 255, 0.2)")))
{
    setFixedSize(129, 32);
    // Both labels cover the whole button. The text lies on top because its label is created
    // second, which follows the order of the members in the class.
    m_backgroundLabel->setGeometry(rect());
    m_textLabel->setGeometry(rect());
    m_textLabel->setAlignment(Qt::AlignCenter);
    m_textLabel->setText(look::text(KeltoLumra_SoftUpdateBtn_Btn_Update));
    // The look matches the flag from the start, so the button never looks
    // clickable while it ignores clicks.
    showLook();
    look::installPointerRule(this);
}

void CSoftwareUpdateButton::showLook()
{
    m_backgroundLabel->setStyleSheet(m_updateAvailable ? m_availableBackgroundSheet : m_idleBackgroundSheet);
    m_textLabel->setStyleSheet(m_updateAvailable ? m_availableTextSheet : m_idleTextSheet);
}

void CSoftwareUpdateButton::setUpdateAvailable(bool available)
{
    m_updateAvailable = available;
    showLook();
}

bool CSoftwareUpdateButton::eventFilter(QObject *watched, QEvent *event)
{
    // The base filter runs first and its result is returned unchanged, so pointer events are only
    // observed here and still reach their normal handlers.
    const bool result = QWidget::eventFilter(watched, event);
    if (watched != this)
        return result;
    switch (look::pointerEvent(event)) {
    case look::PointerEvent::Release:
        // A release while idle falls through silently; the other pointer events just ask for a
        // repaint, whatever the flag.
        if (m_updateAvailable)
            emit signalClicked();
        break;
    case look::PointerEvent::Press:
    case look::PointerEvent::HoverEnter:
    case look::PointerEvent::HoverLeave:
        update();
        break;
    case look::PointerEvent::None:
        break;
    }
    return result;
}

void CSoftwareUpdateButton::paintEvent(QPaintEvent *)
{
    // A QWidget subclass doesn't draw its style sheet background by itself, so it is painted here.
    look::paintStyleSheet(this);
}

/*
 * Shows an icon and, while the pointer is over it, a bubble with text wrapped in advance. The
 * constructor wraps the text once, measuring candidate pieces with a temporary label, and gives
 * the lines to a popup that is a child of the window, so the small icon widget does not clip it.
 * An event filter on the icon then places, shows and hides the popup.
 */
#include "CommonWidget/CTipWidget.h"

#include "CommonWidget/CTipPopup.h"
#include "CommonWidget/WidgetLook.h"

#include <QEvent>
#include <QLabel>

#include <algorithm>

namespace {
const QString kDefaultIcon = QStringLiteral(":/resource/image/DevicePage/downloadTip_default_4x.png");
const QString kHoverIcon = QStringLiteral(":/resource/image/DevicePage/downloadTip_hover_4x.png");

QString measureSheet()
{
    // The size 14 must match the labels of CTipPopup, or lines would be wrapped for a different
    // font than the one shown.
    return kelto::widgets::look::labelTextSheet(14, QStringLiteral("#FFFFFF"));
}
} // namespace

CTipWidget::CTipWidget(QRect iconRect, QString text, int offsetX, int offsetY, int wrapWidth, QWidget *parent)
    : QWidget(parent)
    , m_measureSheet(measureSheet())
    , m_defaultSheet(kelto::widgets::look::labelImageSheet(kDefaultIcon))
    , m_hoverSheet(kelto::widgets::look::labelImageSheet(kHoverIcon))
    , m_icon(nullptr)
    , m_popup(nullptr)
    , m_offsetX(offsetX)
    , m_offsetY(offsetY)
{
    m_lines = wrapText(text, wrapWidth, &CTipWidget::measureText);
    setFixedSize(iconRect.size());

    m_icon = new QLabel(this);
    m_icon->setGeometry(0, 0, iconRect.width(), iconRect.height());
    m_icon->setStyleSheet(m_defaultSheet);
    // Makes Qt send the hover enter and leave events that eventFilter waits for.
    m_icon->setAttribute(Qt::WA_Hover);
    m_icon->installEventFilter(this);

    // window() is read once, so moving this widget to another window later leaves the popup in the
    // first. That window owns the popup and may delete it earlier; the QPointer then turns null,
    // hence the checks before use.
    m_popup = new CTipPopup(m_lines, window(), 0);
    m_popup->hide();
}

void CTipWidget::setIconVisible(bool visible)
{
    m_icon->setVisible(visible);
    if (!visible && m_popup)
        m_popup->hide();
}

int CTipWidget::measureText(const QString &text)
{
    QLabel label;
    label.setStyleSheet(measureSheet());
    label.setText(text);
    return label.sizeHint().width();
}

QStringList CTipWidget::wrapText(const QString &text, int width, const Measure &measure)
{
    QStringList lines;
    const QStringList parts = text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (const QString &part : parts)
        lines += wrapLine(part, width, measure);
    return lines;
}

QStringList CTipWidget::wrapLine(const QString &line, int width, const Measure &measure)
{
    if (measure(line) <= width)
        return {line};
    QStringList lines;
    QString rest = line;
    while (!rest.isEmpty()) {
        if (measure(rest) <= width) {
            lines << rest;
            break;
        }
        int fit = 0;
        while (fit < rest.size() && measure(rest.left(fit + 1)) <= width)
            ++fit;
        // At least one character per line, and never half of a surrogate pair.
        if (fit == 0)
            fit = 1;
        // Normally steps back one unit to leave the pair for the next line. With fit at 1 that
        // would take nothing, so it goes to 2 and keeps the pair here, even if too wide.
        if (fit < rest.size() && rest.at(fit - 1).isHighSurrogate())
            fit = fit > 1 ? fit - 1 : fit + 1;

        int blank = -1;
        // Starts at fit itself because a blank there is dropped, not shown. At one unit per
        // character and width 5, "hello world" has fit 5 and a blank at 5, giving "hello" and
        // "world". Index 0 is left out, as breaking there would add an empty line.
        for (int n = std::min(fit, int(rest.size()) - 1); n >= 1; --n) {
            if (rest.at(n) == QLatin1Char(' ')) {
                blank = n;
                break;
            }
        }
        if (blank > 0) {
            lines << rest.left(blank);
            rest = rest.mid(blank + 1);
        } else {
            lines << rest.left(fit);
            rest = rest.mid(fit);
        }
    }
    return lines;
}

bool CTipWidget::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_icon && m_popup) {
        if (event->type() == QEvent::HoverEnter) {
            m_popup->adjustSize();
            const QPoint g = m_icon->mapToGlobal(QPoint(0, 0));
            // With zero offsets, a 20 px icon at x 100 and a 120 px popup give x 50, so both
            // centres lie at 110, and the popup's bottom edge meets the icon's top.
            const QPoint target(g.x() + m_offsetX - (m_popup->width() - m_icon->width()) / 2,
                                g.y() + m_offsetY - m_popup->height());
            QWidget *popupParent = m_popup->parentWidget();
            // move takes coordinates of the parent, so the global point is converted back for a
            // child popup.
            m_popup->move(popupParent ? popupParent->mapFromGlobal(target) : target);
            m_popup->show();
            m_popup->raise();
            m_icon->setStyleSheet(m_hoverSheet);
        } else if (event->type() == QEvent::HoverLeave) {
            m_popup->hide();
            m_icon->setStyleSheet(m_defaultSheet);
        }
    }
    return QWidget::eventFilter(watched, event);
}

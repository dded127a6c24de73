/*
 * Supplies the fonts, text measurements, style sheets, painting and event classification that the
 * widgets build on. Fonts made here and sheets made here name the same family and take the same
 * CSS weights, so painted text and label text agree. For pointer handling, installPointerRule
 * makes the events arrive at the widget's own filter, and pointerEvent then reduces each one to
 * the few kinds a button reacts to.
 */
#include "CommonWidget/WidgetLook.h"

#include "core/GlobalI18n.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOption>
#include <QWidget>

namespace kelto::widgets::look {

QColor white(int alpha)
{
    return QColor(255, 255, 255, alpha);
}

QFont font(int pixelSize, int cssWeight)
{
    QFont f(QString::fromLatin1(kFontFamily));
    f.setPixelSize(pixelSize);
    f.setWeight(qtFontWeight(cssWeight));
    return f;
}

// Regular 400 gives 50, which is QFont::Normal; 900 gives 113 and is cut to 99, the top of the
// scale.
int qtFontWeight(int cssWeight)
{
    // Qt 5.15's parser divides by 8 and rounds half up (500 gives 63).
    return qBound(0, qRound(cssWeight / 8.0), 99);
}

int textAdvance(const QString &text, int pixelSize)
{
    // Measured at regular weight, so text drawn heavier can need more room than this.
    return QFontMetrics(font(pixelSize)).horizontalAdvance(text);
}

int textBoundingWidth(const QString &text, int pixelSize)
{
    // The bounding box can differ from the advance, for instance where glyphs reach past their
    // advance width.
    return QFontMetrics(font(pixelSize)).boundingRect(text).width();
}

QString labelTextSheet(int pixelSize, const QString &colour, int cssWeight)
{
    // Each arg call fills the lowest-numbered marker left, so the calls follow the numbers and not
    // the places in the text: family, size, colour, then weight, although %4 stands first.
    return QStringLiteral("QLabel{font-weight: %4; font-family: \"%1\"; font-size: %2px; color: %3;}")
        .arg(QString::fromLatin1(kFontFamily))
        .arg(pixelSize)
        .arg(colour)
        .arg(cssWeight);
}

QString labelImageSheet(const QString &imagePath)
{
    return QStringLiteral("QLabel{image: url(") + imagePath + QStringLiteral(");}");
}

QString selfImageSheet(const QString &className, const QString &imagePath)
{
    return className + QStringLiteral("{image: url(") + imagePath + QStringLiteral(");}");
}

void paintStyleSheet(QWidget *widget, QPainter &painter)
{
    QStyleOption option;
    option.initFrom(widget);
    // PE_Widget is the primitive through which Qt draws a sheet's background, border and image for
    // a plain widget.
    widget->style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, widget);
}

void paintStyleSheet(QWidget *widget)
{
    // Opens its own painter, so call this from paintEvent while no other painter is active on the
    // widget; otherwise use the painter overload.
    QPainter painter(widget);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setRenderHint(QPainter::TextAntialiasing);
    paintStyleSheet(widget, painter);
}

QString text(const QString &key)
{
    return GlobalI18n::instance()->tr(key);
}

void installPointerRule(QWidget *widget)
{
    // Qt sends HoverEnter and HoverLeave only to widgets with this attribute.
    widget->setAttribute(Qt::WA_Hover);
    widget->installEventFilter(widget);
}

PointerEvent pointerEvent(const QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        return static_cast<const QMouseEvent *>(event)->button() == Qt::LeftButton ? PointerEvent::Press
                                                                                  : PointerEvent::None;
    case QEvent::MouseButtonRelease:
        return static_cast<const QMouseEvent *>(event)->button() == Qt::LeftButton ? PointerEvent::Release
                                                                                  : PointerEvent::None;
    case QEvent::HoverEnter:
        return PointerEvent::HoverEnter;
    case QEvent::HoverLeave:
        return PointerEvent::HoverLeave;
    // The second press of a double click arrives as MouseButtonDblClick and counts as None, while
    // its release still counts as Release.
    default:
        return PointerEvent::None;
    }
}

bool releasedInside(const QWidget *widget, const QEvent *event)
{
    // The type check must come before the cast below. The button is not checked, so a release of
    // any button can answer true.
    if (event->type() != QEvent::MouseButtonRelease)
        return false;
    return widget->rect().contains(static_cast<const QMouseEvent *>(event)->pos());
}

} // namespace kelto::widgets::look

/*
 * Builds and paints the common parts of the popups. paintOverlay draws the dimmed backdrop,
 * addPanel puts an image panel on the overlay, and addTitle puts a title on that panel. The label
 * looks all come from one sheet template that differs only in weight, size and colour.
 */
#include "CommonWidget/PopupOverlay.h"

#include "CommonWidget/WidgetLook.h"

#include <QLabel>
#include <QPainter>
#include <QWidget>

namespace kelto::widgets::popup {

namespace {
// 102 of 255 is 40 % black.
constexpr int kDimAlpha = 102;

QString sheet(int weight, int pixelSize, const QString &colour)
{
    return QStringLiteral("QLabel{font-weight: %1; font-family: \"%2\"; font-size: %3px; color: %4;}")
        .arg(weight)
        .arg(QString::fromLatin1(look::kFontFamily))
        .arg(pixelSize)
        .arg(colour);
}
} // namespace

void paintOverlay(QWidget *widget)
{
    QPainter painter(widget);
    look::paintStyleSheet(widget, painter);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    // Without a pen, drawRect fills exactly the widget's rectangle and adds no outline.
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, kDimAlpha));
    painter.drawRect(widget->rect());
}

QWidget *addPanel(QWidget *overlay, const QString &objectName, const QString &imagePath, const QRect &geometry)
{
    // Qt does not show a child added to an already visible parent by itself, so add panels before
    // the overlay is shown or show them explicitly.
    auto *panel = new QWidget(overlay);
    panel->setObjectName(objectName);
    // The object name in the selector keeps the image off the panel's children, which a bare
    // QWidget rule would also match. Passing both values in one arg call leaves a percent sign in
    // either of them untouched.
    panel->setStyleSheet(QStringLiteral("QWidget#%1{image: url(%2);}").arg(objectName, imagePath));
    panel->setGeometry(geometry);
    return panel;
}

QLabel *addTitle(QWidget *panel, const QString &text, const QRect &geometry)
{
    auto *title = new QLabel(text, panel);
    title->setStyleSheet(titleSheet());
    title->setAlignment(Qt::AlignCenter);
    title->setGeometry(geometry);
    title->lower();
    return title;
}

QString titleSheet()
{
    return sheet(440, 18, QStringLiteral("rgba(255, 255, 255, 0.6)"));
}

QString messageSheet()
{
    return sheet(440, 18, QStringLiteral("rgba(255, 255, 255, 1)"));
}

QString restartMessageSheet()
{
    return sheet(400, 16, QStringLiteral("rgba(255, 255, 255, 1)"));
}

QString errorTextSheet()
{
    return sheet(400, 14, QStringLiteral("rgba(255, 255, 255, 1)"));
}

} // namespace kelto::widgets::popup

/*
 * Shows one plug-in as a row with thumbnail, name and description, plus a status badge painted at
 * the right. setState only stores the state, text and progress and requests a repaint; paintEvent
 * then draws the badge from those stored values. The badge helpers work in this widget's fixed 687
 * by 94 coordinates, so their numbers have to change together.
 */
#include "DevicePage/CPanelWidget.h"

#include "CommonWidget/CDeviceImageWidget.h"
#include "CommonWidget/WidgetLook.h"
#include "DevicePage/DevicePageText.h"
#include "core/Language.h"
#include "core/TranslationKeys.h"

#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

using namespace kelto::devicepage;

CPanelWidget::CPanelWidget(const kelto::var::PluginInfo &info, QWidget *parent)
    : QWidget(parent)
    , nameStyle(labelSheet(20, 400, "#FFFFFF"))
    , contentStyle(labelSheet(16, 400, "rgba(255, 255, 255, 0.6)"))
{
    setFixedSize(687, 94);
    thumbnail = new CDeviceImageWidget(QSize(60, 60), QRect(2, 2, 56, 56), info.thumbnailData, this);
    thumbnail->setGeometry(14, 17, 60, 60);
    nameLabel = new QLabel(this);
    nameLabel->setGeometry(84, 16, 450, 30);
    nameLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    nameLabel->setStyleSheet(nameStyle);
    setPlainText(nameLabel, info.pluginName);
    contentLabel = new QLabel(this);
    contentLabel->setGeometry(84, 54, 450, 24);
    contentLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    contentLabel->setStyleSheet(contentStyle);
    setPlainText(contentLabel, info.content);
}

void CPanelWidget::setState(int state, const QString &text, int progress)
{
    panelState = state;
    panelText = text;
    panelProgress = progress;
    // Only schedules a repaint, so calls made in quick succession merge and the last one shows.
    // Downloading at 100 followed directly by Unpacking paints just the Unpacking badge.
    update();
}

QRect CPanelWidget::badgeRect(int state) const
{
    // English captions get a wider badge that grows to the left: 538 + 132 and 588 + 82 both end
    // at 670. Downloading keeps the narrow one in every language, because its fill and percentage
    // are drawn at 588 with width 82.
    if (state != Downloading && kelto::i18n::isEnglish())
        return QRect(538, 29, 132, 36);
    return QRect(588, 29, 82, 36);
}

namespace {

QPolygon badgePolygon(const QRect &r)
{
    // Only x and width are taken from the rectangle; the vertical values are fixed to match the y
    // of 29 and height of 36 that badgeRect returns. For x 588 and width 82 the top left corner is
    // cut from (588, 36) to (595, 29), and the bottom right from (670, 58) to (663, 65).
    const int x = r.x();
    const int w = r.width();
    return QPolygon({QPoint(x, 36), QPoint(x + 7, 29), QPoint(x + w, 29), QPoint(x + w, 58),
                     QPoint(x + w - 7, 65), QPoint(x, 65)});
}

QLinearGradient progressGradient()
{
    // Anchored to the narrow badge and not to the filled part, so colours stay in place as the
    // fill grows. On the wide badge, everything left of 588 takes the first colour.
    QLinearGradient g(588, 0, 588 + 82, 0);
    g.setColorAt(0, QColor("#FF4400"));
    g.setColorAt(1, QColor("#FF9D00"));
    return g;
}

} // namespace

void CPanelWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform
                           | QPainter::TextAntialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(226, 237, 255, 12));
    painter.drawRoundedRect(rect(), 4, 4);

    QFont font(QString::fromLatin1(kelto::widgets::look::kFontFamily));
    font.setPixelSize(14);
    painter.setFont(font);
    const QRect badge = badgeRect(panelState);
    const QPolygon shape = badgePolygon(badge);
    switch (panelState) {
    case Downloaded:
        painter.setBrush(QColor(80, 80, 80, 102));
        painter.drawPolygon(shape);
        painter.setPen(QColor(255, 255, 255, 102));
        painter.drawText(badge, Qt::AlignCenter, translated(KeltoLumra_PanelWidget_Label_Downloaded));
        break;
    case Downloading: {
        painter.setBrush(QColor(255, 115, 0, 102));
        painter.drawPolygon(shape);
        QPainterPath badgePath;
        badgePath.addPolygon(shape);
        QPainterPath filled;
        // Integer division rounds the width down: 50 percent gives 41 pixels, 1 percent gives 0.
        filled.addRect(QRect(588, 29, 82 * panelProgress / 100, 36));
        painter.setBrush(progressGradient());
        // Intersecting with the badge outline keeps the fill inside the cut corners.
        painter.drawPath(badgePath.intersected(filled));
        painter.setPen(QColor(255, 255, 255));
        painter.drawText(QRect(588, 29, 82, 36), Qt::AlignCenter, QString::number(panelProgress) + "%");
        break;
    }
    case Unpacking:
        painter.setBrush(progressGradient());
        painter.drawPolygon(shape);
        painter.setPen(QColor(255, 255, 255));
        painter.drawText(badge, Qt::AlignCenter, translated(KeltoLumra_PanelWidget_Label_Unzipping));
        break;
    case VersionFound: {
        QFont textFont = font;
        textFont.setPixelSize(16);
        painter.setFont(textFont);
        painter.setPen(QColor(255, 255, 255));
        // The version text is drawn without a badge shape behind it, and this is the only state
        // that uses panelText.
        painter.drawText(QRect(588, 29, 82, 36), Qt::AlignCenter, panelText);
        break;
    }
    case Failed:
        painter.setBrush(QColor(255, 45, 48, 51));
        painter.drawPolygon(shape);
        painter.setPen(QColor(255, 45, 48));
        painter.drawText(badge, Qt::AlignCenter, translated(KeltoLumra_PanelWidget_Label_NetTimeout));
        break;
    // States without a case, such as Nothing, leave just the row background, which is how a
    // repeated query clears the Failed badge.
    default:
        break;
    }
}

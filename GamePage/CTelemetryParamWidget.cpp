/*
 * Supplies the names and support flags of the telemetry parameters, the cell that shows one of
 * them, a summary grid of such cells and a painted legend. Flags travel as a plain list:
 * telemetrySupportFlags() makes it from the game key, and applySupportFlags() hands it to the
 * cells by position. Names, flags and cells therefore share one index order. The legend takes its
 * measurements from a table indexed by type and language, once for its size and again at each
 * paint.
 */
#include "GamePage/CTelemetryParamWidget.h"

#include "CommonWidget/PaintUtils.h"
#include "CommonWidget/WidgetLook.h"
#include "common/CDpiPixmapWidget.h"
#include "core/GlobalI18n.h"
#include "core/Language.h"
#include "core/TranslationKeys.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

namespace kelto::games {

// Indexes count from 0 but the keys from 1: index 0 gives Param1, index 19 gives Param20. The
// range is not checked.
QString telemetryParamKey(int index)
{
    return QStringLiteral("KeltoLumra_TelemetryParamWidget_Param%1").arg(index + 1);
}

QList<bool> telemetrySupportFlags(const QString &gameKey)
{
    QList<bool> flags;
    const bool supported = gameKey == QLatin1String("msfs2024");
    for (int i = 0; i < kTelemetryParamCount; ++i)
        flags << supported;
    return flags;
}

} // namespace kelto::games

namespace {
QString cellSheet(const char *alpha)
{
    return kelto::widgets::look::labelTextSheet(14, QStringLiteral("rgba(255, 255, 255, %1)").arg(QLatin1String(alpha)));
}
} // namespace

CTelemetryParamGridItem::CTelemetryParamGridItem(QSize size, const QString &text, QWidget *parent)
    : QWidget(parent)
{
    setFixedSize(size);
    // The text is fitted once, to the fixed cell width. The font size used for measuring must
    // match the 14 in cellSheet(), or the fit would be wrong.
    m_label = new QLabel(kelto::widgets::elideText(kelto::widgets::look::font(14), size.width(), text), this);
    m_label->setAlignment(Qt::AlignCenter);
    m_label->setStyleSheet(cellSheet("0.8"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_label);
}

void CTelemetryParamGridItem::setSupported(bool supported)
{
    m_supported = supported;
    m_label->setStyleSheet(cellSheet(supported ? "0.8" : "0.3"));
}

void applySupportFlags(const QList<CTelemetryParamGridItem *> &cells, const QList<bool> &flags)
{
    // The size test comes first, so at() is not reached past the end of the flags. Twenty flags
    // for ten cells leave the last ten unused, and an empty list dims the whole grid.
    for (int i = 0; i < cells.size(); ++i)
        cells.at(i)->setSupported(i < flags.size() && flags.at(i));
}

CTelemetryParamWidget::CTelemetryParamWidget(QWidget *parent)
    : QWidget(parent)
{
    setFixedSize(300, 186);
    // Created before the cells so that it stays beneath them. It is not in the grid layout and
    // takes its geometry from rect(), which is why the fixed size is set first.
    m_background = new kelto::widgets::CDpiPixmapWidget(this);
    m_background->setGeometry(rect());
    m_background->setImage(
        QStringLiteral("://resource/image/GamePage/GameContentWidget/CTelemetryParamWidget_background_4x.png"), size());
    m_grid = new QGridLayout(this);
    m_grid->setContentsMargins(1, 1, 1, 1);
    m_grid->setHorizontalSpacing(1);
    m_grid->setVerticalSpacing(1);
    m_grid->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    GlobalI18n *i18n = GlobalI18n::instance();
    for (int j = 0; j < kelto::games::kTelemetrySummaryCount; ++j) {
        auto *cell = new CTelemetryParamGridItem(QSize(149, 36), i18n->tr(kelto::games::telemetryParamKey(j)), this);
        m_grid->addWidget(cell, j / 2, j % 2);
        m_items << cell;
    }
}

void CTelemetryParamWidget::setSupportFlags(const QList<bool> &flags)
{
    applySupportFlags(m_items, flags);
}

namespace {
// Measurements of one legend. In each entry the second text ends at the full width, as in 60 + 36
// = 96, so a longer text needs a larger size as well.
struct LegendLook
{
    QSize size;
    // Diameter of the first dot, which paintEvent() draws at x 0, y 5. The width and height in
    // secondDot repeat it.
    int dot;
    int fontSize;
    QRect firstText;
    QRect secondDot;
    QRect secondText;
};

// [type][language]
const LegendLook kLegendLooks[2][2] = {
    {{{96, 18}, 8, 12, {12, 0, 24, 18}, {48, 5, 8, 8}, {60, 0, 36, 18}},
     {{176, 18}, 8, 12, {12, 0, 60, 18}, {84, 5, 8, 8}, {96, 0, 80, 18}}},
    {{{118, 20}, 10, 14, {16, 0, 28, 20}, {60, 5, 10, 10}, {76, 0, 42, 20}},
     {{222, 20}, 10, 14, {16, 0, 76, 20}, {108, 5, 10, 10}, {124, 0, 98, 20}}},
};

// Both values index the table directly, so they are checked first. The languages accepted here
// must number 0 and 1 to match its columns. Anything else gives null, and the bar then gets no
// fixed size and draws no dots or text.
const LegendLook *legendLook(int type)
{
    const int language = GlobalI18n::instance()->language();
    if (type < 0 || type > 1 || language < kelto::i18n::Chinese || language > kelto::i18n::English)
        return nullptr;
    return &kLegendLooks[type][language];
}
} // namespace

CSupportOptionBar::CSupportOptionBar(int type, QWidget *parent)
    : QWidget(parent)
    , m_type(type)
{
    if (const LegendLook *look = legendLook(type))
        setFixedSize(look->size);
}

void CSupportOptionBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // A QWidget subclass with its own paintEvent() has to draw its style sheet background itself.
    kelto::widgets::look::paintStyleSheet(this, painter);
    const LegendLook *look = legendLook(m_type);
    if (!look)
        return;
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform | QPainter::TextAntialiasing);
    painter.setFont(kelto::widgets::look::font(look->fontSize));
    GlobalI18n *i18n = GlobalI18n::instance();
    // Alpha 76 of 255 is about 0.3, the opacity of an unsupported cell's text.
    const QColor dim(255, 255, 255, 76);

    // Shapes take their fill from the brush and text its colour from the pen. The pen is off for
    // each dot, to avoid an outline, and set again for the text.
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawEllipse(QRect(0, 5, look->dot, look->dot));
    painter.setPen(Qt::white);
    painter.drawText(look->firstText, Qt::AlignLeft | Qt::AlignVCenter,
                     i18n->tr(KeltoLumra_FuncWidget_SupportOptionBar_Yes));
    painter.setPen(Qt::NoPen);
    painter.setBrush(dim);
    painter.drawEllipse(look->secondDot);
    painter.setPen(dim);
    painter.drawText(look->secondText, Qt::AlignLeft | Qt::AlignVCenter,
                     i18n->tr(KeltoLumra_FuncWidget_SupportOptionBar_No));
}

/*
 * Lays out the function panel at fixed coordinates and gives the selected game's key to the parts
 * that depend on it. setGame fetches the support flags once, passes the first ones to the summary
 * and keeps the whole list for the popup that the view button opens. The tab header watches its
 * own labels for hover and release, restyles them and paints the underline from the current
 * label's geometry.
 */
#include "GamePage/CFuncWidget.h"

#include "CommonWidget/CRightArrowTextButton.h"
#include "CommonWidget/PopupOverlay.h"
#include "CommonWidget/WidgetLook.h"
#include "GamePage/CPhoneDashboard.h"
#include "GamePage/CTelemetryParamPopupWindow.h"
#include "GamePage/CTelemetryParamWidget.h"
#include "common/CDpiPixmapWidget.h"
#include "common/PictureCache.h"
#include "core/GlobalI18n.h"
#include "core/TranslationKeys.h"

#include <QEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPolygon>

namespace {
const QString kContentFolder = QStringLiteral("://resource/image/GamePage/GameContentWidget/");

// The first arg fills the weight; the second call fills the family and the alpha in one pass, so a
// percent sign in the family name could not be taken for a marker.
QString tabSheet(int weight, const char *alpha)
{
    return QStringLiteral("QLabel{font-weight: %1; font-family: \"%2\"; font-size: 18px;"
                          " color: rgba(255, 255, 255, %3);}")
        .arg(weight)
        .arg(QLatin1String(kelto::widgets::look::kFontFamily), QLatin1String(alpha));
}

QString headingSheet(const char *alpha)
{
    return kelto::widgets::look::labelTextSheet(16, QStringLiteral("rgba(255, 255, 255, %1)").arg(QLatin1String(alpha)));
}

CRightArrowTextButton *arrowButton(const QString &text, const QRect &geometry, QWidget *parent)
{
    auto *button = new CRightArrowTextButton(text, parent);
    button->setPixmaps(kelto::widgets::picture(kContentFolder + QStringLiteral("icon_rightArrow_default_4x.png")),
                       kelto::widgets::picture(kContentFolder + QStringLiteral("icon_rightArrow_hover_4x.png")),
                       kelto::widgets::picture(kContentFolder + QStringLiteral("icon_rightArrow_clicked_4x.png")));
    button->setGeometry(geometry);
    return button;
}

QLabel *heading(const QString &text, const QString &sheet, const QRect &geometry, Qt::Alignment alignment,
                QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setGeometry(geometry);
    label->setStyleSheet(sheet);
    label->setAlignment(alignment);
    return label;
}
} // namespace

CFuncTopSideBar::CFuncTopSideBar(QWidget *parent)
    : QWidget(parent)
    , m_normalStyle(tabSheet(400, "0.8"))
    , m_activeStyle(tabSheet(440, "1"))
{
    setFixedHeight(38);
    const QStringList texts = {GlobalI18n::instance()->tr(KeltoLumra_FuncTopSideBar_Label_PhoneDash)};
    QFont font(QString::fromLatin1(kelto::widgets::look::kFontFamily));
    font.setPixelSize(18);
    // The division gives 55 on Qt's 0 to 99 weight scale, between normal (50) and medium (57). The
    // texts are measured at the active weight, the heavier of the two, so that a tab keeps its
    // width when it becomes active.
    font.setWeight(static_cast<QFont::Weight>(440 / 8)); // 440 on the CSS scale
    const QFontMetrics metrics(font);
    int x = 0;
    for (const QString &text : texts) {
        auto *label = new QLabel(text, this);
        label->setAlignment(Qt::AlignCenter);
        // The event filter waits for hover events, which Qt sends only to widgets with this
        // attribute.
        label->setAttribute(Qt::WA_Hover, true);
        label->installEventFilter(this);
        // Adds the margin on both sides: a text measured at 80 gives a tab of 80 + 54 = 134, and
        // the next tab starts right where it ends.
        const int width = metrics.boundingRect(text).width() + 2 * m_tabMargin;
        label->setGeometry(x, 0, width, 38);
        x += width;
        m_labels << label;
    }
    applyStyles(nullptr);
}

// Restyles all labels on each call, so no earlier hover has to be undone. The current tab stays
// active whatever is hovered, and null means that no other label is.
void CFuncTopSideBar::applyStyles(QLabel *hovered)
{
    for (int i = 0; i < m_labels.size(); ++i)
        m_labels.at(i)->setStyleSheet(i == m_currentIndex || m_labels.at(i) == hovered ? m_activeStyle
                                                                                          : m_normalStyle);
}

bool CFuncTopSideBar::eventFilter(QObject *watched, QEvent *event)
{
    auto *label = qobject_cast<QLabel *>(watched);
    // An object that is no label casts to null, which is not in the list, so it takes the default
    // path with -1.
    const int index = m_labels.indexOf(label);
    if (index < 0)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::HoverEnter:
        applyStyles(label);
        return true;
    case QEvent::HoverLeave:
        applyStyles(nullptr);
        return true;
    case QEvent::MouseButtonRelease:
        // A release on the current tab changes nothing and emits nothing. Otherwise the index is
        // set first, so that the styles and a receiver asking for currentIndex see the new tab;
        // update then moves the underline.
        if (static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton && index != m_currentIndex) {
            m_currentIndex = index;
            applyStyles(label);
            emit signalClicked(index);
            update();
        }
        return true;
    default:
        return QWidget::eventFilter(watched, event);
    }
}

void CFuncTopSideBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    kelto::widgets::look::paintStyleSheet(this, painter);
    // A pen 4 wide centred 2 above the bottom covers the last 4 rows, y 34 to 38 at height 38. The
    // orange underline is painted over the same band.
    painter.setPen(QPen(QColor(255, 255, 255, 26), 4));
    painter.drawLine(0, height() - 2, width(), height() - 2);
    if (m_labels.isEmpty())
        return;
    const QLabel *current = m_labels.at(m_currentIndex);
    const int x = current->x();
    const int w = current->width();
    const int h = height();
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(QStringLiteral("#FF5500")));
    // The right end is slanted: for a tab at x 0 with width 134 the top edge stops at 127 and the
    // bottom edge at 134.
    painter.drawPolygon(QPolygon({QPoint(x, h - 4), QPoint(x + w - 7, h - 4), QPoint(x + w, h), QPoint(x, h)}));
}

CFuncWidget::CFuncWidget(QWidget *parent)
    : QWidget(parent)
{
    GlobalI18n *i18n = GlobalI18n::instance();
    const QString headingStyle = headingSheet("0.6");
    setFixedSize(883, 485);

    m_topSideBar = new CFuncTopSideBar(this);
    m_topSideBar->setGeometry(0, 8, 531, 38);
    m_phoneDashboard = new CPhoneDashboard(this);
    m_phoneDashboard->setGeometry(0, 62, 531, 314);

    m_paramTitleLabel = heading(i18n->tr(KeltoLumra_TeleParamPopup_Title_TeleParamTitle), headingStyle,
                                QRect(571, 16, 200, 24), Qt::AlignLeft | Qt::AlignVCenter, this);
    m_viewButton = arrowButton(i18n->tr(KeltoLumra_FuncWidget_Btn_View), QRect(819, 18, 52, 20), this);
    connect(m_viewButton, &CRightArrowTextButton::signalClicked, this,
            &CFuncWidget::slotOnCheckTelemetryParamButtonClicked);
    m_supportBar = new CSupportOptionBar(0, this);
    m_supportBar->move(571, 52);
    m_paramWidget = new CTelemetryParamWidget(this);
    m_paramWidget->setGeometry(571, 78, 300, 186);

    m_tutorialLabel = heading(i18n->tr(KeltoLumra_FuncWidget_Label_GameTutorial), headingStyle,
                              QRect(571, 284, 200, 24), Qt::AlignLeft | Qt::AlignVCenter, this);
    m_allTutorialButton = arrowButton(i18n->tr(KeltoLumra_FuncWidget_Item_All), QRect(819, 286, 52, 20), this);
    connect(m_allTutorialButton, &CRightArrowTextButton::signalClicked, this,
            &CFuncWidget::slotOnAllGameTutorialButtonClicked);
    m_tutorialWaitImage = new kelto::widgets::CDpiPixmapWidget(this);
    m_tutorialWaitImage->setGeometry(639, 325, 165, 105);
    m_tutorialWaitImage->setImage(kContentFolder + QStringLiteral("CFuncWidget_gameTutorialWaitImage_4x.png"),
                                  m_tutorialWaitImage->size());
    m_tutorialWaitTip = heading(i18n->tr(KeltoLumra_FuncWidget_GameTutorialWaitTip), headingSheet("0.4"),
                                QRect(559, 440, 324, 21), Qt::AlignCenter, this);
}

void CFuncWidget::setGame(const QString &key)
{
    const QList<bool> flags = kelto::games::telemetrySupportFlags(key);
    // The summary gets the leading flags only; mid returns fewer when the list is shorter, so an
    // empty list stays empty.
    m_paramWidget->setSupportFlags(flags.mid(0, kelto::games::kTelemetrySummaryCount));
    m_supportFlags = flags;
    m_phoneDashboard->setGameKey(key);
}

void CFuncWidget::slotOnCheckTelemetryParamButtonClicked()
{
    // The parent is the top-level window, not this panel, so that the overlay can cover more than
    // the panel's area. The flags are those of the last setGame, and empty before the first one.
    auto *popup = new CTelemetryParamPopupWindow(window());
    popup->setSupportFlags(m_supportFlags);
    popup->setGeometry(kelto::widgets::popup::kOverlayGeometry);
    popup->show();
}

void CFuncWidget::slotOnAllGameTutorialButtonClicked()
{
    // The game tutorials are not published yet: the area only shows its
    // waiting picture and tip.
}

void CFuncWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    kelto::widgets::look::paintStyleSheet(this, painter);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform | QPainter::TextAntialiasing);
    painter.setPen(Qt::NoPen);
    // Darkens the right column with black at 51 of 255, a fifth. The column runs from x 559 to 559
    // + 324 = 883, the panel's right edge; child widgets are painted above it.
    painter.setBrush(QColor(0, 0, 0, 51));
    painter.drawRect(559, 4, 324, height() - 4);
}

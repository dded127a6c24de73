/*
 * Plays a looping series of still images over a dimmed background, with a text and a confirm
 * button below. The constructor loads the frames and starts the timer, and each tick shows the
 * next image. The button only emits a signal; the widget does not close itself.
 */
#include "GamePage/CGameSortGuideGIFWidget.h"

#include "CommonWidget/COkCancelButton.h"
#include "CommonWidget/WidgetLook.h"
#include "common/CDpiPixmapWidget.h"
#include "core/GlobalI18n.h"
#include "core/TranslationKeys.h"

#include <QLabel>
#include <QPainter>

namespace {
QStringList guideFrames()
{
    QStringList frames;
    // Numbers are padded to three digits, from ezgif-frame-001.png to ezgif-frame-015.png.
    for (int i = 1; i <= 15; ++i)
        frames << QStringLiteral("://resource/image/GamePage/GameListWidget/ezgif-frame-%1.png")
                      .arg(i, 3, 10, QLatin1Char('0'));
    return frames;
}
} // namespace

CGameSortGuideGIFWidget::CGameSortGuideGIFWidget(QWidget *parent)
    : QWidget(parent)
{
    setFixedSize(1294, 796);
    m_frameView = new kelto::widgets::CDpiPixmapWidget(this);
    m_frameView->setGeometry(104, 188, 267, 223);
    m_textLabel = new QLabel(GlobalI18n::instance()->tr(KeltoLumra_GameSortGuideGIFWidget_Label_Text), this);
    m_textLabel->setGeometry(104, 411, 267, 24);
    m_textLabel->setAlignment(Qt::AlignCenter);
    m_textLabel->setStyleSheet(kelto::widgets::look::labelTextSheet(16, QStringLiteral("rgba(255, 255, 255, 1)")));
    m_okButton = new COkCancelButton(0, QSize(112, 36), this);
    m_okButton->setGeometry(176, 465, 112, 36);
    connect(m_okButton, &COkCancelButton::signalClicked, this, &CGameSortGuideGIFWidget::signalClicked);
    connect(&m_frameTimer, &QTimer::timeout, this, &CGameSortGuideGIFWidget::slotNextFrame);
    setFrames(guideFrames());
    // At 143 ms a frame, about seven a second, the 15 frames loop in 2145 ms. The frames must be
    // set first, as start() does nothing without them.
    start(143);
}

void CGameSortGuideGIFWidget::setFrames(const QStringList &paths)
{
    m_frames = paths;
    m_frameIndex = 0;
    if (!m_frames.isEmpty())
        m_frameView->setImage(m_frames.first(), m_frameView->size());
}

void CGameSortGuideGIFWidget::start(int intervalMs)
{
    if (!m_frames.isEmpty())
        m_frameTimer.start(intervalMs);
}

void CGameSortGuideGIFWidget::slotNextFrame()
{
    if (m_frames.isEmpty())
        return;
    // Wraps after the last frame: from index 14 the increment gives 15, which becomes 0.
    if (++m_frameIndex >= m_frames.size())
        m_frameIndex = 0;
    m_frameView->setImage(m_frames.at(m_frameIndex), m_frameView->size());
}

void CGameSortGuideGIFWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    kelto::widgets::look::paintStyleSheet(this, painter);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform | QPainter::TextAntialiasing);
    painter.setPen(Qt::NoPen);
    // Alpha 153 of 255 is 60% black, so the window below shows through; child widgets paint on
    // top.
    painter.setBrush(QColor(0, 0, 0, 153));
    painter.drawRect(rect());
}

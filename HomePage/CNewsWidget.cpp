/*
 * Shows one picture at a time and opens its page on a press, moving from the built-in picture
 * without a link to the built-in picture with its link or to the rotation. The constructor shows
 * the built-in picture and asks for the news list; the list reply fills m_links and requests the
 * pictures; the batch reply collects their bytes and starts the rotation when the batch ends well.
 * From then on m_pictures, m_links and m_dots share one index, with the built-in picture at 0.
 * Until the news has arrived or failed, m_interactive is false and linkAt returns nothing.
 */
#include "HomePage/CNewsWidget.h"

#include "CommonWidget/PaintUtils.h"
#include "CommonWidget/WidgetLook.h"
#include "HomePage/HomeServices.h"
#include "common/PictureCache.h"
#include "core/CommonUtils.h"
#include "core/GlobalI18n.h"
#include "core/HttpApiHelper.h"
#include "core/Language.h"

#include <kelto/BuildSettings.h>

#include <QApplication>
#include <QCursor>
#include <QDebug>
#include <QHBoxLayout>
#include <QHoverEvent>
#include <QJsonArray>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QToolButton>

namespace look = kelto::widgets::look;

namespace {

const QSize kCurrentDot(29, 6);
const QSize kOtherDot(15, 6);
const QRect kDotArea(0, 294, 547, 6);

} // namespace

CNewsWidget::CNewsWidget(QWidget *parent)
    : QWidget(parent)
    , m_defaultLinkZh(QString::fromUtf8(kelto::build::kNewsDefaultLinkCn))
    , m_dotStrip(new QWidget(this))
    , m_dotLayout(new QHBoxLayout(m_dotStrip))
    , m_rotateTimer(new QTimer(this))
    , m_currentDotSheet(QStringLiteral("QToolButton{image: url(:/resource/image/HomePage/NewsWidget/btn_icon_on.svg);"
                                       "background-color: transparent;border: none;}"))
    , m_otherDotSheet(QStringLiteral("QToolButton{image: url(:/resource/image/HomePage/NewsWidget/btn_icon_off.svg);"
                                     "background-color: transparent;border: none;}"))
{
    look::installPointerRule(this);
    m_dotStrip->setGeometry(kDotArea);
    m_dotLayout->setContentsMargins(0, 0, 0, 0);
    m_dotLayout->setSpacing(0);
    connect(m_rotateTimer, &QTimer::timeout, this, &CNewsWidget::slotOnTimeout);
    // Runs before the request so there is a picture to paint meanwhile, and it sets the path and
    // link that startNewsRotation later puts at index 0.
    showDefaultPicture();

    HttpApiHelper *http = HttpApiHelper::instance();
    connect(http, &HttpApiHelper::signalGetNewsInfoReply, this, &CNewsWidget::slotOnGetNewsInfoReply);
    connect(http, &HttpApiHelper::signalGetNewsImageBatchReply, this, &CNewsWidget::slotOnGetNewsImageBatchReply);
    const bool english = GlobalI18n::instance()->language() == kelto::i18n::English;
    http->getNewsInfo(english ? QStringLiteral("en-US") : QStringLiteral("zh-CN"));
}

CNewsWidget::~CNewsWidget()
{
    m_rotateTimer->stop();
}

void CNewsWidget::showDefaultPicture()
{
    const bool english = GlobalI18n::instance()->language() == kelto::i18n::English;
    m_defaultPicturePath =
        english ? QStringLiteral("://resource/image/HomePage/NewsWidget/default_native_news_en_US_4x.jpg")
                : QStringLiteral("://resource/image/HomePage/NewsWidget/default_native_news_zh_CN_4x.jpg");
    m_defaultLink = english ? m_defaultLinkEn : m_defaultLinkZh;
    m_newsMode = false;
    m_currentPixmap = kelto::widgets::picture(m_defaultPicturePath);
    update();
}

void CNewsWidget::slotOnGetNewsInfoReply(QJsonObject reply)
{
    if (reply.isEmpty()) {
        qWarning().noquote() << "[CNewsWidget] 新闻获取失败，显示内置图片";
        m_interactive = true;
        return;
    }
    m_pictures.clear();
    m_links.clear();
    m_batchFailed = false;
    QStringList pictureUrls;
    const QJsonArray list =
        reply.value(QStringLiteral("content")).toObject().value(QStringLiteral("list")).toArray();
    // Addresses and links are gathered in one pass, so entry i of both belongs to the same news
    // item. Pictures are later appended as they arrive, so the batch has to deliver them in this
    // order.
    for (const QJsonValue &value : list) {
        const QJsonObject item = value.toObject();
        pictureUrls << item.value(QStringLiteral("imageUrl")).toString();
        m_links << item.value(QStringLiteral("pageUrl")).toString();
    }
    HttpApiHelper::instance()->getNewsImageBatch(pictureUrls);
}

void CNewsWidget::slotOnGetNewsImageBatchReply(bool finished, bool ok, int index, QByteArray data)
{
    // After a bad picture the closing success signal must not start a rotation with a gap, and
    // once the rotation runs a further one would add a second set of dots.
    if (m_batchFailed || m_newsMode)
        return;
    if (!finished && ok) {
        // A picture that does not decode fails the news like a failed download.
        if (kelto::homepage::decodeServerPicture(data).isNull()) {
            qWarning().noquote() << "[CNewsWidget] 新闻图片无效，显示内置图片:" << index;
            m_batchFailed = true;
            m_interactive = true;
            updateCursor();
            return;
        }
        m_pictures.append(data);
        return;
    }
    if (finished && ok)
        startNewsRotation();
    else if (finished)
        qWarning().noquote() << "[CNewsWidget] 新闻图片下载失败，显示内置图片:" << index;
    // Set before the cursor update, which asks linkAt and would otherwise still get an empty link.
    m_interactive = true;
    updateCursor();
}

void CNewsWidget::startNewsRotation()
{
    m_newsMode = true;
    // The built-in picture at the file that fits this screen's pixel ratio.
    m_pictures.prepend(kelto::utils::readFileBytes(
        kelto::widgets::pictureFileForDpr(m_defaultPicturePath, devicePixelRatioF())));
    // Shifts every link by one, like the pictures above: three news items give indexes 0 to 3,
    // with the first news item at 1.
    m_links.prepend(m_defaultLink);
    // One link per picture, whatever the reply held.
    while (m_links.size() < m_pictures.size())
        m_links.append(QString());
    while (m_links.size() > m_pictures.size())
        m_links.removeLast();
    // The stretches at both ends centre the dots: five of them take 29 + 4 * 15 = 89 px of 547,
    // leaving 229 px on each side.
    m_dotLayout->addStretch();
    for (int i = 0; i < m_pictures.size(); ++i) {
        auto *dot = new QToolButton(m_dotStrip);
        connect(dot, &QToolButton::clicked, this, &CNewsWidget::slotOnSwitch);
        dot->setFixedSize(i == 0 ? kCurrentDot : kOtherDot);
        dot->setStyleSheet(i == 0 ? m_currentDotSheet : m_otherDotSheet);
        m_dots.append(dot);
        m_dotLayout->addWidget(dot);
    }
    m_dotLayout->addStretch();
    m_rotateTimer->start(m_intervalMs);
}

void CNewsWidget::showPicture(int index)
{
    for (QToolButton *dot : qAsConst(m_dots)) {
        dot->setFixedSize(kOtherDot);
        dot->setStyleSheet(m_otherDotSheet);
    }
    if (index >= 0 && index < m_dots.size()) {
        m_dots[index]->setFixedSize(kCurrentDot);
        m_dots[index]->setStyleSheet(m_currentDotSheet);
    }
    m_currentIndex = index;
    m_currentPixmap = QPixmap();
    // Decoded from the kept bytes at each switch, so one news pixmap is held at a time. An index
    // outside the list gives empty bytes and a null pixmap, for which paintEvent draws no picture.
    m_currentPixmap.loadFromData(m_pictures.value(index));
    // Comes after the index change because the cursor is derived from linkAt, which reads
    // m_currentIndex.
    refreshHover();
    update();
}

void CNewsWidget::slotOnTimeout()
{
    // m_currentIndex starts at -1, so the first tick selects 0; with four dots the sequence is
    // then 1, 2, 3 and 0 again.
    int next = m_currentIndex + 1;
    if (next >= m_dots.size() || next < 0)
        next = 0;
    showPicture(next);
}

void CNewsWidget::slotOnSwitch()
{
    // Restarting gives the picked picture a full interval. sender() is set only during a signal
    // call; without it the lookup yields -1 and just the timer restarts.
    m_rotateTimer->stop();
    const int index = m_dots.indexOf(qobject_cast<QToolButton *>(sender()));
    if (index >= 0)
        showPicture(index);
    m_rotateTimer->start(m_intervalMs);
}

void CNewsWidget::refreshHover()
{
    // Re-entering makes the cursor follow the new picture's link.
    if (!underMouse())
        return;
    const QPoint pos = mapFromGlobal(QCursor::pos());
    QHoverEvent leave(QEvent::HoverLeave, pos, pos);
    QApplication::sendEvent(this, &leave);
    QHoverEvent enter(QEvent::HoverEnter, pos, pos);
    QApplication::sendEvent(this, &enter);
}

QString CNewsWidget::linkAt(const QPoint &pos) const
{
    if (!m_interactive)
        return QString();
    if (m_newsMode && m_currentIndex >= 0) {
        // The whole strip is excluded, not only the dots, so a press that narrowly misses a dot
        // opens no page: any y from 294 to 299 gives an empty link.
        if (kDotArea.contains(pos))
            return QString();
        return m_links.value(m_currentIndex);
    }
    return m_defaultLink;
}

void CNewsWidget::updateCursor()
{
    if (underMouse())
        setCursor(linkAt(mapFromGlobal(QCursor::pos())).isEmpty() ? Qt::ArrowCursor : Qt::PointingHandCursor);
}

bool CNewsWidget::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == this) {
        switch (look::pointerEvent(event)) {
        case look::PointerEvent::Press: {
            const QString link = linkAt(static_cast<QMouseEvent *>(event)->pos());
            if (!link.isEmpty())
                kelto::homepage::openServerPage(link, "CNewsWidget");
            break;
        }
        case look::PointerEvent::HoverEnter: {
            const QString link = linkAt(static_cast<QHoverEvent *>(event)->pos());
            setCursor(link.isEmpty() ? Qt::ArrowCursor : Qt::PointingHandCursor);
            break;
        }
        case look::PointerEvent::HoverLeave:
            setCursor(Qt::ArrowCursor);
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void CNewsWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    look::paintStyleSheet(this, painter);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform | QPainter::TextAntialiasing);
    if (m_currentPixmap.isNull())
        return;
    // Scaled to device pixels so the picture matches the screen: at ratio 1.5 a width of 500
    // becomes 750. The aspect ratio is ignored, so the picture fills the widget.
    const qreal dpr = devicePixelRatioF();
    const QPixmap scaled = m_currentPixmap.scaled(QSize(qRound(width() * dpr), qRound(height() * dpr)),
                                                  Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    kelto::widgets::drawRoundedPixmap(&painter, rect(), scaled, 4, true, true, true, true);
}

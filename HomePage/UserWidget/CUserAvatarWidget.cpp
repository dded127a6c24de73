/*
 * Draws a round account picture with a coloured ring and turns a press on it into signalClicked.
 * Mouse moves set m_hovered, which the press handler and the painter both read, so a press counts
 * only after a move has landed inside the circle. While there is no picture, painting stops after
 * the background.
 */
#include "HomePage/UserWidget/CUserAvatarWidget.h"

#include "CommonWidget/WidgetLook.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace {
const QRect kCircle(25, 25, 118, 118);
const QSize kAvatarSize(118, 118);
} // namespace

CUserAvatarWidget::CUserAvatarWidget(QWidget *parent)
    : QWidget(parent)
    , m_hoverRegion(kCircle, QRegion::Ellipse)
    , m_editIcon(new QLabel(this))
    , m_hoverSheet(QStringLiteral("QLabel{image: url(:/resource/image/HomePage/UserWidget/edit_icon_hover.svg);}"))
    , m_clickedSheet(
          QStringLiteral("QLabel{image: url(:/resource/image/HomePage/UserWidget/edit_icon_clicked.svg);}"))
{
    setFixedSize(168, 168);
    setAttribute(Qt::WA_Hover);
    // Without tracking, Qt sends move events only while a button is held, so m_hovered would still
    // be false at the first press.
    setMouseTracking(true);
    setStyleSheet(QStringLiteral(
        "CUserAvatarWidget{image: url(:/resource/image/HomePage/UserWidget/userWidget_userAvatar_background2_4x.png);"
        "background-color: transparent;border: none;}"));
    m_editIcon->setGeometry(72, 72, 24, 24);
    m_editIcon->setStyleSheet(m_hoverSheet);
    m_editIcon->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_editIcon->hide();
}

void CUserAvatarWidget::setAvatar(const QByteArray &bytes)
{
    // Empty or undecodable bytes leave the pixmap null, which clears a former picture.
    QPixmap pixmap;
    if (!bytes.isEmpty())
        pixmap.loadFromData(bytes);
    m_avatar = pixmap;
    update();
}

void CUserAvatarWidget::mouseMoveEvent(QMouseEvent *event)
{
    m_hovered = m_hoverRegion.contains(event->pos());
    if (m_hovered) {
        m_editIcon->setStyleSheet(m_hoverSheet);
        m_editIcon->show();
    } else {
        m_editIcon->hide();
    }
    update();
    QWidget::mouseMoveEvent(event);
}

void CUserAvatarWidget::mousePressEvent(QMouseEvent *event)
{
    if (m_hovered) {
        m_editIcon->setStyleSheet(m_clickedSheet);
        m_editIcon->show();
        // Directly connected slots run before emit returns, so the clicked icon stays up while
        // they work. Clearing m_hovered afterwards means the next press needs a new move inside
        // the circle first.
        emit signalClicked();
        m_hovered = false;
        m_editIcon->hide();
        update();
    }
    QWidget::mousePressEvent(event);
}

void CUserAvatarWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform | QPainter::TextAntialiasing);
    kelto::widgets::look::paintStyleSheet(this, painter);
    if (m_avatar.isNull())
        return;

    // The pixmap is sized in device pixels but drawn in logical ones: at ratio 2 it has 236 by 236
    // pixels, while the clip and the target stay 118 by 118.
    const qreal ratio = devicePixelRatioF();
    QPixmap round(kAvatarSize * ratio);
    round.setDevicePixelRatio(ratio);
    round.fill(Qt::transparent);
    {
        QPainter inner(&round);
        inner.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
        QPainterPath clip;
        clip.addEllipse(QRectF(QPointF(0, 0), QSizeF(kAvatarSize)));
        inner.setClipPath(clip);
        const QPixmap scaled = m_avatar.scaled(kAvatarSize * ratio, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        inner.drawPixmap(QRect(QPoint(0, 0), kAvatarSize), scaled);
    }
    painter.drawPixmap(kCircle, round);
    painter.setPen(QPen(QColor("#FF5900"), 2));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(kCircle);
    if (m_hovered) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0, 0, 0, 153));
        // Inset by 1 on each side, so the shade meets the inner edge of the 2 wide ring without
        // covering it.
        painter.drawEllipse(QRect(26, 26, 116, 116));
    }
}

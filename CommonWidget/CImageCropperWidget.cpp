/*
 * Lets the user drag and zoom a picture behind a fixed crop shape and saves the part inside it as
 * a PNG. The source pixmap stays unchanged; m_pictureRect says where it lies in widget coordinates
 * and m_scale how many widget pixels one source pixel takes. Loading, dragging and the wheel
 * update these, painting reads the rectangle, and cropping uses both to get back to source pixels.
 * Confirm runs cropImage and then saveResult, and every button ends in signalClose, with an empty
 * path when nothing was saved.
 */
#include "CommonWidget/CImageCropperWidget.h"

#include "CommonWidget/CCloseButton.h"
#include "CommonWidget/COkCancelButton.h"
#include "CommonWidget/WidgetLook.h"
#include "core/TranslationKeys.h"

#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QWheelEvent>

#include <algorithm>
#include <cerrno>
#include <cmath>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {
constexpr int kTypeCover = 4;
constexpr int kTypeAvatar = 5;
// Raised to the wheel angle, so one notch of 120 enlarges by about 1.197 and a notch back shrinks
// by the same ratio.
constexpr double kWheelBase = 1.0015;
const QString kBackgroundImage =
    QStringLiteral("://resource/image/CommonWidget/ImageCropperWidget/CImageCropperWidget_background_4x.png");
const QString kViewBackgroundImage = QStringLiteral(
    "://resource/image/CommonWidget/ImageCropperWidget/CImageCropperWidget_ImageTransparentBackground_4x.png");

QString labelSheet(int weight, int pixelSize, const QString &colour)
{
    return QStringLiteral("QLabel{font-weight: %1; font-family: \"%2\"; font-size: %3px; color: %4;}")
        .arg(weight)
        .arg(QString::fromLatin1(kelto::widgets::look::kFontFamily))
        .arg(pixelSize)
        .arg(colour);
}
} // namespace

namespace look = kelto::widgets::look;

CImageCropperWidget::CImageCropperWidget(int type, QRect cropRect, QWidget *parent)
    : CImageCropperWidget(type, cropRect, QString(), parent)
{
}

// A type other than cover or avatar gets a null crop rectangle and an empty title, so it can
// neither be dragged nor give a result.
CImageCropperWidget::CImageCropperWidget(int type, QRect cropRect, QString saveDir, QWidget *parent)
    : QWidget(parent)
    , m_saveDir(std::move(saveDir))
    , m_cropRect(type == kTypeCover || type == kTypeAvatar ? cropRect : QRect())
    , m_type(type)
{
    // Comes before the background is loaded, since that call passes size().
    setFixedSize(540, 591);
    m_background.load(kBackgroundImage, size());
    m_viewBackground.load(kViewBackgroundImage, m_viewArea.size());

    QString title;
    if (type == kTypeCover)
        title = look::text(KeltoLumra_ImageCropper_Title_EditCover);
    else if (type == kTypeAvatar)
        title = look::text(KeltoLumra_ImageCropper_Btn_UploadAvatar);
    m_title = new QLabel(title, this);
    m_title->setStyleSheet(labelSheet(440, 18, QStringLiteral("#FFFFFF")));
    m_title->setAlignment(Qt::AlignCenter);
    m_title->setGeometry(0, 13, 540, 27);

    m_closeButton = new CCloseButton(this);
    m_closeButton->setGeometry(496, 14, 24, 24);

    m_hint = new QLabel(look::text(KeltoLumra_ImageCropper_Hint_DragZoomTip), this);
    m_hint->setStyleSheet(labelSheet(400, 16, QStringLiteral("rgba(255, 255, 255, 0.6)")));
    m_hint->setAlignment(Qt::AlignCenter);
    m_hint->setGeometry(30, 459, 480, 24);

    m_cancelButton = new COkCancelButton(1, QSize(80, 36), this);
    m_cancelButton->move(62, 531);
    m_confirmButton = new COkCancelButton(0, QSize(80, 36), this);
    m_confirmButton->move(398, 531);

    // All three buttons share one slot, which tells them apart by sender().
    connect(m_closeButton, &CCloseButton::signalClicked, this, &CImageCropperWidget::slotOnClicked);
    connect(m_cancelButton, &COkCancelButton::signalClicked, this, &CImageCropperWidget::slotOnClicked);
    connect(m_confirmButton, &COkCancelButton::signalClicked, this, &CImageCropperWidget::slotOnClicked);
}

// An unreadable file leaves the previous picture, scale and position as they were.
void CImageCropperWidget::loadImage(const QString &path)
{
    QImageReader reader(path);
    reader.setAutoTransform(true); // EXIF orientation
    const QImage image = reader.read();
    if (image.isNull()) {
        qDebug() << "Failed load image:" << path;
        return;
    }
    m_source = QPixmap::fromImage(image);
    qDebug() << "src width =" << m_source.width() << "src height=" << m_source.height();
    const int picW = m_source.width();
    const int picH = m_source.height();
    // The smaller ratio keeps the whole picture in view. In a 400 x 300 view an 800 x 400 picture
    // gets min(0.5, 0.75) = 0.5, so it is drawn 400 x 200 with 50 px free above and below.
    m_scale = std::min(double(m_viewArea.width()) / picW, double(m_viewArea.height()) / picH);
    const int w = int(picW * m_scale);
    const int h = int(picH * m_scale);
    m_pictureRect = QRect(m_viewArea.x() + (m_viewArea.width() - w) / 2,
                          m_viewArea.y() + (m_viewArea.height() - h) / 2, w, h);
    // A drag under way belongs to the old picture's position and must not carry on with the new
    // one.
    m_dragging = false;
    update();
}

// Pushes the picture back so that it covers the crop rectangle. With a crop from x 100 to 299, a
// 400 px wide picture at x 150 moves to 100. One only 100 px wide first goes to 100 and then to
// 200, flush with the right edge.
void CImageCropperWidget::clampToCrop(QRect &rect) const
{
    // Each move keeps the size; where the picture is smaller than the crop
    // rectangle the right and bottom rules, applied last, win.
    if (m_cropRect.left() < rect.left())
        rect.moveLeft(m_cropRect.left());
    if (m_cropRect.top() < rect.top())
        rect.moveTop(m_cropRect.top());
    if (rect.right() < m_cropRect.right())
        rect.moveRight(m_cropRect.right());
    if (rect.bottom() < m_cropRect.bottom())
        rect.moveBottom(m_cropRect.bottom());
}

void CImageCropperWidget::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton && event->button() != Qt::MiddleButton)
        return;
    if (m_source.isNull())
        return;
    // Dragging is refused only when the picture is no larger than the crop on both axes; being
    // larger on one is enough to allow it.
    const bool fits = m_source.width() * m_scale <= m_cropRect.width()
        && m_source.height() * m_scale <= m_cropRect.height();
    if (fits)
        return;
    if (m_pictureRect.intersects(m_cropRect)) {
        m_dragging = true;
        m_lastMousePos = event->pos();
        setCursor(Qt::ClosedHandCursor);
    }
}

void CImageCropperWidget::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_dragging)
        return;
    // Each step is measured from the last mouse position, not from where the drag began. Movement
    // the clamp cancels is therefore not stored up, and the picture follows at once when the mouse
    // turns back.
    m_pictureRect.translate(event->pos() - m_lastMousePos);
    m_lastMousePos = event->pos();
    clampToCrop(m_pictureRect);
    update();
}

void CImageCropperWidget::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton && event->button() != Qt::MiddleButton)
        return;
    // Releasing either button ends the drag, whichever of the two started it.
    m_dragging = false;
    setCursor(Qt::ArrowCursor);
}

void CImageCropperWidget::wheelEvent(QWheelEvent *event)
{
    const QPoint cursor = event->position().toPoint();
    if (m_source.isNull() || !m_viewArea.contains(cursor))
        return;
    const double picW = m_source.width();
    const double picH = m_source.height();
    const double factor = std::pow(kWheelBase, event->angleDelta().y());
    // The smallest scale at which the picture fills the crop on both axes: a 600 x 400 picture and
    // a 300 x 300 crop give max(0.75, 0.5) = 0.75. If this exceeded m_maxScale, the maximum would
    // win, as min is applied last.
    const double cover = std::max(m_cropRect.height() / picH, m_cropRect.width() / picW);
    const double newScale = std::min(m_maxScale, std::max(cover, m_scale * factor));

    // Keep the picture point under the cursor in place.
    const long anchorX = std::lround((cursor.x() - m_pictureRect.x()) / m_scale);
    const long anchorY = std::lround((cursor.y() - m_pictureRect.y()) / m_scale);
    // The anchor is in source pixels and was found with the old scale. With the cursor at 200, the
    // picture at 100 and scale 0.5 it is 200; at a new scale of 0.6 the left edge becomes 200 -
    // 120 = 80. The clamp after this may still shift the picture away from the cursor.
    QRect rect(cursor.x() - int(anchorX * newScale), cursor.y() - int(anchorY * newScale), int(picW * newScale),
               int(picH * newScale));
    clampToCrop(rect);
    // Rectangle and scale must change together, because cropImage divides distances within this
    // rectangle by the scale.
    m_pictureRect = rect;
    m_scale = newScale;
    update();
}

void CImageCropperWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    look::paintStyleSheet(this, painter);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform | QPainter::TextAntialiasing);
    const double dpr = devicePixelRatioF();

    const QPixmap background = m_background.pixmapForDpr(dpr);
    if (!background.isNull())
        painter.drawPixmap(rect(), background);
    const QPixmap viewBackground = m_viewBackground.pixmapForDpr(dpr);
    if (!viewBackground.isNull())
        painter.drawPixmap(m_viewArea, viewBackground);

    painter.save();
    // A zoomed picture can be larger than the view, so it is clipped here; the matching restore
    // lifts the clip before the mask is drawn.
    painter.setClipRect(m_viewArea);
    if (!m_source.isNull()) {
        // The size in device pixels: 480 x 360 at a ratio of 1.5 asks for 720 x 540. When the
        // source is at least that large, it is scaled down smoothly to exactly that size.
        const QSize target(qRound(m_pictureRect.width() * dpr), qRound(m_pictureRect.height() * dpr));
        if (target.width() <= m_source.width() && target.height() <= m_source.height()) {
            QPixmap scaled = m_source.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            // Without the ratio the scaled copy would be drawn at its device pixel size, too large
            // on a high-density screen.
            scaled.setDevicePixelRatio(dpr);
            painter.drawPixmap(m_pictureRect.topLeft(), scaled);
        } else {
            // Enlarged: the painter scales only what the view clip shows. A
            // whole enlarged copy would take gigabytes at scale 10 and be
            // rebuilt on every drag and wheel step.
            painter.drawPixmap(QRectF(m_pictureRect), m_source, QRectF(m_source.rect()));
        }
    }
    painter.restore();

    // Darken the view outside the crop shape.
    QPainterPath mask;
    // Under the odd-even rule the area inside both shapes counts twice and stays unpainted, which
    // cuts the crop shape out of the dark layer. For a type without a shape the whole view is
    // darkened.
    mask.setFillRule(Qt::OddEvenFill);
    mask.addRect(m_viewArea);
    if (m_type == kTypeCover)
        mask.addRect(m_cropRect);
    else if (m_type == kTypeAvatar)
        mask.addEllipse(m_cropRect);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, 128));
    painter.drawPath(mask);

    QPen outline(QColor(QStringLiteral("#7F7F7F")), 2, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
    painter.setPen(outline);
    painter.setBrush(Qt::NoBrush);
    if (m_type == kTypeCover)
        painter.drawRect(m_cropRect);
    else if (m_type == kTypeAvatar)
        painter.drawEllipse(m_cropRect);
}

// Cuts from the source pixmap, so the result has the picture's own resolution, not that of the
// screen. Returns a null pixmap when there is no picture or the crop misses it.
QPixmap CImageCropperWidget::cropImage() const
{
    if (m_source.isNull())
        return QPixmap();
    // Distances from the picture's corner are divided by the scale: with the crop at x 150, the
    // picture at x 50 and scale 0.5, the cut starts at source x 200, and a crop 300 wide takes 600
    // source pixels.
    const QRect wanted(int((m_cropRect.x() - m_pictureRect.x()) / m_scale),
                       int((m_cropRect.y() - m_pictureRect.y()) / m_scale), int(m_cropRect.width() / m_scale),
                       int(m_cropRect.height() / m_scale));
    // Where the picture does not cover the crop, the result is smaller than the crop rectangle;
    // nothing is padded.
    const QRect source = wanted.intersected(m_source.rect());
    // QPixmap::copy of an empty rectangle would hand back the whole picture.
    if (source.isEmpty()) {
        qDebug() << "crop rectangle misses the picture:" << wanted;
        return QPixmap();
    }
    const QPixmap copy = m_source.copy(source);
    if (m_type == kTypeCover)
        return copy;

    QPixmap result(copy.size());
    // A new pixmap has undefined content, so it is cleared first; the corners outside the ellipse
    // stay transparent in the PNG.
    result.fill(Qt::transparent);
    QPainter painter(&result);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath clip;
    clip.addEllipse(QRectF(result.rect()));
    painter.setClipPath(clip);
    painter.drawPixmap(0, 0, copy);
    painter.end();
    return result;
}

// Returns an empty string when the folder cannot be made or is refused. On Unix the user id is
// part of the name, so each user gets a separate folder; elsewhere the temporary folder itself is
// used.
QString CImageCropperWidget::defaultSaveFolder()
{
    const QString base = QDir::tempPath();
#ifdef Q_OS_UNIX
    const QString folder = base + QStringLiteral("/kelto_lumra_crop_%1").arg(::getuid());
    const QByteArray native = QFile::encodeName(folder);
    // A folder left by an earlier run is accepted here and has to pass the checks below.
    if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST)
        return QString();
    struct stat info;
    // lstat: a symbolic link planted by someone else is refused, not followed.
    if (::lstat(native.constData(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::getuid())
        return QString();
    // Any permission bit for group or others, such as 0055 in a mode of 0755, makes the folder be
    // narrowed to 0700 before use.
    if ((info.st_mode & 0077) != 0 && ::chmod(native.constData(), 0700) != 0)
        return QString();
    return folder;
#else
    return base;
#endif
}

QString CImageCropperWidget::saveResult(const QPixmap &result) const
{
    QString folder;
    // Trimming serves only to detect a blank folder name; otherwise the name is used as given.
    if (!m_saveDir.trimmed().isEmpty()) {
        folder = m_saveDir;
        // The return value is not looked at: a folder that could not be created shows up as a
        // failed save below.
        QDir().mkpath(folder);
    } else {
        folder = defaultSaveFolder();
        if (folder.isEmpty()) {
            qDebug() << "裁剪图片保存失败:" << QDir::tempPath();
            return QString();
        }
    }
    const QString name = QStringLiteral("crop_tmp_%1.png").arg(QDateTime::currentMSecsSinceEpoch());
    const QString path = QFileInfo(QDir(folder), name).absoluteFilePath();
    if (result.save(path, "PNG")) {
        qDebug() << "裁剪图片保存成功:" << path;
        return path;
    }
    qDebug() << "裁剪图片保存失败:" << path;
    return QString();
}

// Anything but the Confirm button counts as cancelling, including a direct call, where sender() is
// null.
void CImageCropperWidget::slotOnClicked()
{
    if (sender() == m_confirmButton) {
        const QPixmap result = cropImage();
        const QString path = result.isNull() ? QString() : saveResult(result);
        // Stored before the signal, so a slot connected to it already finds the new value.
        // Cancelling leaves the earlier value in place.
        m_lastResultPath = path;
        emit signalClose(path);
        return;
    }
    emit signalClose(QString());
}

#include "common/PictureCache.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QPixmapCache>
#include <QtMath>

namespace kelto::widgets {

namespace {

// Qt's default of 10 MiB would not hold one full-window picture at twice its
// size, which then would be decoded again at every request.
constexpr int kMinCacheKiB = 32 * 1024;

void ensureCacheLimit()
{
    static const bool raised = [] {
        if (QPixmapCache::cacheLimit() < kMinCacheKiB)
            QPixmapCache::setCacheLimit(kMinCacheKiB);
        return true;
    }();
    Q_UNUSED(raised);
}

// A file rewritten in place (a downloaded picture saved again) gets a new key,
// as in QPixmap's own loading.
QString cacheKey(const QString &file, const QSize &pixels, qreal dpr)
{
    const QFileInfo info(file);
    return QStringLiteral("kelto-picture|%1|%2|%3|%4x%5|%6")
        .arg(info.absoluteFilePath())
        .arg(info.lastModified().toMSecsSinceEpoch())
        .arg(info.size())
        .arg(pixels.width())
        .arg(pixels.height())
        .arg(dpr, 0, 'g', 6);
}

// The file's picture at exactly pixels: drawings are rendered at that size,
// rasters are decoded and scaled smooth when their size differs.
QImage decodeAt(const QString &file, const QSize &pixels)
{
    QImageReader reader(file);
    reader.setAutoTransform(true);
    const bool drawing = reader.format() == "svg" || reader.format() == "svgz";
    if (drawing)
        reader.setScaledSize(pixels);
    QImage image = reader.read();
    if (image.isNull() || image.size() == pixels)
        return image;
    return image.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

} // namespace

QString pictureFileForDpr(const QString &path, qreal dpr)
{
    const int dot = path.lastIndexOf(QLatin1Char('.'));
    const int slash = path.lastIndexOf(QLatin1Char('/'));
    if (dpr <= 1.0 || dot <= slash + 1)
        return path;
    for (int n = qMin(9, qCeil(dpr)); n >= 2; --n) {
        QString variant = path;
        variant.insert(dot, QStringLiteral("@%1x").arg(n));
        if (QFile::exists(variant))
            return variant;
    }
    return path;
}

QPixmap cachedPicture(const QString &path, const QSize &pixels, qreal dpr)
{
    if (pixels.isEmpty())
        return QPixmap();
    ensureCacheLimit();
    const QString file = pictureFileForDpr(path, dpr);
    const QString key = cacheKey(file, pixels, dpr);
    QPixmap pixmap;
    if (QPixmapCache::find(key, &pixmap))
        return pixmap;
    QImage image = decodeAt(file, pixels);
    if (image.isNull() && file != path)
        image = decodeAt(path, pixels);
    if (image.isNull())
        return QPixmap();
    image.setDevicePixelRatio(dpr);
    pixmap = QPixmap::fromImage(std::move(image));
    QPixmapCache::insert(key, pixmap);
    return pixmap;
}

QPixmap picture(const QString &path)
{
    ensureCacheLimit();
    const qreal dpr = qApp ? qApp->devicePixelRatio() : 1.0;
    const QString file = pictureFileForDpr(path, dpr);
    // QPixmap's own loading keeps the decoded file in QPixmapCache and takes
    // the pixel ratio from an "@Nx" name.
    QPixmap pixmap(file);
    if (pixmap.isNull() && file != path)
        pixmap = QPixmap(path);
    return pixmap;
}

} // namespace kelto::widgets

/*
 * Keeps the last scaled picture in front of the shared picture cache; load() records a request and
 * pixmapForDpr() fulfils it on demand.
 */
#include "common/DpiPixmapHelper.h"

#include "common/PictureCache.h"

#include <QDebug>
#include <QtMath>

namespace kelto::widgets {

void DpiPixmapHelper::load(const QString &newPath, const QSize &newSize)
{
    path = newPath;
    size = newSize;
    cachedPixmap = QPixmap();
    cachedDpr = -1.0;
}

QPixmap DpiPixmapHelper::pixmapForDpr(qreal dpr)
{
    if (!cachedPixmap.isNull() && qFuzzyCompare(dpr, cachedDpr))
        return cachedPixmap;

    // A 25 x 10 size at ratio 1.5 becomes 38 x 15 pixels.
    const QSize pixels(qRound(size.width() * dpr), qRound(size.height() * dpr));
    // Decoded once per file and pixel size for every helper that shows it.
    const QPixmap scaled = cachedPicture(path, pixels, dpr);
    if (scaled.isNull()) {
        // An empty pixel size also gives null, so the file is then tried alone and warned about
        // only if it fails.
        if (!pixels.isEmpty() || QPixmap(path).isNull())
            qWarning().noquote() << "Failed to load pixmap:" << path;
        return QPixmap();
    }
    cachedPixmap = scaled;
    cachedDpr = dpr;
    return cachedPixmap;
}

} // namespace kelto::widgets

#include "common/DpiPixmapHelper.h"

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

    const QPixmap source(path);
    if (source.isNull()) {
        qWarning().noquote() << "Failed to load pixmap:" << path;
        return QPixmap();
    }
    QPixmap scaled = source.scaled(qRound(size.width() * dpr), qRound(size.height() * dpr),
                                   Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    scaled.setDevicePixelRatio(dpr);
    cachedPixmap = scaled;
    cachedDpr = dpr;
    return cachedPixmap;
}

} // namespace kelto::widgets

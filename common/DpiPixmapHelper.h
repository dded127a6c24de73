#pragma once

#include "common/KeltoCommonExport.h"

#include <QPixmap>
#include <QSize>
#include <QString>

namespace kelto::widgets {

// An image path with a logical size that hands out the image scaled to the
// exact pixel size of a device pixel ratio. The last result is cached, so the
// file is decoded and scaled once per ratio, not once per paint.
class KELTOCOMMON_EXPORT DpiPixmapHelper
{
public:
    // Stores path and size and drops the cache; the file is read later.
    void load(const QString &path, const QSize &size);
    // The image at size x dpr (each side rounded), stretched, smooth, with
    // its device pixel ratio set; null (and a warning) when the path does not
    // load, which leaves the cache as it was.
    QPixmap pixmapForDpr(qreal dpr);

    QString path;
    QSize size;
    QPixmap cachedPixmap;
    double cachedDpr = -1.0;
};

} // namespace kelto::widgets

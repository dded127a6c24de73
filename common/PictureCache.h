#pragma once

#include "common/KeltoCommonExport.h"

#include <QPixmap>
#include <QSize>
#include <QString>

namespace kelto::widgets {

// Pictures are shipped at the size they are shown at ("name.png") and at twice
// that ("name@2x.png"). These pick the file for a device pixel ratio as Qt's
// own "@Nx" rule does for icons and style sheets, and decode each picture once
// per pixel size: repeated requests come from QPixmapCache. GUI thread only.

// path itself for a ratio of 1 or less; otherwise the "@Nx" file beside it
// with the largest N from the ratio rounded up down to 2 that exists, else path.
KELTOCOMMON_EXPORT QString pictureFileForDpr(const QString &path, qreal dpr);

// The picture of path for dpr, scaled smooth (aspect ratio ignored) to exactly
// pixels, with its device pixel ratio set to dpr. Null when no file of it
// decodes; failures are not cached, so a file that appears later loads.
KELTOCOMMON_EXPORT QPixmap cachedPicture(const QString &path, const QSize &pixels, qreal dpr);

// The picture of path at its file's own size for the application's pixel
// ratio (the file chosen as above, device pixel ratio set from it), for
// widgets that scale it themselves. Null when it does not decode.
KELTOCOMMON_EXPORT QPixmap picture(const QString &path);

} // namespace kelto::widgets

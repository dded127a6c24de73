#pragma once

#include "common/DpiPixmapHelper.h"
#include "common/KeltoCommonExport.h"

#include <QWidget>

namespace kelto::widgets {

// A plain widget that paints one image over its whole rectangle, sharp at the
// widget's device pixel ratio. The logical size given to setImage should be
// the widget's size. An image that does not load paints nothing.
class KELTOCOMMON_EXPORT CDpiPixmapWidget : public QWidget
{
    Q_OBJECT
public:
    explicit CDpiPixmapWidget(QWidget *parent = nullptr);

    void setImage(const QString &path, const QSize &size);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    DpiPixmapHelper m_pixmap;
};

} // namespace kelto::widgets

#pragma once

#include "common/DpiPixmapHelper.h"

#include <QWidget>

namespace kelto::widgets {

// An image over the whole widget whose top 30 % is opaque and whose rest
// fades to transparent at the bottom edge (a fade, not a blur). An image
// that does not load paints nothing.
class CDpiPixmapBlurWidget : public QWidget
{
    Q_OBJECT
public:
    explicit CDpiPixmapBlurWidget(QWidget *parent = nullptr);

    void setImage(const QString &path, const QSize &size);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    DpiPixmapHelper m_pixmap;
};

} // namespace kelto::widgets

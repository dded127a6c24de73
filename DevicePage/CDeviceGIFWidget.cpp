/*
 * Steps through a list of still pictures on a timer to give a simple animation. The constructor
 * picks the frames by language and shows the first one, but nothing moves until start is called.
 * The frame index wraps round, so the sequence repeats for as long as the timer runs.
 */
#include "DevicePage/CDeviceGIFWidget.h"

#include "common/CDpiPixmapWidget.h"
#include "core/GlobalI18n.h"

CDeviceGIFWidget::CDeviceGIFWidget(QWidget *parent)
    : QWidget(parent)
{
    setFixedSize(284, 164);
    picture = new kelto::widgets::CDpiPixmapWidget(this);
    picture->setGeometry(rect());
    connect(&timer, &QTimer::timeout, this, &CDeviceGIFWidget::slotNextFrame);
    const int lang = GlobalI18n::instance()->language();
    // Another language gets no frames here, and start then does nothing until setFrames supplies
    // some.
    if (lang == kelto::i18n::Chinese) {
        setFrames({"://resource/image/DevicePage/deviceGIF_1_4x.png",
                   "://resource/image/DevicePage/deviceGIF_2_4x.png",
                   "://resource/image/DevicePage/deviceGIF_3_4x.png"});
    } else if (lang == kelto::i18n::English) {
        setFrames({"://resource/image/DevicePage/deviceGIF_1_enUS_4x.png",
                   "://resource/image/DevicePage/deviceGIF_2_enUS_4x.png",
                   "://resource/image/DevicePage/deviceGIF_3_enUS_4x.png"});
    }
}

void CDeviceGIFWidget::setFrames(const QStringList &paths)
{
    framePaths = paths;
    index = 0;
    if (!framePaths.isEmpty())
        picture->setImage(framePaths.first(), QSize(284, 164));
}

void CDeviceGIFWidget::start(int intervalMs)
{
    if (!framePaths.isEmpty())
        timer.start(intervalMs);
}

void CDeviceGIFWidget::slotNextFrame()
{
    if (framePaths.isEmpty())
        return;
    // With three frames the index runs 0, 1, 2, 0; the empty check above also prevents a modulo by
    // zero.
    index = (index + 1) % framePaths.size();
    picture->setImage(framePaths.at(index), size());
}
